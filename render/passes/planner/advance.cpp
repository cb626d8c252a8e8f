/*
 * Moves a page from one pass to the next. AdvancePass raises the counters, seeds a PassPlan with
 * the current line, group and pass index, and commits whatever AdvancePlan makes of it to the page
 * state and the pass list. AdvancePlan picks a handler by group, and ScanGroups is the shared way
 * out of a finished group. A result of 0 covers both a drained page and a failed plan.
 */
#include "render/passes/planner/advance.h"

#include <algorithm>

#include "render/passes/planner/bottom_groups.h"
#include "render/passes/planner/feed_programs.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"

namespace weftrun {
namespace {

int32_t PageDone(FvState& state) {
  state.page.pageState = kPageDrained;
  return 0;
}

// From the plan's group on, the first group that still has the plan's pass
// and whose end lies past the plan's line; leaving a group starts the next
// at its first pass and start line. None: the page is done.
int32_t ScanGroups(FvState& state, PassPlan& plan) {
  while (plan.group < kPassGroups) {
    const FvGroup& g = state.groups[plan.group];
    if (g.passLimit > plan.pass && g.endLine > plan.line) return 1;
    if (++plan.group >= kPassGroups) break;
    plan.pass = 0;
    plan.line = state.groups[plan.group].startLine;
  }
  return PageDone(state);
}

int32_t NextFeedStep(FvState& state, PassPlan& plan, int32_t feed, int32_t s) {
  plan.line = state.passList->startLine + feed;
  if (!ScanGroups(state, plan)) return 0;
  // The scan gives group 4 its stored start line; on entry that is replaced by one computed from
  // the lines left.
  if (plan.group == 4 && plan.pass == 0) return StartBottomGroup(state, plan, s);
  return 1;
}

int32_t AdvanceGroupCursor(FvState& state, PassPlan& plan) {
  const FvGroup& g = state.groups[plan.group];
  if (plan.pass < g.passLimit) {
    int32_t sum = 0;
    // The line is rebuilt from the group's start, not from the previous pass: start 100 with feeds
    // 2, 2, 3 puts pass 3 at 107.
    if (!SumFeeds(state, 0, plan.pass, plan.group, sum)) return 0;
    plan.line = g.startLine + sum;
    return 1;
  }
  return ScanGroups(state, plan);
}

int32_t AdvanceBody(FvState& state, PassPlan& plan, int32_t s) {
  int32_t f = 0;
  if (!PassPlanner(state, plan.pass, 2, f)) return 0;
  const FvGroup& body = state.groups[2];
  // An unbounded body stops when its next line would reach group 3's start, a bounded one by
  // count. The sum is taken in 64 bits so it cannot wrap.
  const bool ended = body.passLimit == kPassLimitUnbounded
                         ? static_cast<int64_t>(s) + f >= state.groups[3].startLine
                         : plan.pass >= body.passLimit;
  if (!ended) return NextFeedStep(state, plan, f, s);
  if (state.groups[3].passLimit == 0) return PageDone(state);
  const FvParams& p = state.params;
  // Lines below the last row: printEnd 1000, s 900, 10 rows and interleave 8 put that row at 972
  // and leave 27.
  state.params.linesLeft = p.printEnd - (s + (state.passList->rowCount - 1) * p.interleave) - 1;
  return state.groups[5].passLimit > 0 ? PlanBottomGroups(state, plan, s, f) : PlanGroup3(state, plan, s, f);
}

int32_t StepFeed(FvState& state, PassPlan& plan, int32_t s) {
  // Group 5 goes on numbering where group 3 stopped: with a limit of 4 there, its pass 1 looks up
  // feed 5.
  const int32_t index = plan.group == 5 ? plan.pass + state.groups[3].passLimit : plan.pass;
  int32_t feed = 0;
  if (!PassPlanner(state, index, plan.group, feed)) return 0;
  return NextFeedStep(state, plan, feed, s);
}

int32_t NextGroup4Start(FvState& state, PassPlan& plan) {
  int32_t feed = 0;
  if (!PassPlanner(state, plan.pass, 4, feed)) return 0;
  const int64_t next = static_cast<int64_t>(state.passList->startLine) + feed;
  if (next >= state.groups[4].endLine) return PageDone(state);
  plan.line = static_cast<int32_t>(next);
  return 1;
}

}  // namespace

int32_t AdvancePlan(FvState& state, PassPlan& plan) {
  const int32_t s = state.page.firstPassLine;
  // The counter was raised before this call, so zero means the first pass, and the plan passed in
  // is discarded.
  if (state.page.passCounter == 0) {
    plan = PassPlan{state.groups[0].startLine, 0, 0};
    return ScanGroups(state, plan);
  }
  switch (plan.group) {
    case 0:
    case 1: return AdvanceGroupCursor(state, plan);
    case 2: return AdvanceBody(state, plan, s);
    case 3:
    case 5: return StepFeed(state, plan, s);
    case 4: return NextGroup4Start(state, plan);
    default: state.page.pageState = kPageSplitFailed; return 0;
  }
}

int32_t AdvancePass(FvState& state) {
  if (!state.passList) return 0;
  const FvPageState before = state.page;
  state.page.passCounter += 1;
  state.page.groupPass += 1;
  PassPlan plan{state.passList->startLine, state.page.currentGroup, state.page.groupPass};
  if (!AdvancePlan(state, plan)) {
    // Helpers report through pageState, so its value is carried across the rollback of the
    // counters.
    const int32_t reason = state.page.pageState;
    state.page = before;
    state.page.pageState = reason;
    return 0;
  }
  state.page.currentGroup = plan.group;
  state.page.groupPass = plan.pass;
  PassList& list = *state.passList;
  list.startLine = plan.line;
  for (int32_t i = 0; i < list.rowCount; ++i) {
    list.rows[i].index = i;
    list.rows[i].line = plan.line + i * state.params.interleave;
  }
  return 1;
}

}  // namespace weftrun
