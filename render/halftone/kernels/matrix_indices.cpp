#include "render/halftone/kernels/matrix_indices.h"

namespace dithra {
uint32_t MatrixStartIndex(int64_t ox, int64_t oy, int32_t w, int32_t h, int64_t x, int64_t y) {
  // Moving right by 2w pixels moves down two rows: a column left of the
  // matrix is brought in by whole steps of 2w, each taking two rows off.
  int64_t a = ox + x;
  int64_t b = y;
  if (a < 0) {
    int64_t steps = (-a + 2 * static_cast<int64_t>(w) - 1) / (2 * static_cast<int64_t>(w));
    a += steps * 2 * w;
    b -= 2 * steps;
  }
  int64_t q = a / w;
  int64_t m = a % w;
  int64_t row = oy + 2 * q + b;
  if (row < 0) {
    row %= h;
    if (row < 0) row += h;
  }
  uint64_t index = static_cast<uint64_t>(row & (h - 2)) * static_cast<uint64_t>(w) + 2 * static_cast<uint64_t>(m) - 4;
  return static_cast<uint32_t>(index);
}

void StartMatrixIndices(uint32_t out[kPlaneCount], const MatrixDesc& matrix, int32_t planes, int32_t x, int32_t y) {
  for (int32_t s = 0; s < planes && s < kPlaneCount; ++s) {
    out[s] = MatrixStartIndex(matrix.offsets[2 * s], matrix.offsets[2 * s + 1], matrix.width, matrix.height, x, y);
  }
}

}  // namespace dithra
