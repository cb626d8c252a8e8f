#include "render/halftone/levels/linear_tables.h"

#include <cstdint>
#include <limits>

namespace dithra {
namespace {

constexpr uint32_t kFineSteps = 8160;  // 32 per level
constexpr uint64_t kWord = std::numeric_limits<uint32_t>::max();

// The denominator of fine position j, evaluated left to right with
// truncating divisions in unsigned 32 bits.
uint32_t Denominator(uint32_t a, uint32_t b, uint32_t j) {
  const uint32_t rest = kFineSteps - j;
  return (a - b) * rest / 100 * rest / kFineSteps + b * kFineSteps / 100;
}

uint32_t Linearised(uint32_t a, uint32_t b, uint32_t j) { return j * 65280 / Denominator(a, b, j); }

// True when no step of the denominator passes 32 bits for A >= B, so the
// 32-bit tables are the exact ones.
bool FitsInWords(uint64_t a, uint64_t b) {
  const uint64_t spread = (a - b) * kFineSteps;
  return spread <= kWord && spread / 100 * kFineSteps <= kWord && b * kFineSteps <= kWord &&
         spread / 100 * kFineSteps / kFineSteps + b * kFineSteps / 100 <= kWord;
}

}  // namespace

bool LinearDivisorsNonZero(uint32_t a, uint32_t b) {
  for (uint32_t j = 0; j <= kFineSteps; ++j) {
    if (Denominator(a, b, j) == 0) return false;
  }
  return true;
}

bool FillLinearTables(uint32_t forward[256], uint32_t inverse[512], uint32_t a, uint32_t b) {
  for (uint32_t k = 0; k < 256; ++k) forward[k] = Linearised(a, b, 32u * k);

  const uint32_t top = Linearised(a, b, kFineSteps);
  uint32_t j = 0;
  for (uint32_t n = 0; n < 256; ++n) {
    const uint32_t target = 256 * n < top ? 256 * n : top;
    while (Linearised(a, b, j) < target) {
      if (++j > kFineSteps) return false;
    }
    inverse[2 * n] = j;
  }
  for (uint32_t n = 0; n < 255; ++n) inverse[2 * n + 1] = inverse[2 * n + 2] - inverse[2 * n];
  inverse[511] = 0;  // nothing lies beyond the last entry
  return true;
}

uint32_t BuildLinearTables(LinearTables* tables, int32_t blackStart, int32_t blackEnd) {
  if (!tables || blackEnd < 100 || blackEnd > blackStart) return 0;
  if (!FitsInWords(static_cast<uint64_t>(blackStart), static_cast<uint64_t>(blackEnd))) return 0;
  return FillLinearTables(tables->forward, tables->inverse, static_cast<uint32_t>(blackStart),
                          static_cast<uint32_t>(blackEnd))
             ? 1
             : 0;
}

}  // namespace dithra
