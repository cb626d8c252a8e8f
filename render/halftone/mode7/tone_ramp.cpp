/*
 * Reshapes a ramp of 256 values that a later step uses as positions in a table. FillUnitRamp must
 * come first; after that each adjuster reads what the one before it left, so their order affects
 * the result. Most steps compute a target from a fitted polynomial and move the value part of the
 * way there, by the size of the setting.
 */
#include "render/halftone/mode7/tone_ramp.h"

#include "render/halftone/mode7/portable_asin.h"
#include "render/halftone/resample/portable_pow.h"

namespace dithra {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLowTop = 60.0 / 255.0;
constexpr double kHighStart = 192.0 / 255.0;
constexpr double kHighWidth = 63.0 / 255.0;

double Clamp01(double x) {
  if (x > 1) return 1;
  if (x < 0) return 0;
  return x;
}

// Moves x toward p by v/25 (v > 0) or -v/25 (v < 0) of the way.
double Toward(double p, double x, int32_t v, double full) {
  // The divisor takes the sign of v, so the fraction is positive either way: v = 10 or -10 with
  // full = 25 moves x by 0.4 of the distance to p.
  return (p - x) * v / (v > 0 ? full : -full) + x;
}

}  // namespace

void FillUnitRamp(double ramp[kRampSize]) {
  for (int i = 0; i < kRampSize; ++i) ramp[i] = i / 255.0;
}

int32_t AdjustLevel(int32_t v, double ramp[kRampSize]) {
  if (v == 0) return 0;
  for (int i = 0; i < kRampSize; ++i) {
    const double x = ramp[i];
    double p;
    if (v > 0) {
      // Two cubics join near 0.502, and those for negative v mirror these about p = x. At x = 1
      // the upper one gives 1.0001, hence the clamp.
      p = x <= 0.502 ? ((0.3422 - 1.5101 * x) * x + 1.9059) * x : ((1.3267 * x - 3.7487) * x + 3.6008) * x - 0.1787;
    } else {
      p = x <= 0.502 ? ((1.5101 * x - 0.3422) * x + 0.0941) * x : ((3.7487 - 1.3267 * x) * x - 1.6008) * x + 0.1787;
    }
    ramp[i] = Clamp01(Toward(p, x, v, 25));
  }
  return 1;
}

double BlendTowardFlat(double x, int32_t v) {
  double t;
  if (x < 1e-6) {
    t = 0;
  } else if (x > 0.999999) {
    t = 1;
  } else {
    t = 0.5 * x + 0.251;
  }
  double y = (t - x) * v / -25.0 + x;
  // Near the ends the value is eased toward 0 or 1. At x = 0.1 the arcsine term s is 1/3 and y is
  // multiplied by 8/9; at 0.2 s reaches 0, so the curve meets the untouched middle without a jump.
  if (x > 1e-6 && x < 0.2) {
    const double s = PortableAsin(1 - 5 * x) * 2 / kPi;
    y = y * (1 - s * s);
  } else if (x > 0.8 && x < 0.999999) {
    const double s = PortableAsin(5 * x - 4) * 2 / kPi;
    y = (1 - s * s) * y + s * s;
  }
  return Clamp01(y);
}

int32_t AdjustContrast(int32_t v, double ramp[kRampSize]) {
  if (v == 0) return 0;
  for (int i = 0; i < kRampSize; ++i) {
    const double x = ramp[i];
    if (v < 0) {
      ramp[i] = BlendTowardFlat(x, v);
      continue;
    }
    double p;
    if (x <= 0.5) {
      p = ((2.9941 * x + 0.3343) * x + 0.0833) * x;
    } else {
      const double u = 1 - x;
      p = (-2.9941 * u - 0.3343) * u * u + 0.0833 * x + 0.9167;
    }
    ramp[i] = Clamp01(Toward(p, x, v, 25));
  }
  return 1;
}

int32_t AdjustLowRange(int32_t v, double ramp[kRampSize]) {
  if (v == 0) return 0;
  int n = 0;
  while (n < kRampSize && ramp[n] < kLowTop) ++n;
  // Works on u, the position within the low range, and relies on a rising ramp. The clamp at 1
  // keeps these entries from passing kLowTop.
  for (int i = 0; i < n; ++i) {
    const double u = ramp[i] / kLowTop;
    const double p = v > 0 ? ((0.9631 * u - 1.8606) * u + 1.8977) * u : ((1.8544 - 0.9551 * u) * u + 0.1006) * u;
    ramp[i] = Clamp01(Toward(p, u, v, 25)) * kLowTop;
  }
  return 1;
}

int32_t AdjustHighRange(int32_t v, double ramp[kRampSize]) {
  if (v == 0) return 0;
  int n = 0;
  while (n < kRampSize - 1 && !(ramp[n] > kHighStart)) ++n;
  if (n == kRampSize - 1) return 1;  // entry 255 is not tested
  for (int i = n; i < kRampSize; ++i) {
    // The same for the part above kHighStart; on a unit ramp it begins at entry 193.
    const double u = (ramp[i] - kHighStart) / kHighWidth;
    double p;
    if (v > 0) {
      p = u <= 0.6349 ? ((0.9372 - 1.0175 * u) * u + 1.1909) * u : ((4.3528 * u - 11.956) * u + 11.02) * u - 2.4163;
    } else {
      p = u <= 0.6349 ? ((0.9806 * u - 0.8906) * u + 0.8059) * u : ((16.601 - 6.2314 * u) * u - 12.807) * u + 3.4372;
    }
    ramp[i] = Clamp01(Toward(p, u, v, 25)) * kHighWidth + kHighStart;
  }
  return 1;
}

int32_t AdjustDensity(int32_t v, double ramp[kRampSize]) {
  if (v == 0) return 0;
  for (int i = 0; i < kRampSize; ++i) {
    const double x = ramp[i];
    // At x = 0 the target is 0.7232, so this step lifts the start of the ramp: v = -25 moves 0 to
    // 0.3616.
    const double p = ((0.3291 - 0.0824 * x) * x + 0.0303) * x + 0.7232;
    ramp[i] = Clamp01(Toward(p, x, v, 50));
  }
  return 1;
}

int32_t ApplyRampScale(int32_t flag, double ramp[kRampSize]) {
  if (flag == 0) return 0;
  for (int i = 0; i < kRampSize; ++i) ramp[i] *= 0.9608;
  return 1;
}

int32_t ApplyToneGamma(int32_t gamma, int32_t gammaBase, double ramp[kRampSize]) {
  if (gamma == gammaBase) return 0;
  // gammaBase must not be 0, which BuildToneCurve ensures. A gamma of 180 over a base of 150 gives
  // 1.2, and an exponent above 1 lowers values between 0 and 1.
  const double exponent = static_cast<double>(gamma) / gammaBase;
  for (int i = 0; i < kRampSize; ++i) {
    if (ramp[i] > 1e-6) ramp[i] = Clamp01(PortablePow(ramp[i], exponent));
  }
  return 1;
}

}  // namespace dithra
