/*
 * Evaluates a parabola in the gray level and divides by it, either directly for one black value or
 * through a tabulated inverse for a run of grid nodes. The inverse is built completely in a
 * temporary block before the table is touched, so a curve that cannot be inverted leaves the table
 * unchanged.
 */
#include "render/halftone/color_tables/black_curve.h"

#include "render/halftone/support/memory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

int64_t BlackCurveValue(int32_t i, int32_t start, int32_t end) {
  const int64_t d = 255 - static_cast<int64_t>(i);
  // With start 50 and end 100, level 0 gives (-12749 + 25500) / 100 = 127 and level 255 gives 255.
  return ((d * d * (static_cast<int64_t>(start) - end) + 1) / 255 + static_cast<int64_t>(end) * 255) / 100;
}

bool GenerateBlack(uint8_t* b, int32_t start, int32_t end) {
  // The curve is taken at the black value itself: with start 50 and end 100, a value of 64 has c =
  // 183 and becomes (16320 + 91) / 183 = 89.
  const int64_t c = BlackCurveValue(*b, start, end);
  if (c <= 0) return false;
  const int64_t value = (static_cast<int64_t>(*b) * 255 + c / 2) / c;
  *b = static_cast<uint8_t>(value > 255 ? 255 : value);
  return true;
}

namespace {

struct BlackAxisWork {
  double g[256];      // g(j) = j x 255 / curve(j)
  uint8_t inverse[256];
};

// The inverse of g on 1..255: 0, or 768 when the curve cannot be inverted.
uint32_t BuildInverse(BlackAxisWork& w, int32_t start, int32_t end) {
  for (int32_t j = 0; j < 256; ++j) {
    const int64_t curve = BlackCurveValue(j, start, end);
    if (curve <= 0) return kBadData;
    w.g[j] = j == 0 ? 0.0 : static_cast<double>(j) * 255.0 / static_cast<double>(curve);
  }
  w.inverse[0] = 0;
  int32_t j = 0;
  for (int32_t x = 1; x < 256; ++x) {
    while (j < 255 && w.g[j] < x) ++j;
    if (j == 255) {
      w.inverse[x] = 255;
      continue;
    }
    // j >= 1 here, since g(0) = 0 < x.
    const double width = w.g[j] - w.g[j - 1];
    if (!(width > 0.0)) return kBadData;
    // Here g(j - 1) < x <= g(j), so the result lies between j - 1 and j. With start and end both
    // 50 the curve is 127 throughout, and x = 100 gives 49.8, stored as 49.
    const double value = ((w.g[j] - x) * (j - 1) + (x - w.g[j - 1]) * j) / width;
    w.inverse[x] = static_cast<uint8_t>(value <= 0.0 ? 0 : value >= 255.0 ? 255 : static_cast<int32_t>(value));
  }
  return kOk;
}

}  // namespace

uint32_t BuildBlackAxis(uint8_t* table, size_t tableSize, int32_t start, int32_t end, int32_t nodes,
                        uint32_t stride) {
  if (nodes < 0 || stride == 0 || static_cast<uint64_t>(nodes) * stride > tableSize) return kBadData;
  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(sizeof(BlackAxisWork), 0, &block, &address);
  if (code != kOk) return code;
  BlackAxisWork& w = *static_cast<BlackAxisWork*>(address);
  code = BuildInverse(w, start, end);
  if (code == kOk) {
    for (int32_t n = 0; n < nodes; ++n) {
      uint8_t* node = table + static_cast<size_t>(n) * stride;
      for (uint32_t k = 0; k + 1 < stride; ++k) node[k] = 0;
      node[stride - 1] = w.inverse[node[stride - 1]];
    }
  }
  // The work block is released on failure too, and an inversion error outranks a release error.
  uint32_t released = HtMemRelease(block);
  return code != kOk ? code : released;
}

}  // namespace dithra
