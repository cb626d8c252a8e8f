// The bottom of a page: where the bottom-edge group and the groups after the
// body start, so that their rows mesh with the lines the body printed, by the
// start rule (param) or mode id of each group.
#pragma once

#include <cstdint>

#include "render/passes/planner/advance.h"

namespace weftrun {

struct FvState;

// Group 4's first line from the lines left before printEnd.
int32_t StartBottomGroup(FvState& state, PassPlan& plan, int32_t s);
// Group 3 after the body (no group 5): its start, pass limit and masks.
int32_t PlanGroup3(FvState& state, PassPlan& plan, int32_t s, int32_t f);
// Groups 3 and 5 after the body.
int32_t PlanBottomGroups(FvState& state, PassPlan& plan, int32_t s, int32_t f);
// The first line from group 3's start on at which its passes print the
// lines the next body passes would, the right number of times.
int32_t FindGroup3Start(FvState& state, int32_t s, int32_t f, int32_t& out);

}  // namespace weftrun
