// The second half of building a state: the pass list, the set-up of each
// pass group (start line, feed and mask patterns), the dot-mask tables, the
// line records and scratch buffers, the saved groups, and the page reset
// that starts every page from them.
#pragma once

#include <cstdint>

#include "render/passes/pass_mode/build_state.h"

namespace weftrun {

struct FvState;

// BuildState and the rest; null on any failure, with everything released.
FvStatePtr InitState(const BuildArgs& args);

// Group set-up steps (index = g, role = role); each reads the patterns it
// needs through the state's FvEnv.
int32_t SetUpPlainGroup(FvState& state, int32_t g, int32_t role);
int32_t SetUpSingleGroup(FvState& state, int32_t g, int32_t role);
int32_t SetUpEdgeGroup(FvState& state, int32_t g, int32_t role, int32_t limit);
int32_t SetUpGroup3(FvState& state, int32_t g, int32_t role);
int32_t SetUpGroup4(FvState& state, int32_t g, int32_t role);

// The dot-mask tables of every group that splits its rows.
int32_t LoadMaskTables(FvState& state);
// Line records (in rings), their data block and the scratch buffers.
int32_t AllocateBuffers(FvState& state);
// Deep copies of the six groups (patterns included) for every page reset.
int32_t SaveGroups(FvState& state);
// Restores the saved groups and plans the first pass of a page; 0 when that
// plan fails.
int32_t ResetPage(FvState& state);

}  // namespace weftrun
