// The lead-in of a one-bit band whose first pixel sits at an odd bit offset:
// one pixel pair decided by the matrix before the pair loop, and the merge
// that keeps the caller's bits in front of the band's first pixel.
#pragma once

#include <cstdint>

#include "render/halftone/kernels/dot_levels.h"
#include "render/halftone/kernels/kernel_types.h"

namespace dithra {

// The matrix decision of the lead-in pair into the output words (words[2s]
// line 0 and words[2s + 1] line 1 of plane s): m0 marks the first, m1 the
// second pixel of a line.
void PickLeadInDots4(const uint32_t indices[kPlaneCount], const int16_t* cells, uint32_t words[2 * kPlaneCount],
                     uint32_t m0, uint32_t m1, const LevelRecord& levels);
void PickLeadInDots8(const uint32_t indices[kPlaneCount], const int16_t* cells, uint32_t words[2 * kPlaneCount],
                     uint32_t m0, uint32_t m1, const LevelRecord& levels);

// The first k bits of each plane line's first byte (from bit 7 down) are the
// caller's: they replace those bits of the words' low bytes, for every line
// below lineCount; then every word keeps only its low byte.
void MergeLeadingBits4(uint8_t* const planes[2 * kPlaneCount], int32_t k, const int32_t* bitPosition,
                       uint32_t lineCount, uint32_t words[2 * kPlaneCount]);
void MergeLeadingBits8(uint8_t* const planes[2 * kPlaneCount], int32_t k, const int32_t* bitPosition,
                       uint32_t lineCount, uint32_t words[2 * kPlaneCount]);

}  // namespace dithra
