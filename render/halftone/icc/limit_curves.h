// The black-limit curves that linearise ink values while a profile rebuilds
// the ink table: the forward curve takes an ink byte to a 16-bit value on
// the scale 65280, the inverse takes such a value back to a byte.
#pragma once

#include <cstdint>

namespace dithra {

// The 3072-byte work block of the profile application.
struct LimitCurves {
  uint32_t limit[256];    // forward value of each ink byte, scale 65280
  uint32_t inverse[512];  // pairs: ink on the scale 8160 at k x 256, slope to the next
};
static_assert(sizeof(LimitCurves) == 3072, "LimitCurves");

// Builds both curves from the black curve's start and end (per cent):
// 0; 768 when either is 0 or the curve's divisor reaches 0; 512 when the
// inverse would pass the top of its scale. The last slope is 0.
uint32_t BuildLimitCurves(uint32_t limit[256], uint32_t inverse[512], uint32_t start, uint32_t end);

// The inverse at a 16-bit value: an ink byte 0..255 (values above the
// last entry read the last entry).
uint32_t EvaluateLimitInverse(const uint32_t inverse[512], uint32_t v);

}  // namespace dithra
