// The mode-2 and mode-3 two-bit kernels' own rules, worked by hand on small
// bands: the white drop, full blocks, small dots on medium ones, the light
// block's single dot at the noise position, the four-ink light branch that
// adds to its cell, conservation over a long uniform span, and the plane
// choice of the eight-ink flag rows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_mode3_light.h"
#include "render/halftone/levels/level_curve.h"
#include "render/halftone/support/random_state.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/two_bit_line_rig.h"

namespace dithra {
namespace {

using dithra_test::TwoBitLineRig;

struct Mode23Case {
  const char* name;
  TwoBitLineKernel kernel;
  uint32_t ratioCode;
  int32_t idleBlocks;  // white blocks that still pass the error on
  bool smallOnMediumMakesLarge;
};

const Mode23Case kMode23[] = {
    {"Mode2Ink4", Ht1Line2BitMode2Ink4, 2, 7, false},
    {"Mode2Ink8", Ht1Line2BitMode2Ink8, 2, 7, false},
    {"Mode3", Ht1Line2BitMode3, 3, 12, true},
};

class Mode23Kernels : public testing::TestWithParam<Mode23Case> {};

TEST_P(Mode23Kernels, WhiteBlocksPassTheErrorOnThenDropIt) {
  const Mode23Case& c = GetParam();
  const int32_t pairs = c.idleBlocks + 4;
  TwoBitLineRig rig(pairs, 0, 128, c.ratioCode);
  for (int32_t x = -30; x < 2 * pairs + 30; ++x) rig.mediumErrors()[x] = rig.smallErrors()[x] = 500;
  rig.Run(c.kernel);
  for (int32_t* e : {rig.mediumErrors(), rig.smallErrors()}) {
    const int32_t last = 2 * (c.idleBlocks - 1);
    EXPECT_NE(e[last - 2], 0) << "the last white block that passes the error on";
    for (int32_t k = c.idleBlocks; k < pairs; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(e[2 * k - 2], 0);
      EXPECT_EQ(e[2 * k - 1], 0);
    }
    EXPECT_EQ(e[2 * pairs - 2], 0) << "nothing pending after the drop";
    EXPECT_EQ(e[2 * pairs - 1], 0);
  }
  for (int32_t l = 0; l < 2; ++l) {
    for (int32_t j = 0; j < rig.pixels(); ++j) EXPECT_EQ(rig.Code(l, j), 0);
  }
}

TEST_P(Mode23Kernels, AFullBlockTakesFourDotsAndPassesOnlyWhatItReceived) {
  const Mode23Case& c = GetParam();
  TwoBitLineRig rig(1, 8, 64, c.ratioCode);
  rig.SetEntry(9, 0, 4080, 0);
  rig.Flat(0, 9);
  int32_t* e = rig.mediumErrors();
  e[8] = 800;
  rig.Run(c.kernel);
  for (int32_t l = 0; l < 2; ++l) {
    for (int32_t j = 0; j < 2; ++j) EXPECT_EQ(rig.Code(l, j), 2);
  }
  if (c.ratioCode == 2) {
    // 3/8 below-left, 1/8 below (pending, stored at the band's end); the
    // next block's 3/8 and the last 1/8 leave with the band.
    EXPECT_EQ(e[6], 0);
    EXPECT_EQ(e[7], 300);
    EXPECT_EQ(e[8], 100);
    EXPECT_EQ(e[9], 0);
  } else {
    // 3/16 to c - 4, c - 2 and c + 4 (and to the next block), 1/8 below.
    EXPECT_EQ(e[4], 150);
    EXPECT_EQ(e[6], 150);
    EXPECT_EQ(e[7], 0);
    EXPECT_EQ(e[8], 100);
    EXPECT_EQ(e[9], 0);
    EXPECT_EQ(e[12], 150);
  }
  for (int32_t x = -30; x < 64 + 30; ++x) EXPECT_EQ(rig.smallErrors()[x], 0) << x;
}

TEST_P(Mode23Kernels, SmallDotsMeetMediumDots) {
  const Mode23Case& c = GetParam();
  TwoBitLineRig rig(4, 0, 64, c.ratioCode);
  rig.SetEntry(9, 4080, 4080, 0);
  for (int32_t p = 0; p < 4; ++p) rig.Flat(p, 9);
  rig.Run(c.kernel);
  for (int32_t l = 0; l < 2; ++l) {
    for (int32_t j = 0; j < 8; ++j) EXPECT_EQ(rig.Code(l, j), c.smallOnMediumMakesLarge ? 3 : 2) << l << " " << j;
  }
}

// The medium stage's noise of the first block: the kernel's generator word,
// stepped once by 17, upper half.
uint32_t FirstMediumNoise(RandomState s) {
  const uint32_t g = NextRandom(&s) * 17u - 1u;
  return g >> 16;
}

TEST_P(Mode23Kernels, ALightBlockTakesOneDotWhereTheNoiseSays) {
  const Mode23Case& c = GetParam();
  TwoBitLineRig rig(1, 4, 64, c.ratioCode);
  rig.SetEntry(9, 0, 100, 0);
  rig.Flat(0, 9);
  for (uint32_t seed = 1; seed <= 48; ++seed) {
    SCOPED_TRACE(seed);
    rig.work().randomState = {seed * 0x9E3779B9u, seed, ~seed, seed << 7};
    for (int32_t x = -30; x < 64 + 30; ++x) rig.mediumErrors()[x] = rig.smallErrors()[x] = 0;
    rig.mediumErrors()[4] = 8000;
    const uint32_t q = FirstMediumNoise(rig.work().randomState) & 3;
    rig.Run(c.kernel);
    for (uint32_t p = 0; p < 4; ++p) {
      EXPECT_EQ(rig.Code(static_cast<int32_t>(p >> 1), static_cast<int32_t>(p & 1)), p == q ? 2 : 0) << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, Mode23Kernels, testing::ValuesIn(kMode23),
                         [](const testing::TestParamInfo<Mode23Case>& i) { return std::string(i.param.name); });

// A random state whose first light block puts its dot on p0 (q = 0) or not.
RandomState StateWithFirstDotAt(bool p0) {
  for (uint32_t seed = 1;; ++seed) {
    const RandomState s{seed * 0x9E3779B9u, seed, ~seed, seed << 7};
    if (((FirstMediumNoise(s) & 3) == 0) == p0) return s;
  }
}

TEST(Mode2LightBlocks, OnlyTheFourInkDotAtP0AddsToTheCellBelowLeft) {
  // Sum 200 (129..320), incoming 8000: e = 8000 + 200 - 4080 = 4120,
  // e/16 = 257, e/8 = 515. The cell x - 1 holds 1000 beforehand.
  struct Row {
    const char* name;
    TwoBitLineKernel kernel;
    bool p0;
    int32_t cell;
  };
  const Row rows[] = {
      {"four inks, dot at p0: added", Ht1Line2BitMode2Ink4, true, 1000 + 257},
      {"four inks, dot elsewhere: replaced", Ht1Line2BitMode2Ink4, false, 515},
      {"eight inks, dot at p0: replaced", Ht1Line2BitMode2Ink8, true, 515},
      {"eight inks, dot elsewhere: replaced", Ht1Line2BitMode2Ink8, false, 515},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TwoBitLineRig rig(1, 12, 64, 2);
    rig.work().randomState = StateWithFirstDotAt(r.p0);
    rig.SetEntry(9, 0, 50, 0);
    rig.Flat(0, 9);
    rig.mediumErrors()[12] = 8000;
    rig.mediumErrors()[11] = 1000;
    rig.Run(r.kernel);
    EXPECT_EQ(rig.mediumErrors()[11], r.cell);
  }
}

TEST(Mode2LightBlocks, TheEightInkKernelSpreadsADotAtP0AsAnyOther) {
  // Sum 100 (65..128): the four-ink dot at p0 reaches x + 14 and x + 16.
  for (bool eight : {false, true}) {
    SCOPED_TRACE(eight);
    TwoBitLineRig rig(1, 20, 64, 2);
    rig.work().randomState = StateWithFirstDotAt(true);
    rig.SetEntry(9, 0, 25, 0);
    rig.Flat(0, 9);
    rig.mediumErrors()[20] = 8000;
    rig.Run(eight ? Ht1Line2BitMode2Ink8 : Ht1Line2BitMode2Ink4);
    const int32_t e16 = (8000 + 100 - 4080) >> 4;
    EXPECT_EQ(rig.mediumErrors()[34], eight ? 0 : e16);
    EXPECT_EQ(rig.mediumErrors()[36], eight ? 0 : e16);
    EXPECT_EQ(rig.Code(0, 0), 2);
  }
}

TEST(Mode23Conservation, AUniformSpanTurnsItsDemandIntoDots) {
  // 4096 blocks of one medium demand on 16 band rows in a row, no large or
  // small dots, error lines clear at first: demand = dots x 4080 + the error
  // left in the line for the next band, but for the shifts' rounding (under 1 per shifted share, so under
  // the row's count of shares per block) and the three carries the band's
  // end drops (each under two dots' worth), per row. The four-ink light
  // branch that adds to its cell (sums 129..320) and the mode-3 light rows
  // that keep 63/64 (449..640) are left out: they do not conserve.
  struct Row {
    const char* name;
    TwoBitLineKernel kernel;
    uint32_t ratioCode;
    int32_t b;
    int32_t shares;  // shifted shares per block, at most
  };
  const Row rows[] = {
      {"mode 2, 4 inks, light", Ht1Line2BitMode2Ink4, 2, 30, 16},
      {"mode 2, 4 inks, middle", Ht1Line2BitMode2Ink4, 2, 180, 32},
      {"mode 2, 4 inks, dense", Ht1Line2BitMode2Ink4, 2, 500, 32},
      {"mode 2, 4 inks, heavy", Ht1Line2BitMode2Ink4, 2, 700, 32},
      {"mode 2, 4 inks, dark", Ht1Line2BitMode2Ink4, 2, 2000, 32},
      {"mode 2, 8 inks, light", Ht1Line2BitMode2Ink8, 2, 50, 16},
      {"mode 2, 8 inks, middle", Ht1Line2BitMode2Ink8, 2, 200, 32},
      {"mode 2, 8 inks, dense", Ht1Line2BitMode2Ink8, 2, 600, 32},
      {"mode 2, 8 inks, dark", Ht1Line2BitMode2Ink8, 2, 3000, 32},
      {"mode 3, light", Ht1Line2BitMode3, 3, 25, 24},
      {"mode 3, light 257..320", Ht1Line2BitMode3, 3, 75, 24},
      {"mode 3, dense", Ht1Line2BitMode3, 3, 300, 48},
      {"mode 3, 1793..2880", Ht1Line2BitMode3, 3, 600, 48},
      {"mode 3, 5441..11520", Ht1Line2BitMode3, 3, 2000, 48},
      {"mode 3, dark", Ht1Line2BitMode3, 3, 3500, 48},
  };
  constexpr int32_t kBlocks = 4096;
  constexpr int32_t kRows = 16;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TwoBitLineRig rig(kBlocks, 0, 2 * kBlocks, r.ratioCode);
    rig.SetEntry(9, 0, r.b, 0);
    for (int32_t p = 0; p < kBlocks; ++p) rig.Flat(p, 9);
    int64_t dots = 0;
    for (int32_t row = 0; row < kRows; ++row) {
      rig.Run(r.kernel);
      for (int32_t l = 0; l < 2; ++l) {
        for (int32_t j = 0; j < rig.pixels(); ++j) dots += rig.Code(l, j) == 2;
      }
    }
    int64_t left = 0;
    for (int32_t x = -30; x < 2 * kBlocks + 30; ++x) left += rig.mediumErrors()[x];
    const int64_t demand = int64_t{4} * kBlocks * r.b * kRows;
    const int64_t residual = demand - dots * 4080 - left;
    EXPECT_LE(std::llabs(residual), (int64_t{r.shares} * kBlocks + 3 * 2 * 4080) * kRows)
        << "dots " << dots << ", left " << left;
    // Most of the demand has become dots by the last row.
    EXPECT_GT(dots * 4080, demand / 2);
  }
}

TEST(Mode2EightInkPlanes, TheFlagRowsChooseTheDiffusedPlanes) {
  // The engine's two rows, by ink slot; output plane j reads slot
  // (1, 2, 3, 0, 4, 5, 6, 7)[j]. A matrix plane never touches its error lines.
  struct Row {
    const char* name;
    uint32_t flags[8];
    bool diffused[8];
  };
  const Row rows[] = {
      {"row 0", {0, 1, 0, 0, 1, 1, 1, 0}, {true, false, false, false, true, true, true, false}},
      {"row 1", {1, 1, 1, 0, 0, 0, 1, 0}, {true, true, false, true, false, false, true, false}},
  };
  for (BandDriver driver : {Ht1Band2BitMode2Ink8, Ht1Band2BitMode3Ink8}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      dithra_test::KernelHarness h(128, 8, 2);
      HtEngine1Work& w = h.work();
      w.mode = 1;
      BuildLevelCurve(driver == Ht1Band2BitMode2Ink8 ? 2 : 3, 2, w.thresholds);
      h.SetInkTable(dithra_test::KernelHarness::GreyInks);
      h.SetDotLevels([](int32_t, int32_t v) { return std::array<uint32_t, 3>{16u * v, 12u * v, 4u * v}; });
      for (int32_t k = 0; k < 8; ++k) w.inkFlags[k] = r.flags[k];
      h.SetBand(0, 128, 2, 0, 0, [](int32_t, int32_t) { return std::array<uint8_t, 4>{128, 128, 128, 0}; });
      ASSERT_EQ(driver(w), kOk);
      for (int32_t j = 0; j < 8; ++j) {
        bool touched = false;
        for (int32_t x = -30; x < 128 + 30; ++x) touched |= w.errorLine[2 * j][x] != 0 || w.errorLine[2 * j + 1][x] != 0;
        EXPECT_EQ(touched, r.diffused[j]) << "plane " << j;
      }
    }
  }
}


TEST(Mode2ThresholdTable, TwoBitMode2InterpolatesItsFourteenPoints) {
  // The table the engine builds for halftone mode 2 with two-bit dots: the
  // straight lines through these points, each entry rounded half up.
  struct Point {
    int32_t level, value;
  };
  const Point points[] = {{0, 280},   {1, 320},   {2, 400},    {5, 732},    {8, 968},    {14, 680},   {23, 760},
                          {40, 880},  {41, 1120}, {48, 1120},  {49, 1160},  {102, 1360}, {180, 2200}, {255, 2560}};
  DiffusionThresholdTable table = {};
  BuildLevelCurve(2, 2, table);
  for (size_t p = 0; p + 1 < sizeof points / sizeof points[0]; ++p) {
    const Point a = points[p], b = points[p + 1];
    for (int32_t i = a.level; i <= b.level; ++i) {
      SCOPED_TRACE(i);
      // value = a + (b - a)(i - a.level) / (b.level - a.level), half up
      // (every value here is positive, so the division rounds down).
      const int32_t d = b.level - a.level;
      const int32_t want = (2 * (a.value * d + (b.value - a.value) * (i - a.level)) + d) / (2 * d);
      EXPECT_EQ(static_cast<int32_t>(table[i]), want);
    }
  }
}


TEST(Mode3LightShares, EachRowPassesOnTheWholeError) {
  // Every demand band, at both of its ends: the shares add up to d (the last
  // band to 63/64 of d), but for under one per shift (a row has at most 22
  // shares of at most two shifts each); the cells c - 2 .. c + 3 are left to
  // the state.
  const int32_t ends[] = {1, 64, 65, 128, 129, 192, 193, 256, 257, 320, 321, 448, 449, 640};
  for (int32_t s : ends) {
    SCOPED_TRACE(s);
    for (int32_t d = -20000; d <= 20000; d += 7) {
      LightBlockShares r;
      Mode3LightShares(s, d, &r);
      int64_t sum = int64_t{r.below} + r.pendA + r.pendB + r.pendC + r.carry1 + r.carry0;
      for (int32_t k = -LightBlockShares::kReach; k <= LightBlockShares::kReach + 1; ++k) {
        const int32_t v = r.cell[k + LightBlockShares::kReach];
        if (k >= -2 && k <= 3) {
          ASSERT_EQ(v, 0) << k;
        }
        sum += v;
      }
      const double whole = s >= 449 ? d * 63.0 / 64.0 : d;
      ASSERT_NEAR(static_cast<double>(sum), whole, 44.0) << "d " << d;
    }
  }
}

}  // namespace
}  // namespace dithra
