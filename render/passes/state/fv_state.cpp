/*
 * Builds the state inside an FvAlloc block with placement new. Release therefore runs the
 * destructor first, which frees the blocks the members own, and only then returns the state's own
 * block; a plain delete would use the wrong heap.
 */
#include "render/passes/state/fv_state.h"

#include <new>

#include "render/passes/state/pass_list.h"

namespace weftrun {

void FvStateRelease::operator()(FvState* state) const {
  if (!state) return;
  state->~FvState();
  FvFree(state);
}

void PassListRelease::operator()(PassList* list) const { FreePassList(list); }

FvStatePtr NewState() {
  void* block = FvAlloc(sizeof(FvState));
  if (!block) return FvStatePtr();
  FvState* state = new (block) FvState();
  static const int32_t kRoles[kPassGroups] = {0, 2, 2, 3, 4, 5};
  for (int g = 0; g < kPassGroups; ++g) {
    state->groups[g].index = g;
    state->groups[g].role = kRoles[g];
  }
  for (int32_t& slot : state->phaseTable) slot = -1;
  return FvStatePtr(state);
}

}  // namespace weftrun
