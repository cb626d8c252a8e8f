// The vertical blend of the dot levels: a band inside a blend range reads
// set 2, rewritten for the band's line between the middle set (1) and the
// margin set (0).
#pragma once

#include <cstdint>

#include "render/halftone/kernels/kernel_types.h"

namespace dithra {

// Value 2 of every entry of set 2 of the eight level tables, for line y:
// from y >= B2 on (the lower range) set 1 at P3 turns into set 0 towards P4;
// above it set 0 at P1 turns into set 1 towards P2. Values 0 and 1 of set 2
// stay as they are. zoneEnds and zoneBounds hold P1..P4 and B1..B5 from
// entry 1 on.
void BlendDotLevelsByLine(int32_t y, DotLevelTable tables[kPlaneCount], const int32_t zoneEnds[6],
                          const int32_t zoneBounds[6]);

// (end - y) x 32 / (end - start), truncating toward zero; a range whose
// ends coincide reads as its end (step 0) rather than dividing by zero.
int32_t VerticalBlendStep(int64_t y, int32_t start, int32_t end);

// The two-bit form: all three values of every entry of set 2, for line y.
void BlendDotTablesByLine(int32_t y, DotLevelTable tables[kPlaneCount], const int32_t zoneEnds[6],
                          const int32_t zoneBounds[6]);

}  // namespace dithra
