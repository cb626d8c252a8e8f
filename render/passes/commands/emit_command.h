// The one road out of the library: every command and raster row is handed
// to the caller's output procedure here, after the type filter.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

// Type 2: 0 and nothing sent. Types 11 (form feed), 15 and 23: 1 and nothing
// sent (the caller writes those itself). Type 12 goes with flush 1, every
// other type with flush 0. The result is the procedure's (non-zero: sent);
// 0 without an environment or a procedure. The bytes are not looked at.
int32_t FvEmitCommand(const FvEnv* env, int32_t type, const void* bytes, int32_t length);

}  // namespace weftrun
