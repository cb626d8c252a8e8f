/*
 * Fixes where the page's pass groups begin and end before passes are planned. SetUpGroupStarts
 * works from the bottom of the page, placing group 3 and deriving the other groups' ends from
 * where its feeds lead. SetUpGroup1 works from the top, placing group 2 after the last pass of
 * group 1, either at a fixed distance or through FindGroup2Start. Both write into state.groups and
 * rely on the feed programs for distances.
 */
#include "render/passes/planner/page_plan.h"

#include <algorithm>

#include "render/passes/planner/feed_programs.h"
#include "render/passes/planner/row_coverage.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/state/pass_list.h"
#include "render/passes/state/printed_rows.h"

namespace weftrun {
namespace {

constexpr int32_t kStartSearch = -1;
constexpr int32_t kStartSearchAlt = -400;

}  // namespace

int32_t SetUpGroupStarts(FvState& state) {
  FvParams& p = state.params;
  const int32_t k = p.interleave;
  FvGroup* groups = state.groups;
  if (p.weaveMode != 1) {
    groups[2].endLine = p.pageEnd;
    groups[2].limitLine = p.pageEnd;
    groups[3].startLine = p.pageEnd;
    return 1;
  }
  // Puts the last printed row of a body-sized pass on printEnd: with printEnd 1000, k 4 and 10
  // printed rows the start is 964, and 964 + 9 * 4 = 1000.
  if (groups[3].param != kStartRuleFixed) groups[3].startLine = p.printEnd - k * (PrintedRows(state.geometry[2]) - 1);
  int32_t s3 = 0;
  if (groups[3].passLimit >= 1 && !SumFeeds(state, 0, groups[3].passLimit, 3, s3)) return 0;
  int32_t e = 0;
  const int32_t program3 = groups[3].program;
  // With these programs group 3 gets no place of its own: it starts at the page end, and its
  // summed feeds are ignored.
  if (program3 == kFeedRepeat || program3 == kFeedNone || program3 == kFeedLowerGroup) {
    groups[3].startLine = p.pageEnd;
    e = p.pageEnd;
  } else {
    e = groups[3].startLine + s3;
  }
  for (int g = 0; g <= 3; ++g) {
    groups[g].endLine = e;
    groups[g].limitLine = (g == 3 && p.extendedLayout) ? p.pageEnd : p.printEnd;
  }
  for (int g = 4; g <= 5; ++g) {
    groups[g].limitLine = p.pageEnd;
    // The end is pulled up by the leading rows[2] rows: with pageEnd 1000, e 980, rows[2] 3 and k
    // 4 it is 988.
    groups[g].endLine = std::max(p.pageEnd, e) - state.geometry[g].rows[2] * k;
  }
  return BuildPassOffsets(state, 0, 0, 0) && BuildPassOffsets(state, 1, 1, 1) && BuildPassOffsets(state, 2, 2, 1);
}

int32_t SetUpGroup1(FvState& state, int32_t mode) {
  FvGroup* groups = state.groups;
  if (mode != 1) {
    groups[2].startLine = 0;
    return 1;
  }
  const int32_t passes = groups[1].passLimit;
  if (passes <= 0) {
    groups[2].startLine = groups[1].startLine;
    return 1;
  }
  int32_t sum = 0;
  if (!SumFeeds(state, 0, passes - 1, 1, sum)) return 0;
  // Summing passes - 1 feeds gives the start of group 1's last pass, not the position after it.
  const int32_t b = groups[1].startLine + sum;
  const int32_t rule = groups[2].param;
  if (rule != kStartSearch && rule != kStartSearchAlt) {
    groups[2].startLine = b + rule;
    return 1;
  }
  int32_t first = 0;
  if (!PassPlanner(state, 0, 2, first)) return 0;
  if (!FindGroup2Start(state, b, b + first)) {
    state.page.pageState = kPageNoNextPass;
    return 0;
  }
  return 1;
}

int32_t FindGroup2Start(FvState& state, int32_t b, int32_t start) {
  const FvGeometry& g2 = state.geometry[2];
  const int32_t k = state.params.interleave;
  const int64_t n = static_cast<int64_t>(g2.split) * k;
  if (n <= 0 || n > kMaxPassOffsets || !state.passList) return 0;
  int64_t top[kMaxPassOffsets];
  for (int32_t i = 0; i < n; ++i) {
    int32_t sum = 0;
    if (!SumFeeds(state, 0, i, 1, sum)) return 0;
    top[i] = state.groups[1].startLine + k * state.passList->rowCount + sum;
  }
  // The body's pass starts relative to its first; the same for every f.
  int64_t relative[kMaxPassOffsets];
  if (!RelativePassStarts(state, 2, n, relative)) return 0;
  // The search runs upward from `start`, so the lowest fitting line on the page wins, which
  // overlaps the top group least.
  for (int64_t f = start; f > static_cast<int64_t>(b) + 1 && start - f <= kMaxSearchMoves; --f) {
    if (PassesCoverRows(g2, k, n, top, relative, f)) {
      state.groups[2].startLine = static_cast<int32_t>(f);
      return 1;
    }
  }
  state.page.pageState = kPageNoNextPass;
  return 0;
}

}  // namespace weftrun
