// The per-image tables of the pixel pipeline: the level map applied to colour
// samples and the divisor tables that undo the forward DCT's scaling and
// quantise in one multiplication.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/backend/tagged/jpeg/jpeg_tables.h"

namespace chromel {

using LevelMap = std::array<uint8_t, 256>;

// Quality 2 and 3 compress the colour levels toward mid-grey; every other
// quality leaves them unchanged.
LevelMap BuildLevelMap(int32_t quality);

struct DivisorTable {
  std::array<float, 64> recip;  // row order: multiplier of a DCT output
  std::array<float, 64> half;   // half a quantisation step in DCT output units
};

// `dcFactor` and `acFactor` (1 or 16) scale the quantised DC and AC values.
DivisorTable BuildDivisorTable(const QuantTable& table, int32_t dcFactor, int32_t acFactor);

}  // namespace chromel
