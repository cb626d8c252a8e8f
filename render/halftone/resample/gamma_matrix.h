// The gamma-and-matrix stage of the ink-table rebuild: each node's colour
// is decoded with the table's gamma, mixed by the combined colour-space and
// auxiliary matrix, and encoded with the auxiliary table's gamma.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

// decode[i] = 255 (i / 255)^(gamma / 100), encode[i] = 511 (i / 511)^(100 /
// clutGamma), each + 0.5 and truncated; the gammas as single-precision
// ratios. Both gammas must be positive (the caller refuses others).
void BuildGammaTables(uint32_t decode[256], uint32_t encode[512], uint32_t gamma, uint32_t clutGamma);

// m = spaceMatrix x clutMatrix (Q14 products, each sum shifted right by 14),
// then each row moved to the sum 4096 by a third of the difference, rounded.
void CombineMatrices(const LutSeparation& s, int32_t m[9]);

// `count` nodes of 4 bytes, components at 1, 2 and 3, recoloured in place.
void ApplyGammaMatrix(uint8_t* nodes, const uint32_t decode[256], const uint32_t encode[512], const int32_t m[9],
                      uint32_t count);

}  // namespace dithra
