/*
 * Fills the plane pointer table from the line pointers, one fixed distance per plane.
 */
#include "render/halftone/kernels/plane_pointers.h"

namespace dithra {

void BuildPlanePointers(uint8_t* out[2 * kPlaneCount], uint8_t* const* outLines, uint32_t planeStride,
                        uint32_t lineCount, int32_t inkCount) {
  for (int32_t i = 0; i < 2 * kPlaneCount; ++i) out[i] = nullptr;
  if (inkCount != 4 && inkCount != 6 && inkCount != 7 && inkCount != 8) return;
  uint32_t lines = lineCount < 2 ? lineCount : 2;
  // A stride of 0xFFFFFF00 puts plane 1 at -256, so planes can also run downward in memory.
  for (int32_t k = 0; k < inkCount; ++k) {
    // The plane distance is a signed 32-bit product.
    int32_t offset = static_cast<int32_t>(static_cast<uint32_t>(k) * planeStride);
    for (uint32_t l = 0; l < lines; ++l) out[2 * k + l] = outLines[l] + offset;
    // The alias gives kernels that always store two lines a valid second target.
    if (lineCount == 1) out[2 * k + 1] = out[2 * k];
  }
}

}  // namespace dithra
