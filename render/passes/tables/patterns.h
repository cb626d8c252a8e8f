// Feed patterns (table 101: line feeds of a group's passes) and mask
// patterns (table 102: one dot mask per pass): entries {id, n, n values}.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

struct FvPattern;

constexpr uint32_t kFeedPatternTableId = 101;
constexpr uint32_t kMaskPatternTableId = 102;

// Id -1 gives an empty pattern. Otherwise a copy of the entry's values into
// a block the pattern owns; false when the table is absent or short, the
// entry is missing or empty, or a count is negative (the pattern is then
// left empty).
bool ReadPattern(const FvEnv* env, uint32_t tableId, int32_t id, FvPattern& out);

// Masks of a group printing at most four dot positions apply to both bytes
// of a two-bit dot pair: each value v becomes v | v << 8.
void DoubleMaskValues(FvPattern& masks);

}  // namespace weftrun
