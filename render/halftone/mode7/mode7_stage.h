// The kind-7 separation's stage machine over its resource chain, and the
// finishing steps that run when the chain ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/mode7/mode7_separation.h"
#include "render/halftone/mode7/mode7_workers.h"

namespace dithra {

constexpr int32_t kIcDataCodeId = 990;

// Consumes one resource (`size` bytes) and writes the next code id.
uint32_t Mode7Stage(Mode7Separation& s, Mode7Workers& workers, const uint8_t* data, size_t size,
                    int32_t* nextCodeId);

// Density scaling (with every value capped at 65280) and packing.
uint32_t FinishMode7Separation(Mode7Separation& s);
// Rewrites each level row as eight values in the engine's ink order: 0
// (nothing rewritten without a level), or 768 without exactly the eight inks.
uint32_t PackInkCurves(InkParamRecord& record);
void ResetCalibrationState(CalibrationState& state, int32_t inkId);

}  // namespace dithra
