/*
 * Filters commands by type and hands the rest to the caller's output procedure.
 */
#include "render/passes/commands/emit_command.h"

#include "render/passes/commands/command_types.h"

namespace weftrun {

int32_t FvEmitCommand(const FvEnv* env, int32_t type, const void* bytes, int32_t length) {
  switch (type) {
    case kCmdRefused:
      return 0;
    case kCmdFormFeed:
    case kCmdOffset:
    case kCmdIdBlock:
      return 1;
    default:
      break;
  }
  // Tested after the switch, so types settled there need no environment.
  if (!env || !env->outputProc) return 0;
  int32_t flush = type == kCmdCarriageReturn ? 1 : 0;
  return env->outputProc(bytes, length, flush, env->context);
}

}  // namespace weftrun
