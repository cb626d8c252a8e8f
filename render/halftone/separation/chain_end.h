// The steps that finish the separation when its resource chain has ended:
// the caller's density factor, the clearing of ink code 10 on request, and
// the black ramp read from the finished ink table.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/lut_readers.h"
#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

constexpr uint32_t kDensityItemId = 768;
constexpr uint32_t kUnitDensity = 1024;

// map[i] for the density d (1024 = 1.0) and the black curve (end e, start
// s): the smallest j whose linearised value reaches the scaled one of i.
// 0, or 768 when the curve is 0 or below somewhere (a divisor). Worked in
// signed 64 bits.
uint32_t BuildDensityMap(uint32_t d, int32_t e, int32_t s, uint32_t map[256]);

// Scales the ink table, the black ramp and the extra-gray values by d: 0,
// 768 (encoding mode not 0 or 1, a curve value not above 0, an extra-gray
// encoding not 0 or 1), 257..260 for its work block.
uint32_t ScaleDensity(HtParamRecord& r, uint32_t d, uint32_t encMode);

// Item 768: 0 when absent or 1024; else ScaleDensity. 768 for table kind 0.
uint32_t ApplyDensity(LutSeparation& s);

// Clears the plane of ink code 10 in the ink table and the extra-gray values.
void ClearInkCode10(HtParamRecord& r);

// blackRamp from the ink table along its gray axis (or black axis): 0 or
// the interpolation's code.
uint32_t BuildBlackRamp(LutSeparation& s, InkGridSteps& inkGrid);

// The finishing steps in order; the first non-zero result.
uint32_t FinishLutChain(LutSeparation& s, InkGridSteps& inkGrid);

}  // namespace dithra
