// The density route's two steps: the HlcBlock (how the caller's values are
// laid out), then the CalibrationBlock (the ratios), whose curves are laid
// over the ink curve set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/calibration/calibration_chain.h"

namespace dithra {

// Fills the route's fields from the separation and item 514: 0 (step 1);
// 1 for a value count outside 1..128, 2 for an empty Micro text.
uint32_t StartDensityCalibration(CalibrationChain& chain, const LutSeparation& s, const uint8_t* item514);

// True when every item-514 value is 0: nothing to correct.
bool AllValuesZero(const DensityCalibration& d);

// One resource: sets *nextId (the CalibrationBlock after the HlcBlock, -1
// when done or when nothing applies); 0, or non-zero when the data is
// wrong.
uint32_t DensityCalibrationStep(CalibrationChain& chain, const uint8_t* data, size_t size, int32_t* nextId);

}  // namespace dithra
