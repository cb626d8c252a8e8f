/*
 * Weighs each pixel's three level values against one threshold cell and ORs the mask of the
 * largest dot that passes into the plane's word for that line. Both entry points run the same loop
 * over eight or four planes. Bits already in the words stay set.
 */
#include "render/halftone/kernels/dot_size.h"

namespace dithra {
namespace {

void PickPlanes(int32_t planes, const int16_t* cells, const uint32_t* matrixIndex, uint32_t* words,
                const uint32_t* code1, const uint32_t* code2, const uint32_t* code3, const LevelRecord& levels) {
  static constexpr uint32_t kCellOffset[4] = {0, 2, 1, 3};
  for (int32_t s = 0; s < planes; ++s) {
    const int32_t t = kPlaneLevelTable[s];
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t cell = cells[matrixIndex[s] + kCellOffset[i]];
      const uint32_t* v = &levels.v[12 * t + 3 * i];
      const int32_t second = i & 1;
      uint32_t& word = words[2 * s + (i >> 1)];
      // The largest size is tested first because the values are cumulative. The test is strict and
      // signed: a value equal to its cell does not pass, and a negative cell still compares
      // correctly.
      if (static_cast<int32_t>(v[2]) > cell) {
        word |= code3[second];
      } else if (static_cast<int32_t>(v[1]) > cell) {
        word |= code2[second];
      } else if (static_cast<int32_t>(v[0]) > cell) {
        word |= code1[second];
      }
    }
  }
}

}  // namespace

void PickDotSize(const int16_t* cells, const uint32_t matrixIndex[kPlaneCount], uint32_t words[2 * kPlaneCount],
                 const uint32_t* code1, const uint32_t* code2, const uint32_t* code3, const LevelRecord& levels) {
  PickPlanes(8, cells, matrixIndex, words, code1, code2, code3, levels);
}

void PickDotSize4(const int16_t* cells, const uint32_t matrixIndex[kPlaneCount], uint32_t words[2 * kPlaneCount],
                  const uint32_t* code1, const uint32_t* code2, const uint32_t* code3, const LevelRecord& levels) {
  PickPlanes(4, cells, matrixIndex, words, code1, code2, code3, levels);
}

}  // namespace dithra
