// The geometry of the pass groups: GeometryTable (1) by mode id for group 2
// and the headers of groups 1 to 3, Group4Table (105) by sub id for the
// bottom-edge group, and GroupLayoutTable (106) for all six groups at once.
#pragma once

#include <cstdint>

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

struct FvState;

constexpr uint32_t kGeometryTableId = 1;
constexpr uint32_t kGroup4TableId = 105;
constexpr uint32_t kGroupLayoutTableId = 106;
constexpr int kMinGeometryRow = 16;
constexpr int kMinGroup4Row = 8;
constexpr int kLayoutValuesPerGroup = 15;
constexpr int kLayoutValues = 6 * kLayoutValuesPerGroup;

// Row `modeId` into group 2's geometry and the headers of groups 1 to 3.
bool ReadGeometryRow(FvState& state, const FvEnv* env, int32_t modeId);
// Row `subId` into group 4's geometry and header.
bool ReadGroup4Row(FvState& state, const FvEnv* env, int32_t subId);
// Group 4 when no row is read: no rows, no patterns, not in use.
void ClearGroup4(FvState& state);
// The entry of `modeId` into all six groups; false when no entry has that
// key or it holds fewer than 90 values.
bool ReadGroupLayout(FvState& state, const FvEnv* env, int32_t modeId);

}  // namespace weftrun
