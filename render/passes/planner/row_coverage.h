// The test both group-start searches make: do passes that start at
// `start + relative[l]` print enough of each of the n row lines?
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;
struct FvGeometry;

// The lines a start search tries: the start lies within a feed or a few
// passes of where it begins; a range far wider comes from tables or a plan
// gone wrong, not from a page.
constexpr int64_t kMaxSearchMoves = 4096;

// Pass starts of `group`'s first n passes, relative to its first: false when
// the planner cannot give a feed.
bool RelativePassStarts(FvState& state, int32_t group, int64_t n, int64_t* relative);

// Whether every row line q (of n) is met at least split - (n - 1 - q) / k
// times by a pass whose printed rows [g.rows[2], all rows) hold it.
bool PassesCoverRows(const FvGeometry& g, int32_t k, int64_t n, const int64_t* rowLines, const int64_t* relative,
                     int64_t start);

}  // namespace weftrun
