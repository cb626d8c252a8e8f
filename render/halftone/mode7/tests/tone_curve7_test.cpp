// The tone ramp and the reshaping of the ink curves: adjusters against the
// plain arithmetic of their definitions, the toning and the total-ink
// limit on small curve tables, and a fingerprint of every step that the
// native and the Windows builds must both give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "render/halftone/mode7/portable_asin.h"
#include "render/halftone/mode7/tone_curve7.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr ToneParams kNeutral{0, 0, 10, 0, 0, 0, 0, 0, 0};

// Eight inks in the plane order, 256 levels, ink k at level j = j * (k + 1) * 2.
std::unique_ptr<InkParamRecord> Curves(int32_t levels = 256) {
  auto r = std::make_unique<InkParamRecord>();
  *r = InkParamRecord{};
  const uint32_t codes[8] = {1, 4, 2, 5, 3, 0, 7, 11};
  std::memcpy(r->inkCodes, codes, sizeof codes);
  r->inkCount = 8;
  r->levelCount = levels;
  r->gammaBase = 10;
  r->fullScale = 65280;
  for (int32_t j = 0; j < levels; ++j) {
    for (int k = 0; k < 8; ++k) r->inkCurves[j * 8 + k] = static_cast<uint16_t>(j * (k + 1) * 2);
  }
  for (int c = 0; c < 3; ++c) {
    r->toning.ranges[c][0] = -75;
    r->toning.ranges[c][1] = 75;
  }
  r->toning.unitCode = 1;
  for (int s = 0; s < 8; ++s) {
    const int32_t x[4] = {-60, -20, 20, 60};
    std::memcpy(r->toning.abscissae[s], x, sizeof x);
  }
  return r;
}

TEST(ToneParams, CheckedInOrderAndInRange) {
  struct Case {
    const char* name;
    ToneParams p;
    uint32_t code;
  };
  const Case cases[] = {
      {"neutral", kNeutral, kOk},
      {"gamma 0", {0, 0, 0, 0, 0, 0, 0, 0, 0}, kBadArgument},
      {"(45, 60) on the circle", {45, 60, 10, 0, 0, 0, 0, 0, 0}, kOk},
      {"(54, 53) outside", {54, 53, 10, 0, 0, 0, 0, 0, 0}, kBadArgument},
      {"(65536, 0) would wrap to 0 in 32 bits", {65536, 0, 10, 0, 0, 0, 0, 0, 0}, kBadArgument},
      {"scale flag 2", {0, 0, 10, 0, 0, 0, 0, 0, 2}, kBadArgument},
      {"density +1", {0, 0, 10, 0, 0, 0, 0, 1, 0}, kBadArgument},
      {"density -50", {0, 0, 10, 0, 0, 0, 0, -50, 0}, kOk},
      {"density -51", {0, 0, 10, 0, 0, 0, 0, -51, 0}, kBadArgument},
      {"high range 26", {0, 0, 10, 0, 0, 0, 26, 0, 0}, kBadArgument},
      {"low range -26", {0, 0, 10, 0, 0, -26, 0, 0, 0}, kBadArgument},
      {"level 25", {0, 0, 10, 25, 0, 0, 0, 0, 0}, kOk},
      {"contrast -26", {0, 0, 10, 0, -26, 0, 0, 0, 0}, kBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckToneParams(&c.p), c.code);
  }
  EXPECT_EQ(CheckToneParams(nullptr), kBadArgument);
}

TEST(ToneRamp, AdjustersFollowTheirPolynomials) {
  double ramp[kRampSize];
  // AdjustLevel +10 at x = 0.2 (below the knee) and x = 0.8.
  FillUnitRamp(ramp);
  EXPECT_EQ(AdjustLevel(10, ramp), 1);
  for (int i : {51, 204}) {
    const double x = i / 255.0;
    const double p = x <= 0.502 ? ((0.3422 - 1.5101 * x) * x + 1.9059) * x
                                : ((1.3267 * x - 3.7487) * x + 3.6008) * x - 0.1787;
    EXPECT_DOUBLE_EQ(ramp[i], (p - x) * 10 / 25 + x) << i;
  }
  // AdjustDensity -50 moves all the way to its polynomial.
  FillUnitRamp(ramp);
  EXPECT_EQ(AdjustDensity(-50, ramp), 1);
  const double x = 100 / 255.0;
  EXPECT_DOUBLE_EQ(ramp[100], ((0.3291 - 0.0824 * x) * x + 0.0303) * x + 0.7232);
  // A zero setting does nothing and says so.
  FillUnitRamp(ramp);
  EXPECT_EQ(AdjustContrast(0, ramp), 0);
  EXPECT_EQ(AdjustLowRange(0, ramp), 0);
  EXPECT_EQ(AdjustHighRange(0, ramp), 0);
  EXPECT_EQ(ApplyRampScale(0, ramp), 0);
  EXPECT_EQ(ApplyToneGamma(7, 7, ramp), 0);
  EXPECT_EQ(ramp[77], 77 / 255.0);
  EXPECT_EQ(ApplyRampScale(1, ramp), 1);
  EXPECT_DOUBLE_EQ(ramp[255], 0.9608);
}

