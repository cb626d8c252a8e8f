// The memory a state of these arguments would need, without allocating its
// line buffers: BuildState alone, then the sizes from its geometry.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"
#include "render/passes/pass_mode/build_state.h"

namespace weftrun {

// 1 with the four sizes in out; 0 when the state cannot be built or a size
// does not fit in 32 bits (out is then unchanged).
int32_t MeasureState(const BuildArgs& args, FvMemInfo& out);

}  // namespace weftrun
