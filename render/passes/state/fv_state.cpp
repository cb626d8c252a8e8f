#include "render/passes/state/fv_state.h"

#include <new>

namespace weftrun {

void FvStateRelease::operator()(FvState* state) const {
  if (!state) return;
  state->~FvState();
  FvFree(state);
}

FvStatePtr NewState() {
  void* block = FvAlloc(sizeof(FvState));
  if (!block) return FvStatePtr();
  FvState* state = new (block) FvState();
  for (int g = 0; g < kPassGroups; ++g) state->groups[g].index = g;
  return FvStatePtr(state);
}

}  // namespace weftrun
