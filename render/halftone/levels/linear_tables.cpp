#include "render/halftone/levels/linear_tables.h"

#include <cstring>
#include <limits>

namespace dithra {
namespace {

constexpr uint32_t kFineSteps = 8160;  // 32 per level
constexpr uint64_t kWord = std::numeric_limits<uint32_t>::max();

// The denominator of fine position j, evaluated left to right with
// truncating divisions. The caller has made sure no step passes 32 bits,
// so these 64-bit sums equal the 32-bit ones.
uint64_t Denominator(uint64_t a, uint64_t b, uint64_t j) {
  const uint64_t rest = kFineSteps - j;
  return (a - b) * rest / 100 * rest / kFineSteps + b * kFineSteps / 100;
}

uint32_t Linearised(uint64_t a, uint64_t b, uint64_t j) {
  return static_cast<uint32_t>(j * 65280 / Denominator(a, b, j));
}

bool FitsInWords(uint64_t a, uint64_t b) {
  const uint64_t spread = (a - b) * kFineSteps;
  return spread <= kWord && spread / 100 * kFineSteps <= kWord && b * kFineSteps <= kWord &&
         Denominator(a, b, 0) <= kWord;
}

}  // namespace

uint32_t BuildLinearTables(LinearTables* tables, int32_t blackStart, int32_t blackEnd) {
  if (!tables || blackEnd < 100 || blackEnd > blackStart) return 0;
  const uint64_t a = static_cast<uint64_t>(blackStart);
  const uint64_t b = static_cast<uint64_t>(blackEnd);
  if (!FitsInWords(a, b)) return 0;

  for (uint32_t k = 0; k < 256; ++k) tables->forward[k] = Linearised(a, b, 32u * k);

  const uint32_t top = Linearised(a, b, kFineSteps);
  uint32_t j = 0;
  for (uint32_t n = 0; n < 256; ++n) {
    const uint32_t target = 256 * n < top ? 256 * n : top;
    while (Linearised(a, b, j) < target) {
      if (++j > kFineSteps) return 0;
    }
    tables->inverse[2 * n] = j;
  }
  for (uint32_t n = 0; n < 255; ++n) tables->inverse[2 * n + 1] = tables->inverse[2 * n + 2] - tables->inverse[2 * n];
  tables->inverse[511] = 0;
  return 1;
}

}  // namespace dithra
