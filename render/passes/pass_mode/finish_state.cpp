/*
 * Widens an input line by the bytes that the dot split, the fine start and the plane shifts need,
 * then pads the record of all planes to a multiple of 256. It reads group 2's passes per position,
 * so the geometry must be finished first. Sizes are worked out in 64 bits and stored only after
 * the range checks, but the start position has already been split by then.
 */
#include "render/passes/pass_mode/finish_state.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "render/passes/state/fv_state.h"
#include "render/passes/state/split_start_position.h"

namespace weftrun {
namespace {

constexpr int64_t kRecordAlignment = 256;

int64_t RoundUp(int64_t value, int64_t step) { return (value + step - 1) / step * step; }
bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool FinishState(FvState& state) {
  FvParams& p = state.params;
  const int64_t bits = p.bitsPerDot;
  const int32_t passes = state.geometry[2].passesPerPosition;
  if (passes <= 0) return false;
  if (!SplitStartPosition(state, p.startX, passes, state.features.fullResolutionX != 0, state.run.alignStart != 0)) {
    return false;
  }
  // The larger need wins: two bits and two passes ask for 2 x 2 x 2 = 8 bytes, while a fineX of 5
  // asks for (5 + 7) / 8 = 1.
  int64_t extra = std::max<int64_t>(bits * bits * passes, (static_cast<int64_t>(p.fineX) + 7) / 8);
  int64_t total = static_cast<int64_t>(p.lineBytes) + extra;
  int64_t shiftBytes = 0;
  if (state.run.hasPlaneShifts) {
    int64_t ratio = p.resX ? p.shiftRes / p.resX : 0;
    if (ratio <= 0 || p.shiftLimit < 0) return false;
    shiftBytes = ((static_cast<int64_t>(p.shiftLimit) + 7) / 8) / ratio;
    for (int32_t plane = 0; plane < p.planes; ++plane) {
      if (std::llabs(p.planeShift[plane]) > p.shiftLimit) return false;
    }
    // Counted twice because a plane shift may have either sign.
    total += 2 * shiftBytes;
  }
  const int64_t pairStep = 2 * static_cast<int64_t>(passes);
  const int64_t newLineBytes = RoundUp(total, pairStep);
  const int64_t margin = newLineBytes - p.lineBytes;
  // What is left of the margin after the shift room and fineX rounded up to whole bytes.
  int64_t lead = margin - 2 * shiftBytes - p.fineX / 8;
  if (p.fineX % 8 != 0) lead -= 1;
  const int64_t planeBytes = static_cast<int64_t>(p.planes) * newLineBytes;
  const int64_t pad = RoundUp(planeBytes, kRecordAlignment) - planeBytes;
  if (!FitsInt32(pairStep) || !FitsInt32(newLineBytes) || !FitsInt32(planeBytes + pad) || !FitsInt32(lead)) {
    return false;
  }
  p.param10 = static_cast<int32_t>(pairStep);
  p.lineBytes = static_cast<int32_t>(newLineBytes);
  p.lineMargin = static_cast<int32_t>(margin);
  p.lineLead = static_cast<int32_t>(lead);
  p.blankBefore = 0;
  p.padBytes = static_cast<int32_t>(pad);
  state.features.lineBytesLimit = 0;
  // The masks pick alternate dots, so a dot of two bits needs pairs of mask bits.
  if (p.bitsPerDot == 2) {
    state.oddMask = 0xCCCC;
    state.evenMask = 0x3333;
  } else {
    state.oddMask = 0xAAAA;
    state.evenMask = 0x5555;
  }
  state.run.lastGroup = p.extendedLayout ? 5 : state.run.useGroup4 ? 4 : 3;
  return true;
}

}  // namespace weftrun
