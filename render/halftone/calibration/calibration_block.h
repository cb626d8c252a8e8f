// The CalibrationBlock: per ink entry and dot size, how much a head of a
// given rank deposits against nominal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/calibration/calibration_chain.h"

namespace dithra {

// Reads the block into `out`: 0; 1 wrong version or fields, a kind other
// than 0 and 1, more than 12 entries or 6 dot sizes, or an entry's data
// outside the block; 2 a kind-1 line whose two levels are equal; 3 wrong
// magic. A stored ratio r reads r / 256 + 0.5.
uint32_t ReadCalibrationBlockLut(CalibrationBlockLut& out, const uint8_t* data, size_t size);

}  // namespace dithra
