/*
 * Returns 1 when BuildState yields a state, leaving the size record untouched.
 */
#include "render/passes/build/mem_size.h"

namespace weftrun {

int32_t MeasureState(const BuildArgs& args, FvMemInfo&) { return BuildState(args) ? 1 : 0; }

}  // namespace weftrun
