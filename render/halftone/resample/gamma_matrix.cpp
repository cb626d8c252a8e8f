/*
 * Converts the three colour bytes of 4-byte nodes in place: through a decoding table, a 3x3 matrix
 * and an encoding table. BuildGammaTables and CombineMatrices prepare these inputs for
 * ApplyGammaMatrix.
 */
#include "render/halftone/resample/gamma_matrix.h"

#include "render/halftone/resample/portable_pow.h"

namespace dithra {

void BuildGammaTables(uint32_t decode[256], uint32_t encode[512], uint32_t gamma, uint32_t clutGamma) {
  const float g2 = static_cast<float>(clutGamma) / 100.0f;
  const float g1 = static_cast<float>(gamma) / 100.0f;
  for (uint32_t i = 0; i < 512; ++i) {
    // The exponent is the inverse of clutGamma / 100, so clutGamma must not be 0.
    encode[i] = static_cast<uint32_t>(PortablePow(i / 511.0, 1.0 / g2) * 511 + 0.5);
  }
  for (uint32_t i = 0; i < 256; ++i) {
    decode[i] = static_cast<uint32_t>(PortablePow(i / 255.0, static_cast<double>(g1)) * 255 + 0.5);
  }
}

void CombineMatrices(const LutSeparation& s, int32_t m[9]) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Products of two Q14 values: summed in 64 bits, three can pass 31.
      int64_t sum = 0;
      for (int k = 0; k < 3; ++k) sum += int64_t{s.spaceMatrix[3 * r + k]} * s.clutMatrix[3 * k + c];
      m[3 * r + c] = static_cast<int32_t>(sum >> 14);
    }
  }
  // Spreads the difference evenly so that each row sums to 4096, within 1 for rounding, which
  // keeps equal inputs equal. A row sum of 4000 adds 32 to each entry.
  for (int r = 0; r < 3; ++r) {
    const int64_t rowSum = int64_t{m[3 * r]} + m[3 * r + 1] + m[3 * r + 2];
    int32_t step;
    if (rowSum > 4096) {
      step = -static_cast<int32_t>(static_cast<double>(rowSum - 4096) / 3 + 0.5);
    } else {
      step = static_cast<int32_t>(static_cast<double>(4096 - rowSum) / 3 + 0.5);
    }
    for (int c = 0; c < 3; ++c) m[3 * r + c] += step;
  }
}

void ApplyGammaMatrix(uint8_t* nodes, const uint32_t decode[256], const uint32_t encode[512], const int32_t m[9],
                      uint32_t count) {
  for (uint64_t n = 0; n < count; ++n) {
    uint8_t* node = nodes + 4 * n;
    const int64_t x0 = decode[node[1]], x1 = decode[node[2]], x2 = decode[node[3]];
    for (int c = 0; c < 3; ++c) {
      // With 4096 as one, the shift by 11 leaves twice the byte scale: 255 * 4096 >> 11 is 510, an
      // index into the 512 encoding entries.
      int64_t v = (m[3 * c] * x0 + m[3 * c + 1] * x1 + m[3 * c + 2] * x2) >> 11;
      v = v < 0 ? 0 : (v > 511 ? 511 : v);
      node[1 + c] = static_cast<uint8_t>(encode[v] >> 1);
    }
  }
}

}  // namespace dithra
