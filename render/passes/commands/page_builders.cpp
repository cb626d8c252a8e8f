/*
 * Gathers parameter bytes from the state for the commands around the raster data and passes them
 * to SendCommand. The pass mark, carriage return and direction depend on settings and give 1 when
 * these rule them out, so a caller cannot tell a skipped command from a sent one. The resolution
 * and identifier block commands check their state values first and fail the page on ones they
 * cannot use.
 */
#include "render/passes/commands/page_builders.h"

#include <cstring>

#include "render/passes/commands/command_types.h"
#include "render/passes/commands/send_command.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

constexpr uint32_t kBaseUnit = 14400;
constexpr uint8_t kBaseUnitBytes[2] = {0x40, 0x38};  // 14400, little-endian
constexpr int32_t kResolutionGroup = 2;
constexpr uint8_t kDirectionEven = 0x31;
constexpr uint8_t kDirectionOdd = 0x33;

}  // namespace

int32_t EmitResolutionCommand(FvState& state) {
  if (!state.features.extendedRaster) return FailPass(state);
  const FvParams& p = state.params;
  // Taken from this fixed group, whichever group is current.
  int32_t passes = state.geometry[kResolutionGroup].passesPerPosition;
  if (p.interleave <= 0 || p.resX == 0 || passes <= 0) return FailPass(state);
  // With resY 720 and interleave 4 the pitch is 180, sent as 14400 / 180 = 80. An interleave above
  // resY gives 0, which the next line stops before it becomes a divisor.
  uint32_t pitch = static_cast<uint32_t>(p.resY) / static_cast<uint32_t>(p.interleave);
  if (pitch == 0) return FailPass(state);
  const uint8_t params[4] = {kBaseUnitBytes[0], kBaseUnitBytes[1], static_cast<uint8_t>(kBaseUnit / pitch),
                             static_cast<uint8_t>(static_cast<uint32_t>(passes) * kBaseUnit / p.resX)};
  return SendCommand(state, kCmdResolution, params);
}

int32_t EmitPlaneModeCommand(FvState& state, int32_t m, int32_t n) {
  const uint8_t params[2] = {static_cast<uint8_t>(m), static_cast<uint8_t>(n)};
  return SendCommand(state, kCmdPlaneMode, params);
}

int32_t EmitIdByteCommand(FvState& state) { return SendCommand(state, kCmdIdByte, state.params.idBytes); }

int32_t EmitIdBlockCommand(FvState& state) {
  // Bounds the copy below, which takes its length straight from the state.
  if (state.params.idLength > kIdBytes) return FailPass(state);
  IdBlockParams block{};
  block.length = static_cast<int16_t>(state.params.idLength);
  std::memcpy(block.data, state.params.idBytes, state.params.idLength);
  return SendCommand(state, kCmdIdBlock, &block);
}

int32_t EmitOffsetCommand(FvState& state, int32_t amount) {
  const uint8_t params[2] = {static_cast<uint8_t>(amount), state.params.dotSizeCode};
  return SendCommand(state, kCmdOffset, params);
}

int32_t EmitPassMark(FvState& state) {
  if (state.params.weaveMode != 1) return 1;
  return SendCommand(state, kCmdPassMark, nullptr);
}

int32_t EmitCarriageReturn(FvState& state) {
  if (!state.features.crAfterPlane) return 1;
  return SendCommand(state, kCmdCarriageReturn, nullptr);
}

int32_t EmitDirectionCommand(FvState& state, bool even) {
  if (!state.features.directionCommand || !state.run.hasPlaneShifts) return 1;
  const uint8_t code = even ? kDirectionEven : kDirectionOdd;
  return SendCommand(state, kCmdDirection, &code);
}

}  // namespace weftrun
