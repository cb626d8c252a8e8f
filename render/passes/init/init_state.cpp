#include "render/passes/init/init_state.h"

#include "render/passes/planner/page_plan.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"

namespace weftrun {
namespace {

bool SetUpGroups(FvState& state) {
  if (state.params.weaveMode != 1) return SetUpSingleGroup(state, 2, 2) != 0;
  const int32_t mode = state.params.weaveMode;
  if (state.params.extendedLayout) {
    return SetUpEdgeGroup(state, 0, 0, 0) && SetUpEdgeGroup(state, 1, 2, 0) && SetUpPlainGroup(state, 2, 2) &&
           SetUpGroup3(state, 3, 3) && SetUpGroup4(state, 4, 4) && SetUpPlainGroup(state, 5, 5) &&
           SetUpGroup1(state, mode);
  }
  return SetUpPlainGroup(state, 2, 2) && SetUpEdgeGroup(state, 1, 2, 1) && SetUpGroup3(state, 3, 3) &&
         SetUpGroup1(state, mode) && SetUpGroup4(state, 4, 4);
}

}  // namespace

FvStatePtr InitState(const BuildArgs& args) {
  FvStatePtr state = BuildState(args);
  if (!state) return FvStatePtr();
  const int32_t rows = MaxPrintedRows(*state);
  state->passList.reset(NewPassList(rows));
  if (!state->passList) return FvStatePtr();
  state->passList->rowCount = rows;
  if (!SetUpGroups(*state) || !SetUpGroupStarts(*state) || !LoadMaskTables(*state) || !AllocateBuffers(*state) ||
      !SaveGroups(*state) || !ResetPage(*state)) {
    return FvStatePtr();
  }
  return state;
}

}  // namespace weftrun
