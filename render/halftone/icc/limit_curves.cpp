#include "render/halftone/icc/limit_curves.h"

#include <algorithm>

#include "render/halftone/levels/linear_tables.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kScale = 8160;      // 255 x 32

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
  // The same curves as the first engine's linearised level domain.
  return FillLinearTables(limit, inverse, s, e) ? kOk : kBadArgument;
}

uint32_t EvaluateLimitInverse(const uint32_t inverse[512], uint32_t v) {
  v = std::min<uint32_t>(v, 65535);
  const uint32_t k = v >> 8;
  const uint32_t f = v & 255;
  const uint32_t result = (((inverse[2 * k + 1] * f) >> 8) + inverse[2 * k] + 16) >> 5;
  return std::min<uint32_t>(result, 255);
}

}  // namespace dithra
