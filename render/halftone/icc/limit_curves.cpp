/*
 * Builds the forward and inverse tables and reads the inverse linearly between entries 256 apart.
 */
#include "render/halftone/icc/limit_curves.h"

#include <algorithm>

#include "render/halftone/levels/linear_tables.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t BuildLimitCurves(uint32_t limit[256], uint32_t inverse[512], uint32_t s, uint32_t e) {
  // The same curves as the first engine's linearised level domain.
  if (s == 0 || e == 0 || !LinearDivisorsNonZero(s, e)) return kBadData;
  return FillLinearTables(limit, inverse, s, e) ? kOk : kBadArgument;
}

uint32_t EvaluateLimitInverse(const uint32_t inverse[512], uint32_t v) {
  v = std::min<uint32_t>(v, 65535);
  const uint32_t k = v >> 8;
  const uint32_t f = v & 255;
  // The pair holds ink x 32 (8160 = 255 x 32), so adding 16 before the shift by 5 rounds to the
  // nearest byte.
  const uint32_t result = (((inverse[2 * k + 1] * f) >> 8) + inverse[2 * k] + 16) >> 5;
  return std::min<uint32_t>(result, 255);
}

}  // namespace dithra