TEST(ToneRamp, LowAndHighRanges) {
  double ramp[kRampSize];
  FillUnitRamp(ramp);
  AdjustLowRange(25, ramp);
  const double T = 60 / 255.0;
  const double u = (30 / 255.0) / T;
  EXPECT_DOUBLE_EQ(ramp[30], (((0.9631 * u - 1.8606) * u + 1.8977) * u) * T);
  EXPECT_EQ(ramp[60], 60 / 255.0);  // the first entry at T is not changed

  // Only entry 255 above 192/255: nothing changes.
  for (int i = 0; i < kRampSize; ++i) ramp[i] = 0.5;
  ramp[255] = 1.0;
  EXPECT_EQ(AdjustHighRange(20, ramp), 1);
  EXPECT_EQ(ramp[255], 1.0);
  FillUnitRamp(ramp);
  AdjustHighRange(-20, ramp);
  const double h = (230 / 255.0 - 192 / 255.0) / (63 / 255.0);
  const double p = h <= 0.6349 ? ((0.9806 * h - 0.8906) * h + 0.8059) * h : ((16.601 - 6.2314 * h) * h - 12.807) * h + 3.4372;
  EXPECT_DOUBLE_EQ(ramp[230], ((p - h) * -20 / -25.0 + h) * (63 / 255.0) + 192 / 255.0);
}

TEST(ToneRamp, BlendTowardFlatAtItsEnds) {
  EXPECT_EQ(BlendTowardFlat(0, -25), 0);
  EXPECT_EQ(BlendTowardFlat(1, -25), 1);
  // In the middle: halfway to 0.5x + 0.251 at v = -12.5 is not possible, v = -25 is all the way.
  EXPECT_DOUBLE_EQ(BlendTowardFlat(0.5, -25), 0.5 * 0.5 + 0.251);
  const double x = 0.1;
  const double s = PortableAsin(1 - 5 * x) * 2 / 3.141592653589793;
  EXPECT_DOUBLE_EQ(BlendTowardFlat(x, -25), (0.5 * x + 0.251) * (1 - s * s));
}

TEST(PortableAsin, AgreesWithTheLibrary) {
  for (double z = -1; z <= 1; z += 1.0 / 64) EXPECT_NEAR(PortableAsin(z), std::asin(z), 4e-16) << z;
  EXPECT_EQ(PortableAsin(0.5), std::asin(0.5));
}

TEST(ToneCurve, NeutralSettingsLeaveTheCurvesAlone) {
  auto r = Curves();
  auto before = std::make_unique<InkParamRecord>(*r);
  double ramp[kRampSize];
  ASSERT_EQ(BuildToneCurve(kNeutral, ramp, *r), kOk);
  EXPECT_EQ(std::memcmp(r->inkCurves, before->inkCurves, sizeof r->inkCurves), 0);
}

TEST(ToneCurve, GammaTwiceTheBaseSquaresTheRamp) {
  auto r = Curves();
  double ramp[kRampSize];
  ToneParams p = kNeutral;
  p.gamma = 20;
  ASSERT_EQ(BuildToneCurve(p, ramp, *r), kOk);
  for (int j = 0; j < 256; ++j) {
    const double pos = (j / 255.0) * (j / 255.0) * 255;
    // Column 7 is linear (16 per level), so the interpolated value is 16 x position.
    EXPECT_NEAR(r->inkCurves[j * 8 + 7], std::trunc(16 * pos), 1) << j;
  }
}

