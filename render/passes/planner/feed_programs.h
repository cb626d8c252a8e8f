// The feed programs of the pass groups: how far the paper moves after each
// pass of a group, from a fixed value, the group's feed pattern, its row
// count, its split, or another group's program.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;
struct FvPattern;

// The most passes a walk along the groups' feed programs takes: past it the
// programs never reach their end.
constexpr int64_t kWalkLimit = 1 << 20;

// Programs (FvGroup.program): fixed feeds, the repeat and pattern programs,
// the split step, redirections to neighbouring groups, the row count, none.
constexpr int32_t kFeedOne = -1;
constexpr int32_t kFeedThree = -2;
constexpr int32_t kFeedFive = -3;
constexpr int32_t kFeedRepeat = -4;
constexpr int32_t kFeedPattern = -5;
constexpr int32_t kFeedSplitStep = -6;
constexpr int32_t kFeedLowerGroup = -7;
constexpr int32_t kFeedRows = -8;
constexpr int32_t kFeedNone = -9;
constexpr int32_t kFeedHigherGroup = -11;

// The feed after pass `pass` of `group`. On failure `out` is 0 and pageState
// 8; redirections that do not come to an end within a few hops fail too.
int32_t PassPlanner(FvState& state, int32_t pass, int32_t group, int32_t& out);
// The feeds of passes from .. to - 1 added up (0 for an empty range).
int32_t SumFeeds(FvState& state, int32_t from, int32_t to, int32_t group, int32_t& out);
// Pass offsets of group block `block` from its role's start line, over
// split x interleave x 2 passes of geometry `geometryGroup` from `firstPass`.
int32_t BuildPassOffsets(FvState& state, int32_t block, int32_t geometryGroup, int32_t firstPass);
// Entry i becomes the old entry (i + m) mod count.
void RotateFeedTable(FvPattern& pattern, int32_t m);

}  // namespace weftrun
