/*
 * Turns the result of BuildState into a state ready to plan passes, giving up with null at the
 * first step that fails. The pass list is made early, sized for the largest printed row count, and
 * the page reset later writes its start line. Groups are set up and checked for movement before
 * tables and buffers are allocated. Saving the groups must follow their set-up, and the page reset
 * comes last because it works from those saved copies.
 */
#include "render/passes/init/init_state.h"

#include "render/passes/planner/feed_programs.h"
#include "render/passes/planner/page_plan.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"
#include "render/passes/state/printed_rows.h"

namespace weftrun {
namespace {

// A weave mode other than 1 uses group 2 alone. The extended layout sets up group 0 before group
// 1, whose limit of 0 makes it start where group 0 ends; the other layout passes a limit of 1, so
// group 1 keeps its own computed start.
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

// An open-ended group must move the paper: a feed program whose feeds add
// up to nothing would plan the same line for ever.
bool OpenGroupsAdvance(FvState& state) {
  for (int g = 0; g < kPassGroups; ++g) {
    const FvGroup& group = state.groups[g];
    if (group.passLimit != kPassLimitUnbounded) continue;
    const FvGeometry& geometry = state.geometry[g];
    switch (group.program) {
      case kFeedPattern: {
        // An empty pattern also sums to 0 and is refused, while 0, 0, 3 passes because a whole
        // turn of it moves the paper.
        int64_t sum = 0;
        for (int32_t i = 0; i < group.feeds.count; ++i) sum += group.feeds.data()[i];
        if (sum <= 0) return false;
        break;
      }
      case kFeedRepeat:
        if ((g == 2 || g == 4) && geometry.rows[0] <= 0) return false;
        break;
      case kFeedRows:
        if (geometry.rows[0] <= 0) return false;
        break;
      case kFeedNone:
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

FvStatePtr InitState(const BuildArgs& args) {
  FvStatePtr state = BuildState(args);
  if (!state) return FvStatePtr();
  const int32_t rows = MaxPrintedRows(*state);
  state->passList.reset(NewPassList(rows));
  if (!state->passList) return FvStatePtr();
  state->passList->rowCount = rows;
  if (!SetUpGroups(*state) || !OpenGroupsAdvance(*state) || !SetUpGroupStarts(*state) || !LoadMaskTables(*state) || !AllocateBuffers(*state) ||
      !SaveGroups(*state) || !ResetPage(*state)) {
    return FvStatePtr();
  }
  return state;
}

}  // namespace weftrun
