// The caller's tone settings applied to the kind-7 separation's ink
// curves: the tone ramp, the re-sampling of the curves through it, the
// toning by three factors and the total-ink limit.
#pragma once

#include <cstdint>

#include "render/halftone/api/halftone_library_api.h"
#include "render/halftone/mode7/ink_param_record.h"
#include "render/halftone/mode7/tone_ramp.h"

namespace dithra {

// 0, or 512 when a setting is outside its range.
uint32_t CheckToneParams(const ToneParams* params);

// The whole build, on the record's curves: 0, 512 (a toning weight outside
// the table's range) or 768 (bad toning data, a missing ink code).
uint32_t BuildToneCurve(const ToneParams& params, double ramp[kRampSize], InkParamRecord& record);

void RemapInkCurves(const double ramp[kRampSize], InkParamRecord& record);
void ToningWeights(int32_t toningA, int32_t toningB, double w[3]);
uint32_t ApplyToning(const double w[3], InkParamRecord& record);
// 0, or 768 when the segment a weight falls in has two equal abscissae.
uint32_t InterpolateToning(const ToningTable& table, const double w[3], double change[3]);
// 0, or 768 when a code the factors need is missing.
uint32_t ApplyToningFactors(InkParamRecord& record, const double factor[3]);
// 0, or 768 when the limit must scale a colour whose code is missing.
uint32_t LimitTotalInk(InkParamRecord& record, int32_t limit);

}  // namespace dithra