TEST(ToneCurve, ShortTablesArePlacedByTheirOwnLevels) {
  auto r = Curves(5);  // levels 0..4
  double ramp[kRampSize];
  ToneParams p = kNeutral;
  p.gamma = 20;
  ASSERT_EQ(BuildToneCurve(p, ramp, *r), kOk);
  // Row 2 is level 0.5: squared 0.25, row position 1 of 4 -> column 0 value 2 x 1.
  EXPECT_EQ(r->inkCurves[2 * 8 + 0], 2);
  EXPECT_EQ(r->inkCurves[4 * 8 + 0], 8);
  EXPECT_EQ(r->inkCurves[5 * 8 + 0], 0);  // nothing is read or written past the table
}

TEST(Toning, WeightsOfThePointZero75) {
  double w[3];
  ToningWeights(0, 75, w);
  EXPECT_DOUBLE_EQ(w[0], -37.5);
  EXPECT_DOUBLE_EQ(w[1], -37.5);
  EXPECT_DOUBLE_EQ(w[2], 75);
}

TEST(Toning, FactorsScaleTheirColumns) {
  auto r = Curves();
  // Ordinates zero except code 3's: at w2 = 75 (max) the change is y0 = 50 hundredths.
  r->toning.ordinates[2][0] = 50;
  ToneParams p = kNeutral;
  p.toningB = 75;
  double ramp[kRampSize];
  ASSERT_EQ(BuildToneCurve(p, ramp, *r), kOk);
  EXPECT_EQ(r->inkCurves[100 * 8 + 4], static_cast<uint16_t>(100 * 5 * 2 * 1.5));  // code 3
  EXPECT_EQ(r->inkCurves[100 * 8 + 0], 100 * 2);                                    // code 1 unchanged
}

