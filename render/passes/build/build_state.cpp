/*
 * Answers every build request with a default-constructed FvStatePtr, ignoring the arguments.
 */
#include "render/passes/build/build_state.h"

namespace weftrun {

FvStatePtr BuildState(const BuildArgs&) { return FvStatePtr(); }

}  // namespace weftrun
