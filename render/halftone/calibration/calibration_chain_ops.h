// Start, steps and release of a separation's calibration chain.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/calibration/calibration_chain.h"

namespace dithra {

// Creates the chain and starts the route the caller's items choose: 0 with
// *nextId the first resource (the density route's HlcBlock or the rank
// route's first), or -1 with *chain null when nothing is to be calibrated;
// 257 / 258; 512 when the route cannot start; a code of the rank route.
uint32_t LoadCalibration(LutSeparation& s, int32_t* nextId, CalibrationChain** chain);

// One resource of the chain: 0 with *nextId set; on a failure *nextId is
// -1 and the chain is released (768 for any fault of the density route's
// data, 512 for a null chain or data).
uint32_t CalibrationChainStep(CalibrationChain* chain, const uint8_t* data, size_t size, int32_t* nextId);

// Releases the chain (null: 0): 0 or the first release failure.
uint32_t EndCalibrationChain(CalibrationChain* chain);

}  // namespace dithra
