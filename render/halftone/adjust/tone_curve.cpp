/*
 * Builds 256-entry tables in buffers the caller owns. BuildToneCurve starts from the identity and
 * runs brightness, then contrast, over the same array, so contrast works on levels that brightness
 * has already shaped and clamped. BuildGammaDeltas yields signed offsets from GammaLevel, and
 * SmoothCurve evens out a finished curve in place.
 */
#include "render/halftone/adjust/tone_curve.h"

#include "common/numeric.h"
#include "render/halftone/adjust/gamma_level.h"

namespace dithra {
namespace {

// Removes both scales of a cubic piece: the percent in g and the 16 fraction bits in its factor.
constexpr int64_t kCubicScale = 100 * 65536;

// The cubic pieces are formed in 64 bits: with both sliders far from 0 the
// cube of an already shaped level times its factor passes 32 bits, and the
// curve must keep its shape there too.
int64_t Cube(int64_t t) { return t * t * t; }

// The factor c makes the cubic's slope at the knee equal the line's, g / 100. For b = 50, g is
// 200, the knee 64 and c 118; level 64 gives -127 + 256 = 129, just after 126 at level 63.
void ApplyBrightness(int32_t b, int32_t t[256]) {
  if (b > 0) {
    const int64_t g = 10000 / (100 - b);
    const int64_t knee = (300 - g) * 256 / (2 * g);
    const int64_t d = knee - 256;
    const int64_t c = (g * 65536) / (3 * d * d);
    for (int i = 0; i < 256; ++i) {
      t[i] = static_cast<int32_t>(i < knee ? t[i] * g / 100 : Cube(t[i] - 256) * c / kCubicScale + 256);
    }
  } else {
    const int64_t g = 10000 / (b + 100);
    const int64_t knee = (3 * g - 300) * 256 / (2 * g);
    const int64_t c = (g * 65536) / (3 * knee * knee);
    for (int i = 0; i < 256; ++i) {
      t[i] = static_cast<int32_t>(i < knee ? Cube(t[i]) * c / kCubicScale : ((t[i] - 256) * g + 25600) / 100);
    }
  }
  for (int i = 0; i < 256; ++i) t[i] = common::SaturateCast<uint8_t>(t[i]);
}

void ApplyContrast(int32_t s, int32_t t[256]) {
  if (s < 0) {
    // For levels 0 to 255 and s from -50 to -1 the sum stays positive, so the division rounds down
    // throughout.
    for (int i = 0; i < 256; ++i) t[i] = ((t[i] - 128) * (s + 100) + 12800) / 100;
  } else {
    // For s = 50 the line has slope 2 between k1 = 96 and k2 = 160, and both cubic factors are
    // 474.
    const int64_t g = 10000 / (100 - s);
    const int64_t k1 = (3 * g - 300) * 128 / (2 * g);
    const int64_t c1 = (g * 65536) / (3 * k1 * k1);
    const int64_t k2 = (g + 300) * 128 / (2 * g);
    const int64_t c2 = (g * 65536) / (3 * (k2 - 256) * (k2 - 256));
    for (int i = 0; i < 256; ++i) {
      if (i < k1) {
        t[i] = static_cast<int32_t>(Cube(t[i]) * c1 / kCubicScale);
      } else if (i >= k2) {
        t[i] = static_cast<int32_t>(Cube(t[i] - 256) * c2 / kCubicScale + 256);
      } else {
        t[i] = static_cast<int32_t>(((t[i] - 128) * g + 12800) / 100);
      }
    }
  }
  for (int i = 0; i < 256; ++i) t[i] = common::SaturateCast<uint8_t>(t[i]);
}

}  // namespace

void BuildToneCurve(int32_t brightness, int32_t contrast, int32_t curve[256]) {
  for (int i = 0; i < 256; ++i) curve[i] = i;
  // A slider at 0 must skip its step: g would be 100 and the knee 0, and the cubic factor would
  // divide by zero.
  if (brightness != 0) ApplyBrightness(brightness, curve);
  if (contrast != 0) ApplyContrast(contrast, curve);
}

void BuildGammaDeltas(uint32_t gamma, uint32_t dataGamma, int32_t deltas[256]) {
  if (gamma == dataGamma || dataGamma == 0) {
    for (int i = 0; i < 256; ++i) deltas[i] = 0;
    return;
  }
  // The product is formed in 64 bits so a large gamma cannot wrap. Gammas 120 and 100 give ratio
  // 120, which takes level 128 to 112, a delta of -16.
  const int32_t ratio = static_cast<int32_t>(uint64_t{gamma} * 100 / dataGamma);
  for (int i = 0; i < 256; ++i) deltas[i] = GammaLevel(i, ratio) - i;
}

void SmoothCurve(uint32_t curve[256]) {
  for (int j = 1; j <= 253; ++j) curve[j] = (curve[j - 1] + curve[j] + curve[j + 1]) / 3;
}

}  // namespace dithra
