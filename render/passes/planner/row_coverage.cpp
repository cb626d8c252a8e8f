/*
 * Tests whether a group's first passes print a set of row lines often enough. RelativePassStarts
 * reduces the feeds to distances once, so PassesCoverRows can try many start lines without asking
 * the planner again.
 */
#include "render/passes/planner/row_coverage.h"

#include "render/passes/planner/feed_programs.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {

bool RelativePassStarts(FvState& state, int32_t group, int64_t n, int64_t* relative) {
  relative[0] = 0;
  for (int32_t l = 1; l < n; ++l) {
    int32_t feed = 0;
    // Feed 0 is left out: it leads up to the group's first pass, not away from it.
    if (!PassPlanner(state, l, group, feed)) return false;
    relative[l] = relative[l - 1] + feed;
  }
  return true;
}

bool PassesCoverRows(const FvGeometry& g, int32_t k, int64_t n, const int64_t* rowLines, const int64_t* relative,
                     int64_t start) {
  const int32_t firstRow = g.rows[2];
  const int32_t endRow = AllRows(g);
  for (int32_t q = 0; q < n; ++q) {
    const int64_t needed = g.split - (n - 1 - q) / k;
    if (needed <= 0) continue;
    int64_t found = 0;
    for (int32_t l = 0; l < n; ++l) {
      const int64_t offset = rowLines[q] - (start + relative[l]);
      if (offset % k == 0 && offset / k >= firstRow && offset / k < endRow) ++found;
    }
    if (found < needed) return false;
  }
  return true;
}

}  // namespace weftrun
