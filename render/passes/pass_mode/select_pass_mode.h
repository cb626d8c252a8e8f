// Choosing the pass mode: the mode-table search, alias resolution, and the
// geometry of the pass groups that the mode id names.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

struct FvState;

constexpr int32_t kFirstAliasId = 1000;
constexpr int32_t kFirstLayoutModeId = 2000;
constexpr int32_t kMaxInterleave = 32;

// Needs the flags, parameters and features read. False when no mode is found
// or its tables are missing, short or inconsistent.
bool SelectPassMode(FvState& state, const FvEnv* env);

// Group g's split, passes per position, mode id and interleave from its
// stored rows. False for negative rows, a split other than 1, 2, 4 and 8,
// or fewer than one pass per position.
bool FinishGroupGeometry(FvState& state, int group, int32_t modeId);

// Groups 1 to 4 from GeometryTable and Group4Table, with the sub-id rules of
// the bottom-edge group.
bool ReadGeometry(FvState& state, const FvEnv* env, int32_t modeId, int32_t subId);

}  // namespace weftrun
