// Ink bytes of a pixel pair to the three dot-level values of each pixel
// and plane, from one set of the plane's dot-level table.
#pragma once

#include <cstdint>

#include "render/halftone/kernels/ink_grid.h"
#include "render/halftone/kernels/kernel_types.h"

namespace dithra {

// Element 12 t + 3 i + k: value k of pixel i from level table t.
struct LevelRecord {
  uint32_t v[12 * kPlaneCount];
};

// Planes 0..3 (level tables 1, 2, 3, 0).
void CopyDotLevels4(const InkRecord& inks, const DotLevelTable tables[kPlaneCount], int32_t set, LevelRecord* out);
// Planes 0..7.
void CopyDotLevels8(const InkRecord& inks, const DotLevelTable tables[kPlaneCount], int32_t set, LevelRecord* out);

}  // namespace dithra
