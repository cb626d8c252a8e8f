// Threshold-matrix addressing: the cell group before a band's first pixel
// pair for every plane, and the step from one pair to the next.
#pragma once

#include <cstdint>

#include "render/halftone/kernels/kernel_types.h"

namespace dithra {

// out[s] for plane s (`planes` of them, at most 8) from the plane's start
// offset, the band's first column x and its line y. The matrix must have
// w >= 1, h even and w x h a power of two (the engine refuses others).
// Far-off columns and lines are reduced by remainders, never by loops.
void StartMatrixIndices(uint32_t out[kPlaneCount], const MatrixDesc& matrix, int32_t planes, int32_t x, int32_t y);

// The start index of one plane with offsets (ox, oy) in a w x h matrix, for
// the pair at column x of line y; both engines address their matrices so.
uint32_t MatrixStartIndex(int64_t ox, int64_t oy, int32_t w, int32_t h, int64_t x, int64_t y);

// Every index moves on by one pair (4 cells) and wraps under the mask (w x h - 1).
inline void AdvanceMatrixIndices(uint32_t* indices, int32_t count, uint32_t wrapMask) {
  for (int32_t s = 0; s < count; ++s) indices[s] = (indices[s] + 4) & wrapMask;
}

inline uint32_t MatrixWrapMask(const MatrixDesc& m) {
  return static_cast<uint32_t>(m.width) * static_cast<uint32_t>(m.height) - 1u;
}

}  // namespace dithra
