/*
 * Turns paper advances and horizontal positions into movement commands handed to SendCommand.
 * EmitAdvance and EmitPosition pick a form from the feature flags; the chosen form checks its
 * amount, splits it where one command cannot carry it, and sends the pieces in order. An advance
 * adds to page.paperLine only after its last piece is sent, so a refused one leaves the line as it
 * was. A bad advance amount marks the page failed, while a bad position only returns 0.
 */
#include "render/passes/commands/movement_builders.h"

#include <algorithm>
#include <limits>

#include "common/byte_reader.h"
#include "render/passes/commands/command_types.h"
#include "render/passes/commands/send_command.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

constexpr int32_t kFineUnitRes = 1440;
// 2^27 - 1 = 134217727, so an advance of 2^27 goes as that step and then a step of 1.
constexpr int64_t kMaxLongStep = kMaxPositionValue - 1;

// Sends `amount` (> 0) as 16-bit steps of at most 16383 each.
int32_t SendSteps(FvState& state, int32_t type, int64_t amount) {
  // An amount of 40000 goes as 16383, 16383 and 7234. A refusal stops the loop, but the steps
  // before it have already gone out.
  while (amount > 0) {
    int64_t step = std::min<int64_t>(amount, kMaxShortStep);
    uint8_t params[2];
    common::StoreU16LE(params, static_cast<uint16_t>(step));
    if (!SendCommand(state, type, params)) return 0;
    amount -= step;
  }
  return 1;
}

// Adds in 64 bits so that the test itself cannot overflow: paperLine 2147483647 plus 1 is
// rejected.
bool PaperLineFits(const FvState& state, int64_t lines) {
  return static_cast<int64_t>(state.page.paperLine) + lines <= std::numeric_limits<int32_t>::max();
}

// x with the start of the printable area added: at 1440 dpi, unless
// positions are in full resolution, the start counts in 1440 / resY units.
bool PositionValue(const FvState& state, int32_t x, int64_t& value) {
  const int64_t start = state.params.startX;
  value = x;
  if (!state.features.fullResolutionX && state.params.resX == kFineUnitRes) {
    if (state.params.resY == 0) return false;
    // With x 100, startX 10 and resY 720 the factor is 2 and the value 120; at resY 1440 the
    // factor is 1 and the value 110.
    value += start * (kFineUnitRes / state.params.resY);
  } else {
    value += start;
  }
  return true;
}

}  // namespace

int32_t EmitShortAdvance(FvState& state, int32_t lines) {
  if (lines < 0 || !PaperLineFits(state, lines)) return FailPass(state);
  if (!SendSteps(state, kCmdAdvance16, lines)) return 0;
  state.page.paperLine += lines;
  return 1;
}

int32_t EmitLongAdvance(FvState& state, int32_t lines) {
  if (lines < 0 || !PaperLineFits(state, lines)) return FailPass(state);
  int64_t left = lines;
  while (left > 0) {
    int64_t step = std::min(left, kMaxLongStep);
    uint8_t params[4];
    common::StoreU32LE(params, static_cast<uint32_t>(step));
    if (!SendCommand(state, kCmdAdvance32, params)) return 0;
    left -= step;
  }
  state.page.paperLine += lines;
  return 1;
}

int32_t EmitAdvance(FvState& state, int32_t lines) {
  return state.features.longAdvance ? EmitLongAdvance(state, lines) : EmitShortAdvance(state, lines);
}

int32_t EmitAbsolutePosition(FvState& state, int32_t x) {
  if (state.params.startX == 0 && x == 0) return 1;
  int64_t value = 0;
  if (!PositionValue(state, x, value)) return 0;
  // Must come before the cast to 32 bits, which would turn a negative value into a large positive
  // one.
  if (value < 0 || value >= kMaxPositionValue) return 0;
  uint8_t params[4];
  common::StoreU32LE(params, static_cast<uint32_t>(value));
  return SendCommand(state, kCmdAbsolute32, params);
}

int32_t EmitRelativePosition(FvState& state, int32_t x) {
  if (state.params.startX == 0 && x == 0) return 1;
  // The same start rule as the absolute form (the doubled start would also
  // apply when positions are in full resolution).
  const bool fine = state.params.resX == kFineUnitRes;
  int64_t amount = 0;
  if (!PositionValue(state, x, amount) || amount < 0) return 0;
  return SendSteps(state, fine ? kCmdRelative1440 : kCmdRelative16, amount);
}

int32_t EmitPosition(FvState& state, int32_t x) {
  return state.features.absolutePosition ? EmitAbsolutePosition(state, x) : EmitRelativePosition(state, x);
}

}  // namespace weftrun
