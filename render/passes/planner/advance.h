// Planning the next pass: its group, its index in the group and its first
// line, from the feed programs, the group limits, and at the end of the
// body the start rules of the bottom groups.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;

// Where the next pass goes.
struct PassPlan {
  int32_t line = 0;
  int32_t group = 0;
  int32_t pass = 0;
};

// Counts a pass and plans it; on success the pass list starts at the planned
// line with its rows renumbered. A failure changes nothing but pageState (9
// when the page has no further pass, 8 or 10 when a rule cannot be followed).
int32_t AdvancePass(FvState& state);
// The plan after the pass the state's cursor names, from `plan` (the
// cursor's group and pass index).
int32_t AdvancePlan(FvState& state, PassPlan& plan);

// Gives group `to` the masks of group `from` ordered by line phase, from
// source pass `start`.
int32_t MatchMaskOrder(FvState& state, int32_t from, int32_t to, int32_t start);

}  // namespace weftrun
