// The layout readers behind ReadInkCurves, one per block form. Each fills
// the set's counts, slots and groups and answers true, or false for any
// layout fault (the caller turns it into 768).
#pragma once

#include "render/halftone/support/block_fields.h"
#include "render/halftone/lut_records/ink_curve_set.h"

namespace dithra {

bool ReadHeaderlessCurves(InkCurveSet& set, const BlockFields& block);
bool ReadCurvesV0(InkCurveSet& set, const BlockFields& block);
bool ReadCurvesV2(InkCurveSet& set, const BlockFields& block);
bool ReadCurvesV3(InkCurveSet& set, const BlockFields& block);
bool ReadCurvesV4(InkCurveSet& set, const BlockFields& block);
bool ReadCurvesV5(InkCurveSet& set, const BlockFields& block);

}  // namespace dithra
