#include "render/halftone/kernels/interleave_pattern.h"

namespace dithra {
namespace {

constexpr int32_t kRows[kInterleaveCodes][kPatternLength] = {
    {2, 2, 2, 2, -1, -1, -1, -1, -1},   // 0: two input pixels per pair
    {1, 1, 1, 1, -1, -1, -1, -1, -1},   // 1: each input pixel over one pair
    {0, 1, 1, -1, -1, -1, -1, -1, -1},  // 2
    {0, 1, 0, 1, -1, -1, -1, -1, -1},   // 3: over two pairs
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 0, 0, 1, -1, -1, -1, -1, -1},   // 7: over four pairs
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 0, 0, 0, 0, 0, 0, 1, -1},       // 15: over eight pairs
};

}  // namespace

void GetInterleavePattern(int32_t code, int32_t out[kPatternLength]) {
  for (int32_t i = 0; i < kPatternLength; ++i) {
    out[i] = code >= 0 && code < kInterleaveCodes ? kRows[code][i] : -1;
  }
}

}  // namespace dithra
