// The print head's plane offsets (table 107): how many lines each plane's
// nozzles lie behind the first, and the planes ordered by that offset.
#pragma once

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

struct FvState;

constexpr uint32_t kPlaneOffsetTableId = 107;
constexpr int kMinPlaneOffsetRow = 14;

// Row offsetRow into planeOffset (in lines at resY) and planeOrder (largest
// offset first, equal offsets in plane order). A negative offsetRow gives no
// offsets and the plain order without reading the table. False when the
// table is absent or short, or its base resolution is not positive.
bool ReadPlaneOffsets(FvState& state, const FvEnv* env);

}  // namespace weftrun
