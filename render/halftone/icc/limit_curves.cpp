#include "render/halftone/icc/limit_curves.h"

#include <algorithm>

#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kScale = 8160;      // 255 x 32
constexpr uint32_t kTop = 65280;       // 255 x 256
constexpr uint32_t kCapNumerator = 532684800u;  // kTop x kScale

// The black curve's divisor at x (0..8160), in unsigned 32-bit arithmetic
// evaluated left to right, as the curves have always been computed.
uint32_t Divisor(uint32_t s, uint32_t e, uint32_t x) {
  return (s - e) * (kScale - x) / 100 * (kScale - x) / kScale + e * kScale / 100;
}

}  // namespace

uint32_t BuildLimitCurves(uint32_t limit[256], uint32_t inverse[512], uint32_t s, uint32_t e) {
  if (s == 0 || e == 0) return kBadData;
  for (uint32_t x = 0; x <= kScale; ++x) {
    if (Divisor(s, e, x) == 0) return kBadData;
  }
  for (uint32_t i = 0; i < 256; ++i) limit[i] = (32 * i * kTop) / Divisor(s, e, 32 * i);

  const uint32_t cap = kCapNumerator / (e * kScale / 100);
  uint32_t x = 0;
  for (uint32_t k = 0; k < 256; ++k) {
    const uint32_t target = std::min(k * 256, cap);
    while (kTop * x / Divisor(s, e, x) < target) {
      if (++x > kScale) return kBadArgument;
    }
    inverse[2 * k] = x;
  }
  for (uint32_t k = 0; k < 255; ++k) inverse[2 * k + 1] = inverse[2 * k + 2] - inverse[2 * k];
  inverse[511] = 0;  // nothing lies beyond the last entry
  return kOk;
}

uint32_t EvaluateLimitInverse(const uint32_t inverse[512], uint32_t v) {
  v = std::min<uint32_t>(v, 65535);
  const uint32_t k = v >> 8;
  const uint32_t f = v & 255;
  const uint32_t result = (((inverse[2 * k + 1] * f) >> 8) + inverse[2 * k] + 16) >> 5;
  return std::min<uint32_t>(result, 255);
}

}  // namespace dithra
