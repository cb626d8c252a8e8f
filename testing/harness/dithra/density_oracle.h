// The density route's curve worked out from its rule alone, for the tests
// of the calibration and of the house data: the ink amount of an ink value
// (each dot size's split at the tone's position, between two levels in
// proportion, times its nominal level and a weight), and the position where
// the nominal amounts first reach an amount.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/halftone/lut_records/ink_curve_set.h"

namespace dithra_test {

inline double OracleAmount(const dithra::InkSlot& slot, const dithra::DotSplitGroup& g, uint32_t v,
                           const std::vector<double>& w) {
  const uint32_t level = slot.tone[v] / 256, f = slot.tone[v] % 256;
  double total = 0;
  for (int d = 0; d < g.dotCount; ++d) {
    double a = g.split[level][d];
    if (level < 255 && f > 0) a = a + (double(g.split[level + 1][d]) - double(g.split[level][d])) * f / 256;
    total += g.dotLevels[d] * a * w[d];
  }
  return total;
}

// In 1/256 of a level: 0 below the first nominal amount, 65280 at or above the last.
inline uint32_t OraclePosition(const std::vector<double>& nominal, double a) {
  if (nominal[0] > a) return 0;
  size_t j = 0;
  while (j < 255 && !(nominal[j + 1] > a)) j++;
  if (j == 255) return 65280;
  if (nominal[j] == a) return uint32_t(j * 256);
  return uint32_t(j * 256 + std::floor((a - nominal[j]) / (nominal[j + 1] - nominal[j]) * 256 + 0.5));
}

// The curve of one ink: for each ink value, where the nominal amount
// reaches the amount with the weights `w` (one per dot size).
inline std::vector<uint32_t> OracleCurve(const dithra::InkSlot& slot, const dithra::DotSplitGroup& g,
                                         const std::vector<double>& w) {
  const std::vector<double> ones(w.size(), 1.0);
  std::vector<double> nominal(256);
  for (uint32_t v = 0; v < 256; ++v) nominal[v] = OracleAmount(slot, g, v, ones);
  std::vector<uint32_t> out(256);
  for (uint32_t v = 0; v < 256; ++v) out[v] = OraclePosition(nominal, OracleAmount(slot, g, v, w));
  return out;
}

}  // namespace dithra_test
