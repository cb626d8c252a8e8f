// The two-bit kernels' dot thresholds for a 2 x 2 block: the three
// cumulative thresholds (small, medium, large) of each pixel and slot by the
// block's zone, the vertical rebuild of set 2 of the two-bit tables, and the
// code masks that place a dot code in an output word. The decision itself is
// PickDotSize (both engines call the one routine).
#pragma once

#include <cstdint>

#include "render/halftone/engine2/ht2_tables.h"
#include "render/halftone/kernels/dot_levels.h"
#include "render/halftone/kernels/dot_size.h"
#include "render/halftone/kernels/line_window.h"

namespace dithra {

using Ht2DotTables = int32_t[kEngineDotSlots][kDotTableSets][kGreyLevels * 3];

// Block b (slot b) holds at 12 b + 3 p + k threshold k (small, medium,
// large) of pixel p (line 0 first, line 0 second, line 1 first, line 1
// second): the layout PickDotSize reads.
using BlockThresholds = LevelRecord;

// Every slot's block from one set.
void Ht2CopyBlockThresholds(const uint32_t grey[4], const Ht2DotTables& tables, int32_t set, BlockThresholds* out);
// One block as (set A x w0 + set B x w1) / 32 per value, truncated toward zero.
void Ht2BlendBlockThresholds(const uint32_t grey[4], const int32_t weights[2], int32_t setA, int32_t setB,
                             const int32_t (&slot)[kDotTableSets][kGreyLevels * 3], uint32_t block[12]);
// The blocks of the block at x by its zone: edges set 0, body the line's
// set, ramps blended with the uncut zone's weight; past every cut zone
// `out` is left as it is.
void Ht2LookupBlockThresholds(int32_t x, const uint32_t grey[4], const LineWindow& cut, const LineWindow& uncut,
                              int32_t set, const Ht2DotTables& tables, BlockThresholds* out);

// Set 2 of slots 0..7 of the two-bit tables for line y.
void Ht2BlendDotTablesByRow(int64_t y, Ht2DotTables& tables, const int32_t verticalRamp[6],
                            const int32_t verticalBounds[6]);

// Per dot code the masks of positions 0..15 of a two-bit output word, then
// four zero entries.
struct DotCodeMasks {
  const uint32_t* small;
  const uint32_t* medium;
  const uint32_t* large;
};
DotCodeMasks GetDotCodeMasks();

}  // namespace dithra
