// The size of a dot that is decided by the threshold matrix: each pixel of a
// block against its cell with its three cumulative values (large, medium,
// small), for every output plane at once.
#pragma once

#include <cstdint>

#include "render/halftone/kernels/dot_levels.h"

namespace dithra {

// For plane s with matrix index i = matrixIndex[s] and level table
// t(s): pixels line 0 first, line 0 second, line 1 first, line 1 second read
// cells i, i + 2, i + 1, i + 3 and values 12 t(s) + 3 pixel + k of the level
// record. Value 2 above the cell ORs the code-3 mask, else value 1 the code-2
// mask, else value 0 the code-1 mask (entry 0 of a list for a first pixel,
// entry 1 for a second) into word 2s (line 0) or 2s + 1 (line 1). Only ORs.
// Eight planes.
void PickDotSize(const int16_t* cells, const uint32_t matrixIndex[kPlaneCount], uint32_t words[2 * kPlaneCount],
                 const uint32_t* code1, const uint32_t* code2, const uint32_t* code3, const LevelRecord& levels);
// Planes 0..3.
void PickDotSize4(const int16_t* cells, const uint32_t matrixIndex[kPlaneCount], uint32_t words[2 * kPlaneCount],
                  const uint32_t* code1, const uint32_t* code2, const uint32_t* code3, const LevelRecord& levels);

}  // namespace dithra
