#include <gtest/gtest.h>

#include <cmath>

#include "render/halftone/adjust/gamma_level.h"
#include "render/halftone/adjust/tone_curve.h"

namespace dithra {
namespace {

int PrimeFactorCount(int n) {
  int count = 0;
  for (int p = 2; n > 1; ++p) {
    while (n % p == 0) n /= p, ++count;
  }
  return count;
}

TEST(LogByFactors, SumsTheRoundedLogarithmsOfThePrimeFactors) {
  EXPECT_EQ(LogByFactors(1), 0);
  EXPECT_EQ(LogByFactors(2), 3466);
  EXPECT_EQ(LogByFactors(3), 5493);
  EXPECT_EQ(LogByFactors(509), 31162);
  EXPECT_EQ(LogByFactors(510), 3466 + 5493 + 8047 + 14166);  // 2 x 3 x 5 x 17
  // Each factor's logarithm is rounded on its own: within half a unit each.
  for (int n = 2; n <= 511; ++n) {
    SCOPED_TRACE(n);
    EXPECT_LE(std::fabs(LogByFactors(n) - 5000.0 * std::log(n)), 0.5 * PrimeFactorCount(n));
  }
  EXPECT_EQ(LogByFactors(0), -1);
  EXPECT_EQ(LogByFactors(512), -1);
}

TEST(GammaLevel, FollowsThePowerCurveInHalfSteps) {
  for (int v = 0; v <= 255; ++v) EXPECT_EQ(GammaLevel(v, 100), v) << v;
  EXPECT_EQ(GammaLevel(128, 120), 112);
  for (int r : {45, 68, 80, 120, 147, 200, 300}) {
    for (int v = 0; v <= 255; ++v) {
      SCOPED_TRACE(r);
      const double expected = 255.0 * std::pow(v / 255.0, r / 100.0);
      EXPECT_NEAR(GammaLevel(v, r), expected, 1.0) << v;
    }
  }
}

TEST(ToneCurve, BrightnessFiftyWorkedValues) {
  int32_t t[256];
  BuildToneCurve(50, 0, t);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[63], 126);
  EXPECT_EQ(t[64], 129);
  EXPECT_EQ(t[255], 255);  // 256 before the clamp
}

TEST(ToneCurve, EachSliderAloneGivesARisingCurve) {
  for (int v = -50; v <= 50; ++v) {
    for (bool brightness : {true, false}) {
      int32_t t[256];
      BuildToneCurve(brightness ? v : 0, brightness ? 0 : v, t);
      for (int i = 1; i < 256; ++i) ASSERT_GE(t[i], t[i - 1]) << v << " " << brightness << " at " << i;
    }
  }
}

// The second slider picks its pieces by index over a curve the first has
// already shaped, so a pair need not rise everywhere; but the cubes are
// formed wide enough that no value wraps around.
TEST(ToneCurve, SliderPairsStayInRangeWithoutWrapping) {
  for (int b = -50; b <= 50; b += 5) {
    for (int s = -50; s <= 50; s += 5) {
      int32_t t[256];
      BuildToneCurve(b, s, t);
      for (int i = 0; i < 256; ++i) {
        ASSERT_GE(t[i], 0) << b << " " << s;
        ASSERT_LE(t[i], 255) << b << " " << s;
      }
    }
  }
  // Brightness 50 puts level 95 at 181; contrast 50 then takes the lower
  // cube of 181 x 474 = 2810697234 (past 32 bits) / 6553600 = 428 -> 255.
  int32_t t[256];
  BuildToneCurve(50, 50, t);
  EXPECT_EQ(t[95], 255);
}

// Contrast below 0 scales every level about mid-grey by (s + 100) / 100:
// T = ((T - 128)(s + 100) + 12800) / 100.
TEST(ToneCurve, NegativeContrastWorkedValues) {
  struct Row {
    int32_t contrast;
    int level;
    int32_t expected;
  } rows[] = {
      {-50, 128, 128},  // 12800 / 100: mid-grey stays
      {-50, 0, 64},     // (-6400 + 12800) / 100
      {-50, 255, 191},  // (6350 + 12800) / 100
      {-1, 0, 1},       // (-12672 + 12800) / 100
      {-1, 255, 253},   // (12573 + 12800) / 100
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "contrast " << r.contrast << " level " << r.level);
    int32_t t[256];
    BuildToneCurve(0, r.contrast, t);
    EXPECT_EQ(t[r.level], r.expected);
  }
}

// Entries 1 to 253 each take the mean of their neighbours, left to right,
// so each step sees the entry before it already smoothed; 0, 254 and 255 stay.
TEST(ToneCurve, SmoothingRunsFromEntryOneToEntry253) {
  uint32_t c[256] = {};
  c[0] = 90;
  c[254] = 90;
  c[255] = 255;
  uint32_t expected[256] = {};
  expected[0] = 90;
  expected[1] = 30;  // (90 + 0 + 0) / 3
  expected[2] = 10;  // (30 + 0 + 0) / 3
  expected[3] = 3;
  expected[4] = 1;
  expected[253] = 30;  // (0 + 0 + 90) / 3
  expected[254] = 90;
  expected[255] = 255;
  SmoothCurve(c);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(c[i], expected[i]) << i;
}

TEST(ToneCurve, SmoothingKeepsTheIdentity) {
  uint32_t c[256];
  for (uint32_t i = 0; i < 256; ++i) c[i] = i;
  SmoothCurve(c);
  for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(c[i], i);
}

}  // namespace
}  // namespace dithra
