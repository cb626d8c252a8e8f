// The lead-in of a two-bit band that starts inside an output byte: the blend
// of a block's dot values between two sets, and the merge that keeps the
// caller's codes in the positions of the first byte before the band.
#pragma once

#include <cstdint>

#include "render/halftone/kernels/dot_levels.h"
#include "render/halftone/kernels/ink_grid.h"
#include "render/halftone/kernels/kernel_types.h"

namespace dithra {

// out[3i + k] = (value k of entry e_i in set setA x wA + the same in set setB
// x wB) / 32, truncating toward zero, for the four pixels of a block.
void BlendBlockEntries(const int32_t entries[4], const int32_t weights[2], int32_t setA, int32_t setB,
                       const DotLevelTable& table, int32_t out[12]);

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
