/*
 * Computes the lookup tables applied to colour samples before the transform and to its outputs
 * after it, from the arguments alone and with no shared state.
 */
#include "render/backend/tagged/jpeg/pixel_tables.h"

namespace chromel {

LevelMap BuildLevelMap(int32_t quality) {
  LevelMap map{};
  for (int k = 0; k < 256; ++k) {
    int v = k;
    if (quality == 2) v = (k - 128) / 2 + 128;
    if (quality == 3) v = (3 * k - 384) / 4 + 128;
    map[static_cast<size_t>(k)] = static_cast<uint8_t>(v);
  }
  if (quality == 2) {
    // The ends leave the formula, which would give 64 and 191 here.
    map[0] = 32;
    map[255] = 223;
  } else if (quality == 3) {
    map[0] = 0;
    map[255] = 255;
  }
  return map;
}

DivisorTable BuildDivisorTable(const QuantTable& table, int32_t dcFactor, int32_t acFactor) {
  // The forward DCT's outputs carry 8 x s(u) x s(v) with s(0) = 1 and
  // s(k) = sqrt(2) cos(k pi / 16).
  static const double kScale[8] = {1.0, 1.387039845, 1.306562965, 1.175875602,
                                   1.0, 0.785694958, 0.5411961,   0.275899379};
  DivisorTable d{};
  for (int k = 0; k < 64; ++k) {
    const double n = k == 0 ? dcFactor : acFactor;
    const double q = static_cast<double>(table[static_cast<size_t>(k)]);
    const float recip = static_cast<float>(n / (q * kScale[k / 8] * kScale[k % 8] * 8.0));
    d.recip[static_cast<size_t>(k)] = recip;
    // Quantiser 1 and factor 16 give recip[0] = 2 and half[0] = 0.25, the output that scales to
    // exactly 0.5.
    d.half[static_cast<size_t>(k)] = 1.0f / recip * 0.5f;
  }
  return d;
}

}  // namespace chromel
