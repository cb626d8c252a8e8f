// The lead-in of a two-bit band that starts inside an output byte: the dot
// values of the lead-in pixel pair by its zone, and the merge that keeps the
// caller's codes in the positions of the first byte before the band.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/dot_levels.h"
#include "render/halftone/engine1/kernels/ink_grid.h"
#include "render/halftone/engine1/kernels/work_block.h"

namespace dithra {

// out[3i + k] = (value k of entry e_i in set setA x wA + the same in set setB
// x wB) / 32, truncating toward zero, for the four pixels of a block.
void BlendBlockEntries(const int32_t entries[4], const int32_t weights[2], int32_t setA, int32_t setB,
                       const DotLevelTable& table, int32_t out[12]);

// The level record of the lead-in pair at column x by the zone of the clipped
// window that holds it: set 0 in the margins, the band set in the middle, the
// ramps blended. A column at or past the last zone's end writes nothing.
void ZoneDotValues4(const HtEngine1Work& w, int32_t x, const LineWindow& clipped, const InkRecord& inks,
                    int32_t bandSet, LevelRecord* out);
void ZoneDotValues8(const HtEngine1Work& w, int32_t x, const LineWindow& clipped, const InkRecord& inks,
                    int32_t bandSet, LevelRecord* out);

// Keeps the first k positions (0..4) of each plane's first output byte as the
// caller left them: for every line below lineCount the low byte of the
// plane's word takes those positions from the byte at its output pointer.
// Every word, merged or not, is then cut to its low byte. planes[2s + l] is
// plane s, line l; words in the same order.
void MergeLeadingPixels4(uint8_t* const planes[2 * kPlaneCount], int32_t k, const int32_t* shift,
                         uint32_t lineCount, uint32_t words[2 * kPlaneCount]);
void MergeLeadingPixels8(uint8_t* const planes[2 * kPlaneCount], int32_t k, const int32_t* shift,
                         uint32_t lineCount, uint32_t words[2 * kPlaneCount]);

}  // namespace dithra
