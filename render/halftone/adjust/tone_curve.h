// The brightness and contrast tone curve of the colour adjustment, and the
// gamma correction added to it.
#pragma once

#include <cstdint>

namespace dithra {

// T[i] for i = 0..255 from brightness and contrast (each -50..50): cubic
// pieces that meet linear pieces at knees, chosen by the index i; each
// non-zero slider's result is clamped to 0..255.
void BuildToneCurve(int32_t brightness, int32_t contrast, int32_t curve[256]);

// D[i] = GammaLevel(i, gamma x 100 / dataGamma) - i when the two gammas
// differ, else 0. dataGamma must be positive.
void BuildGammaDeltas(uint32_t gamma, uint32_t dataGamma, int32_t deltas[256]);

// The three-tap smoothing of a colour curve, in place and left to right
// (each step sees the already smoothed entry before it); entries 0, 254 and
// 255 stay.
void SmoothCurve(uint32_t curve[256]);

}  // namespace dithra
