// The tone ramp of the kind-7 separation: 256 positions in 0..1 within the
// unchanged ink-curve table, reshaped by a fixed chain of adjusters. Each
// adjuster returns 0 when its setting is 0 (nothing changed), else 1.
#pragma once

#include <cstdint>

namespace dithra {

constexpr int kRampSize = 256;

void FillUnitRamp(double ramp[kRampSize]);
int32_t AdjustLevel(int32_t v, double ramp[kRampSize]);
int32_t AdjustContrast(int32_t v, double ramp[kRampSize]);
// The contrast step for v < 0: one new ramp value.
double BlendTowardFlat(double x, int32_t v);
int32_t AdjustLowRange(int32_t v, double ramp[kRampSize]);
int32_t AdjustHighRange(int32_t v, double ramp[kRampSize]);
int32_t AdjustDensity(int32_t v, double ramp[kRampSize]);
int32_t ApplyRampScale(int32_t flag, double ramp[kRampSize]);
// 0 when gamma equals gammaBase (nothing changed), else 1.
int32_t ApplyToneGamma(int32_t gamma, int32_t gammaBase, double ramp[kRampSize]);

}  // namespace dithra