TEST(Toning, Refusals) {
  struct Case {
    const char* name;
    void (*edit)(InkParamRecord&);
    uint32_t code;
  };
  const Case cases[] = {
      {"unit code 0", [](InkParamRecord& r) { r.toning.unitCode = 0; }, kBadData},
      {"negative factor", [](InkParamRecord& r) { r.toning.ordinates[2][0] = -101; }, kBadData},
      {"factor exactly 0", [](InkParamRecord& r) { r.toning.ordinates[2][0] = -100; }, kOk},
      {"weight outside a narrowed range", [](InkParamRecord& r) { r.toning.ranges[2][1] = 70; }, kBadArgument},
      {"code 3 missing", [](InkParamRecord& r) { r.inkCodes[4] = 255; }, kBadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Curves();
    c.edit(*r);
    ToneParams p = kNeutral;
    p.toningB = 75;
    double ramp[kRampSize];
    EXPECT_EQ(BuildToneCurve(p, ramp, *r), c.code);
  }
}

TEST(Toning, EqualAbscissaeAroundTheWeightAreRefused) {
  // The point (0, -75) gives w2 = -75; code 3's abscissae all -75 make the
  // first segment (-75, -75) the one the weight falls in.
  auto r = Curves();
  const int32_t x[4] = {-75, -75, -75, -75};
  std::memcpy(r->toning.abscissae[2], x, sizeof x);
  ToneParams p = kNeutral;
  p.toningB = -75;
  double ramp[kRampSize];
  EXPECT_EQ(BuildToneCurve(p, ramp, *r), kBadData);
}

TEST(Toning, ProductsSaturateInsteadOfWrapping) {
  auto r = Curves();
  r->inkCurves[255 * 8 + 4] = 60000;
  r->toning.ordinates[2][0] = 50;  // factor 1.5 for code 3
  ToneParams p = kNeutral;
  p.toningB = 75;
  double ramp[kRampSize];
  ASSERT_EQ(BuildToneCurve(p, ramp, *r), kOk);
  EXPECT_EQ(r->inkCurves[255 * 8 + 4], 65535);
}

TEST(TotalInk, LimitCases) {
  // Two rows of eight inks; limit in curve units.
  struct Case {
    const char* name;
    uint16_t rows[2][8];
    int32_t limit;
    uint16_t expect[2][8];
  };
  const Case cases[] = {
      {"under the limit: unchanged", {{10, 10, 10, 10, 10, 10, 10, 10}, {0}}, 100,
       {{10, 10, 10, 10, 10, 10, 10, 10}, {0}}},
      // Columns: codes 1, 4, 2, 5, 3, 0, 7, 11. Worst row's code-4 value 0: codes 1 and 4 become 0 in every row.
      {"zero code-4 value in the worst row", {{70, 0, 70, 70, 70, 0, 0, 0}, {10, 10, 10, 10, 10, 10, 10, 10}}, 200,
       {{0, 0, 35, 35, 58, 0, 0, 0}, {0, 0, 5, 5, 8, 10, 10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Curves(2);
    std::memcpy(r->inkCurves, c.rows, sizeof c.rows);
    ASSERT_EQ(LimitTotalInk(*r, c.limit), kOk);
    for (int j = 0; j < 2; ++j) {
      for (int k = 0; k < 8; ++k) EXPECT_EQ(r->inkCurves[j * 8 + k], c.expect[j][k]) << j << "," << k;
    }
    int32_t worst = 0;
    for (int j = 0; j < 2; ++j) {
      int32_t sum = 0;
      for (int k = 0; k < 8; ++k) sum += r->inkCurves[j * 8 + k];
      worst = sum > worst ? sum : worst;
    }
    EXPECT_LE(worst, c.limit);
  }
}

TEST(TotalInk, EqualSumsTheEarlierRowDecides) {
  auto r = Curves(2);
  // Same sum 160; row 0 has code 4 at 40, row 1 at 80: factors come from row 0.
  const uint16_t rows[2][8] = {{40, 40, 40, 40, 0, 0, 0, 0}, {0, 80, 0, 80, 0, 0, 0, 0}};
  std::memcpy(r->inkCurves, rows, sizeof rows);
  auto other = Curves(2);
  const uint16_t swapped[2][8] = {{0, 80, 0, 80, 0, 0, 0, 0}, {40, 40, 40, 40, 0, 0, 0, 0}};
  std::memcpy(other->inkCurves, swapped, sizeof swapped);
  r->inkCodes[4] = 3;
  ASSERT_EQ(LimitTotalInk(*r, 146), kOk);
  ASSERT_EQ(LimitTotalInk(*other, 146), kOk);
  // First pass: excess 14; from row 0, f1 = 1 - (3/7) 14 / 40 = 0.85.
  EXPECT_NE(r->inkCurves[8 + 1], other->inkCurves[1]);
}

TEST(TotalInk, AMissingCodeIsRefusedOnlyWhenScalingIsNeeded) {
  auto r = Curves(2);
  r->inkCodes[1] = 255;  // no code 4
  const uint16_t rows[2][8] = {{10, 10, 10, 10, 10, 10, 10, 10}, {0}};
  std::memcpy(r->inkCurves, rows, sizeof rows);
  EXPECT_EQ(LimitTotalInk(*r, 100), kOk);
  EXPECT_EQ(LimitTotalInk(*r, 50), kBadData);
}

TEST(ToneCurve, WithoutALimitNothingIsStripped) {
  // No "inkd" section (0), or a negative limit that no curve could meet.
  for (int32_t limit : {0, -5}) {
    SCOPED_TRACE(limit);
    auto r = Curves();
    r->inkd[12] = limit;
    double ramp[kRampSize];
    ASSERT_EQ(BuildToneCurve(kNeutral, ramp, *r), kOk);
    EXPECT_EQ(r->inkCurves[255 * 8 + 0], 255 * 2);
  }
}

// FNV-1a over bytes.
uint64_t Fingerprint(const void* p, size_t n, uint64_t h = 1469598103934665603ull) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

// Every adjuster, the gamma, the toning and the limit at once. The value is
// the same in the native and the Windows test programs: a change of either
// build's arithmetic shows here.
TEST(ToneCurve, TheSameBitsInEveryBuild) {
  auto r = Curves();
  r->inkd[12] = 50;  // rows above level 177 exceed it
  r->toning.ordinates[0][3] = 7;
  r->toning.ordinates[1][4] = -9;
  r->toning.ordinates[2][0] = 12;
  const ToneParams p{-30, 40, 13, 7, -11, 9, -13, -17, 1};
  double ramp[kRampSize];
  ASSERT_EQ(BuildToneCurve(p, ramp, *r), kOk);
  uint64_t h = Fingerprint(ramp, sizeof ramp);
  h = Fingerprint(r->inkCurves, sizeof r->inkCurves, h);
  ToneParams q{0, 0, 10, 0, 21, -8, 14, 0, 0};
  auto s = Curves();
  ASSERT_EQ(BuildToneCurve(q, ramp, *s), kOk);
  h = Fingerprint(ramp, sizeof ramp, h);
  h = Fingerprint(s->inkCurves, sizeof s->inkCurves, h);
  EXPECT_EQ(h, 0x454e37d4d1d0ebc2ull) << std::hex << h;
}

}  // namespace
}  // namespace dithra
