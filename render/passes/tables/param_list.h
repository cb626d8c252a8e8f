// The pass parameters (table 1001): compression threshold, top and bottom
// offsets in 1/360 inch, the mode-table choice, plane-offset row, shift
// resolution and limit. Read after FvExtra and before the mode search.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

struct FvState;

constexpr uint32_t kParamListId = 1001;
constexpr int kMaxParams = 13;
constexpr int8_t kDefaultCompressThreshold = static_cast<int8_t>(253);

// A distance in 1/360 inch as lines at resY; false for resY 0.
bool ScaleFrom360(int32_t value, uint16_t resY, int32_t& lines);

// False when the table is absent, its count is negative, it holds fewer
// values than it claims (up to the thirteenth), resY is 0 while a distance
// must be scaled, or a scaled offset does not fit its 16-bit field.
bool ReadPassParamList(FvState& state, const FvEnv* env);

}  // namespace weftrun
