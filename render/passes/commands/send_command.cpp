/*
 * Formats commands and hands them to the output; formatting and output failures both end in
 * FailPass, so builders can return the result unchanged.
 */
#include "render/passes/commands/send_command.h"

#include "render/passes/commands/emit_command.h"
#include "render/passes/commands/format_raster_command.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {

int32_t FailPass(FvState& state) {
  state.page.pageState = kPageOutputRefused;
  return 0;
}

int32_t SendBytes(FvState& state, int32_t type, const void* bytes, int32_t length) {
  if (!FvEmitCommand(state.env, type, bytes, length)) return FailPass(state);
  return 1;
}

int32_t SendCommand(FvState& state, int32_t type, const void* params) {
  // Gone when this call returns, so the bytes can only be used during the send.
  uint8_t buffer[kCommandBufferBytes];
  int32_t length = FormatCommandBytes(type, params, buffer);
  if (length < 0) return FailPass(state);
  return SendBytes(state, type, buffer, length);
}

}  // namespace weftrun
