// The page plan set up once per state: where the body and the bottom groups
// start, how far each group may go, and the pass offsets of the top groups.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;

// Group ends and limits, group 3's start, and the top groups' pass offsets.
int32_t SetUpGroupStarts(FvState& state);
// The body's first line after the top-edge group; for the start rules -1 and
// -400 the line where its rows mesh with the top group's (pageState 10 when
// there is none).
int32_t SetUpGroup1(FvState& state, int32_t mode);
// From `start` down to b + 2: the first line at which the body's first passes
// print every line the top group left, the right number of times.
int32_t FindGroup2Start(FvState& state, int32_t b, int32_t start);

}  // namespace weftrun
