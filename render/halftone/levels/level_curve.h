// The first engine's error-diffusion threshold curve, chosen by its
// resolution ratio code and output depth.
#pragma once

#include <cstdint>

namespace dithra {

// 256 thresholds, one per input level: the breakpoint values times 4.
using DiffusionThresholdTable = uint32_t[256];

// Fills `table` for ratio codes 0, 1 and 3 (any depth) and 2 and 4 (one or
// two bits); any other combination leaves it unchanged.
void BuildLevelCurve(uint32_t ratioCode, uint32_t outBits, DiffusionThresholdTable table);

}  // namespace dithra
