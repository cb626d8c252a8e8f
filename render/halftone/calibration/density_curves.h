// The density route's curves: the caller's values averaged into ranks per
// group, ink entry and dot size; then per ink the nominal and the corrected
// ink amount at every ink value, and the curve that finds, for each value,
// the position where the nominal amount reaches the corrected one.
#pragma once

#include <cstdint>

#include "render/halftone/calibration/calibration_chain.h"
#include "render/halftone/lut_records/ink_curve_set.h"

namespace dithra {

// ranks[g][e][d] from the values: 0, or 1 when the value count does not
// match the layout or (one-bit output) oneBitDotSize is not a dot size.
uint32_t AverageRanks(DensityCalibration& d);

// The ink amount at each ink value of ink `code`: the sum over its group's
// dot sizes of nominal level x amount x weight (weights[d] for d < 8). 0, or
// 1 when the set has no slot or group for the ink.
uint32_t SumDotAmounts(const double weights[kDotSizeCount], uint32_t code, InkCurveSet& set, double out[256]);

// One curve per CalibrationBlock entry whose ink is in the selection: 0, or
// 1 for a layout that does not cover the block, a negative rank, a missing
// entry or an ink the curve set does not know. Sets *calibrated to 1 on
// success when `calibrated` is not null.
uint32_t BuildDensityCurves(DensityCalibration& d, InkCurveSet& set, uint32_t* calibrated);

// When the selection names exactly one of the inks 12 and 13 and no curve
// was built for ink 0, that ink's last curve serves ink 0 as well: 0, or 1
// when there is no curve to copy or no room for one more.
uint32_t AddBlackAlias(DensityCalibration& d);

}  // namespace dithra
