// The one-bit error-diffusion kernel on hand-made level arrays: the regime
// boundaries, the idle drop, the noise it takes, full blocks, conservation
// of the dot amount, density, and how far its error spreads.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdlib>
#include <set>

#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/engine1/kernels/one_bit/one_bit_line.h"
#include "render/halftone/levels/level_curve.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::KernelHarness;

constexpr int32_t kOne = 4080;

// One plane of a band of `width` columns from column 0 (one flag-1 zone),
// level arrays filled by the test; dot levels are value 2 = the ink byte x
// 16, so byte 255 is one dot and byte v lies at 16 v.
class DiffusionRig {
 public:
  explicit DiffusionRig(int32_t width) : h_(static_cast<uint32_t>(width), 4, 1), width_(width) {
    HtEngine1Work& w = h_.work();
    BuildLevelCurve(2, 1, w.thresholds);
    BuildOneBitTables(&tables_);
    window_.zone[2] = {0, width, width, 1};
    w.window.zone[2] = window_.zone[2];
    w.band.width = static_cast<uint32_t>(width);
    w.band.bitOffset = 0;
    out_[0].assign(width / 8 + 8, 0);
    out_[1].assign(width / 8 + 8, 0);
  }
  HtEngine1Work& work() { return h_.work(); }
  int32_t* errors() { return h_.work().errorLine[1]; }
  // Flat pairs of byte v.
  void Flat(int32_t pair, uint32_t v) {
    work().levelArrays[0][pair] = v;
    work().detailBitmap[pair / 32] &= ~(1u << (pair % 32));
  }
  // A detail pair of four bytes (p0, p1, p2, p3).
  void Detail(int32_t pair, uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3) {
    work().levelArrays[0][pair] = b0 << 24 | b1 << 16 | b2 << 8 | b3;
    work().detailBitmap[pair / 32] |= 1u << (pair % 32);
  }
  // Levels straight in the table: entry 2v of byte v gets level `level`.
  void SetLevel(uint32_t v, uint32_t level) {
    for (int32_t s = 0; s < kDotLevelSets; ++s) {
      work().dotLevels[kPlaneLevelTable[0]].set[s][2 * v].value[2] = level;
    }
  }
  void Run() {
    std::fill(out_[0].begin(), out_[0].end(), 0);
    std::fill(out_[1].begin(), out_[1].end(), 0);
    OneBitLineArgs a{};
    a.work = &work();
    a.window = &window_;
    a.table = &work().dotLevels[kPlaneLevelTable[0]];
    a.bandSet = 1;
    a.levels = work().levelArrays[0];
    a.detail = work().detailBitmap;
    a.out[0] = out_[0].data();
    a.out[1] = out_[1].data();
    a.errors = errors();
    a.tables = &tables_;
    Ht1Line1BitDiffusion(a);
  }
  bool Dot(int32_t line, int32_t column) const {
    return (out_[line][column / 8] >> (7 - column % 8)) & 1;
  }
  int32_t Dots() const {
    int32_t n = 0;
    for (int32_t l = 0; l < 2; ++l) {
      for (int32_t x = 0; x < width_; ++x) n += Dot(l, x);
    }
    return n;
  }
  // The error-line entries from column `from` to `to` (inclusive) that are not 0.
  std::set<int32_t> Touched(int32_t from, int32_t to) {
    std::set<int32_t> t;
    for (int32_t x = from; x <= to; ++x) {
      if (errors()[x] != 0) t.insert(x);
    }
    return t;
  }
  KernelHarness& harness() { return h_; }

 private:
  KernelHarness h_;
  int32_t width_;
  OneBitTables tables_;
  LineWindow window_{};
  std::vector<uint8_t> out_[2];
};

TEST(OneBitDiffusion, RegimeBoundaryPairs) {
  using R = OneBitRegime;
  const struct {
    int32_t sum;
    R regime;
  } rows[] = {{0, R::kEmpty},           {1, R::kLight},          {575, R::kLight},
              {576, R::kLightGuarded},  {832, R::kLightGuarded}, {833, R::kPixelLow},
              {2560, R::kPixelLow},     {2561, R::kPixelMiddle}, {3072, R::kPixelMiddle},
              {3073, R::kPixelHigh},    {6528, R::kPixelHigh},   {6529, R::kPixelBand},
              {11520, R::kPixelBand},   {11521, R::kPixelHigh},  {16319, R::kPixelHigh},
              {16320, R::kFull}};
  for (const auto& r : rows) EXPECT_EQ(OneBitRegimeOf(r.sum), r.regime) << r.sum;
}

// One block at column 16 from zero error, every threshold 0: which error-line
// entries each side of a boundary writes tells the regimes apart.
TEST(OneBitDiffusion, EachSideOfABoundaryLeavesItsOwnFootprint) {
  const struct {
    const char* name;
    uint32_t level[4];  // of p0..p3
    std::set<int32_t> touched;  // relative to the block's column
  } rows[] = {
      // Light, 129..320: one dot, shares from x - 7 to x + 8.
      {"320: light", {80, 80, 80, 80}, {-7, -5, -3, -1, 4, 6, 8}},
      // Light, 321..575: one dot, shares at x - 5, x - 3, x - 1 and x + 4.
      {"321: light", {81, 80, 80, 80}, {-5, -3, -1, 4}},
      {"575: light", {144, 144, 144, 143}, {-5, -3, -1, 4}},
      // Light guarded: x - 4, x - 2, x - 1 and x + 3.
      {"576: light guarded", {144, 144, 144, 144}, {-4, -2, -1, 3}},
      {"832: light guarded", {208, 208, 208, 208}, {-4, -2, -1, 3}},
      // Pixel low: x - 2, x - 1 and x + 3.
      {"833: pixel low", {209, 208, 208, 208}, {-2, -1, 3}},
      {"2560: pixel low", {640, 640, 640, 640}, {-2, -1, 3}},
      // Pixel middle and high: x - 1 only.
      {"2561: pixel middle", {641, 640, 640, 640}, {-1}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The block is the band's last; the blank blocks before it carry no error.
    DiffusionRig rig(18);
    for (uint32_t& t : rig.work().thresholds) t = 0;
    for (uint32_t i = 0; i < 4; ++i) rig.SetLevel(1 + i, r.level[i]);
    for (int32_t p = 0; p < 8; ++p) rig.Flat(p, 0);
    rig.Detail(8, 1, 2, 3, 4);
    rig.Run();
    // Columns 16 and 17 take the pending values at the band's end.
    std::set<int32_t> want;
    for (int32_t d : r.touched) {
      if (16 + d != 16 && 16 + d != 17) want.insert(16 + d);
    }
    std::set<int32_t> got = rig.Touched(-30, 47);
    got.erase(16);
    got.erase(17);
    EXPECT_EQ(got, want);
  }
}

// 3072 and 3073 leave the same footprint; the values tell pixel middle and
// pixel high apart (worked by hand: thresholds 0, no error, no history).
TEST(OneBitDiffusion, PixelMiddleAndPixelHighOnEachSideOf3072) {
  const struct {
    const char* name;
    uint32_t level0;
    bool dots[4];
    int32_t below;  // E[x - 1]
  } rows[] = {
      // u0 = 768 - 4080 = -3312; u1 = -1656 + 768 = -888; u2 = -828 - 222 + 768 = -282,
      // f = -141, g = -71; u3 = -414 - 111 - 141 + 768 = 102: dotted. E[x - 1] = -414 - 71.
      {"3072: pixel middle", 768, {true, false, false, true}, -485},
      // u0 = 769 - 4080 = -3311; u1 = -828 - 414 + 768 = -474; u2 = -828 - 414 - 119 + 768 = -593;
      // u3 = -828 - 119 - 149 - 19 + 768 = -347. E[x - 1] = -149 + 19.
      {"3073: pixel high", 769, {true, false, false, false}, -130},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    DiffusionRig rig(18);
    for (uint32_t& t : rig.work().thresholds) t = 0;
    rig.SetLevel(1, r.level0);
    rig.SetLevel(2, 768);
    for (int32_t p = 0; p < 8; ++p) rig.Flat(p, 0);
    rig.Detail(8, 1, 2, 2, 2);
    rig.Run();
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(rig.Dot(i >> 1, 16 + (i & 1)), r.dots[i]) << "pixel " << i;
    EXPECT_EQ(rig.Dots(), r.dots[0] + r.dots[1] + r.dots[2] + r.dots[3]);
    EXPECT_EQ(rig.errors()[15], r.below);
    EXPECT_EQ(rig.errors()[14], 0);
  }
}

// A pixel dotted in the block before raises its threshold by at least 192.
TEST(OneBitDiffusion, ADotAtThePositionBeforeRaisesTheThreshold) {
  for (bool before : {true, false}) {
    SCOPED_TRACE(before ? "p0 dotted in the block before" : "a blank block before");
    DiffusionRig rig(18);
    for (uint32_t& t : rig.work().thresholds) t = 0;
    rig.SetLevel(1, 769);
    rig.SetLevel(2, 768);
    rig.SetLevel(3, 300);
    rig.SetLevel(4, 1000);
    for (int32_t p = 0; p < 8; ++p) rig.Flat(p, 0);
    // The pixel-high block of the test above dots p0 and carries -163 on,
    // so the next p0 gathers 300 - 163 = 137: above 0, below any raise.
    if (before) rig.Detail(7, 1, 2, 2, 2);
    rig.Detail(8, 3, 4, 4, 4);
    rig.Run();
    EXPECT_EQ(rig.Dot(0, 14), before);
    EXPECT_EQ(rig.Dot(0, 16), !before);
  }
}

// The noise chunks as the kernel takes them: one generator word per call,
// 16 bits of it per refill, four bits a block.
struct NoiseModel {
  uint32_t x, n = 0;
  void Step() {
    n >>= 4;
    if (n == 0) {
      x = x * 17u - 1u;
      n = x >> 16;
    }
  }
};

TEST(OneBitDiffusion, BlankRunDropsItsErrorAfterSevenBlocksAndTakesNoNoise) {
  DiffusionRig rig(64);
  for (uint32_t& t : rig.work().thresholds) t = 0;
  rig.SetLevel(1, 16);  // byte 1: S = 64, a light block that always dots (noise adds at most 60)
  for (int32_t p = 0; p < 32; ++p) rig.Flat(p, 0);
  rig.Flat(12, 1);
  int32_t* e = rig.errors();
  e[0] = 800;
  e[1] = 800;
  RandomState before = rig.work().randomState;
  rig.Run();
  // Blocks 0..6 pass the error on; block 7 (column 14) and the later blank
  // blocks store 0 behind themselves.
  EXPECT_NE(e[0] | e[1] | e[2] | e[3], 0);
  for (int32_t x = 12; x < 24 - 11; ++x) EXPECT_EQ(e[x], 0) << x;
  // The light block at column 24 is the first to take noise: its dot sits at
  // pixel N AND 3 of the first chunk.
  NoiseModel noise{NextRandom(&before)};
  noise.Step();
  const uint32_t k = noise.n & 3;
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(rig.Dot(i >> 1, 24 + (i & 1)), i == k) << "pixel " << i;
  EXPECT_EQ(rig.Dots(), 1);
}

TEST(OneBitDiffusion, FlatByteWithLevelZeroStillTakesNoise) {
  // Byte 2 has level 0: regime empty, but the noise moves on. Find a count of
  // such blocks after which the dot would land elsewhere than without them.
  for (int32_t skipped = 1; skipped <= 4; ++skipped) {
    SCOPED_TRACE(skipped);
    DiffusionRig rig(64);
    for (uint32_t& t : rig.work().thresholds) t = 0;
    rig.SetLevel(1, 16);
    rig.SetLevel(2, 0);
    for (int32_t p = 0; p < 32; ++p) rig.Flat(p, 0);
    for (int32_t p = 0; p < skipped; ++p) rig.Flat(p, 2);
    rig.Flat(skipped, 1);
    RandomState before = rig.work().randomState;
    rig.Run();
    NoiseModel noise{NextRandom(&before)};
    for (int32_t i = 0; i <= skipped; ++i) noise.Step();
    const uint32_t k = noise.n & 3;
    const int32_t x = 2 * skipped;
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(rig.Dot(i >> 1, x + (i & 1)), i == k) << "pixel " << i;
  }
}

TEST(OneBitDiffusion, FullBlockGivesFourDotsAndPassesOnlyTheIncomingError) {
  DiffusionRig rig(16);
  rig.SetLevel(255, kOne);
  for (int32_t p = 0; p < 8; ++p) rig.Flat(p, 0);
  rig.Flat(2, 255);
  rig.Detail(3, 255, 255, 255, 255);
  rig.Run();
  for (int32_t x = 4; x < 8; ++x) {
    EXPECT_TRUE(rig.Dot(0, x)) << x;
    EXPECT_TRUE(rig.Dot(1, x)) << x;
  }
  EXPECT_EQ(rig.Dots(), 8);
  // Nothing came in, so nothing goes down.
  EXPECT_EQ(rig.Touched(-30, 40).size(), 0u);
}

// A flat patch of level l over `bands` line pairs: the dots and the error left.
struct PatchResult {
  int32_t dots;
  int64_t levels;
  int64_t errorLeft;
};
PatchResult FlatPatch(uint32_t level, int32_t width, int32_t bands) {
  DiffusionRig rig(width);
  rig.SetLevel(200, level);
  for (int32_t p = 0; p < width / 2; ++p) rig.Flat(p, 200);
  PatchResult r{0, 0, 0};
  for (int32_t b = 0; b < bands; ++b) {
    rig.Run();
    r.dots += rig.Dots();
    r.levels += 4ll * level * (width / 2);
  }
  for (int32_t x = -kErrorLineMargin; x < width + kErrorLineMargin; ++x) r.errorLeft += std::abs(rig.errors()[x]);
  return r;
}

TEST(OneBitDiffusion, FlatPatchesConserveTheDotAmount) {
  constexpr int32_t kWidth = 96, kBands = 48;
  for (uint32_t level : {20u, 100u, 180u, 500u, 700u, 1000u, 2040u, 3000u, 3900u, 4080u}) {
    SCOPED_TRACE(level);
    const PatchResult r = FlatPatch(level, kWidth, kBands);
    // What the error line holds at the end, plus what each call drops at the
    // band's right end (its carries, under two dots) and the shifts' truncation.
    const int64_t slack = r.errorLeft + kBands * 2 * kOne;
    EXPECT_LE(std::llabs(int64_t{kOne} * r.dots - r.levels), slack)
        << r.dots << " dots for " << r.levels / kOne << " dots' worth";
  }
}

TEST(OneBitDiffusion, DensityRisesWithTheLevel) {
  int32_t last = -1;
  for (uint32_t level = 0; level <= 4080; level += 240) {
    SCOPED_TRACE(level);
    const PatchResult r = FlatPatch(level, 96, 24);
    EXPECT_GE(r.dots, last);
    last = r.dots;
  }
  EXPECT_EQ(last, 96 * 48);
}

TEST(OneBitDiffusion, LightestBlocksSpreadWithinElevenLeftAndSixteenRight) {
  constexpr int32_t kWidth = 64;
  constexpr int32_t kCanary = 0x5A5A5A5A;
  DiffusionRig rig(kWidth);
  for (uint32_t& t : rig.work().thresholds) t = 0;
  rig.SetLevel(1, 16);  // S = 64 in every block: the widest spread
  for (int32_t p = 0; p < kWidth / 2; ++p) rig.Flat(p, 1);
  int32_t* e = rig.errors();
  for (int32_t x = -kErrorLineMargin; x < kWidth + kErrorLineMargin; ++x) e[x] = x < -11 || x > kWidth + 14 ? kCanary : 0;
  rig.Run();
  for (int32_t x = -kErrorLineMargin; x < kWidth + kErrorLineMargin; ++x) {
    if (x < -11 || x > kWidth + 14) {
      EXPECT_EQ(e[x], kCanary) << x;
    }
  }
  // The first block always dots (64 lies above any threshold noise) and
  // reaches column -11.
  EXPECT_NE(e[-11], 0);
  // The neighbouring error lines are untouched.
  for (int32_t x = -kErrorLineMargin; x < kWidth + kErrorLineMargin; ++x) {
    ASSERT_EQ(rig.work().errorLine[0][x], 0) << x;
    ASSERT_EQ(rig.work().errorLine[2][x], 0) << x;
  }
}

// The ratio-2 drivers give the diffusion kernel the planes that mode 1
// selects and the matrix the others: those match the ratio-0 driver's bytes.
TEST(OneBitDiffusionBands, DiffusedPlanesFollowModeAndInkFlags) {
  const struct {
    const char* name;
    int32_t inks;
    std::vector<uint32_t> flags;  // by level table
    std::vector<int32_t> diffused;  // planes
  } rows[] = {
      {"four inks: planes 0 and 1", 4, {}, {0, 1}},
      {"eight inks, option 1: tables 0, 1, 2, 6", 8, {1, 1, 1, 0, 0, 0, 1, 0}, {3, 0, 1, 6}},
      {"eight inks: tables 1, 4, 5, 6", 8, {0, 1, 0, 0, 1, 1, 1, 0}, {0, 4, 5, 6}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<uint8_t> planes[2][kPlaneCount];
    for (int32_t run = 0; run < 2; ++run) {
      KernelHarness h(64, r.inks, 1);
      BuildLevelCurve(2, 1, h.work().thresholds);
      h.work().mode = 1;
      for (size_t t = 0; t < r.flags.size(); ++t) h.work().inkFlags[t] = r.flags[t];
      h.SetInkTable([](int l0, int l1, int l2) {
        dithra_test::Inks i;
        for (size_t k = 0; k < i.size(); ++k) i[k] = static_cast<uint8_t>((l0 * (k + 1) + l1 + l2 * k) / (k + 3));
        return i;
      });
      h.SetBand(2, 50, 2, 0, 1, [](int32_t line, int32_t column) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(column * 5), static_cast<uint8_t>(line * 90),
                                      static_cast<uint8_t>(200 - column), 0};
      });
      BandDriver driver = r.inks == 4 ? (run == 0 ? Ht1Band1BitMode0Ink4 : Ht1Band1BitMode2Ink4)
                                      : (run == 0 ? Ht1Band1BitMode0Ink8 : Ht1Band1BitMode2Ink8);
      ASSERT_EQ(driver(h.work()), kOk);
      EXPECT_TRUE(h.GuardsIntact());
      for (int32_t s = 0; s < r.inks; ++s) {
        planes[run][s] = h.Plane(s, 0);
        std::vector<uint8_t> l1 = h.Plane(s, 1);
        planes[run][s].insert(planes[run][s].end(), l1.begin(), l1.end());
      }
    }
    bool anyDiffers = false;
    for (int32_t s = 0; s < r.inks; ++s) {
      const bool diffused = std::find(r.diffused.begin(), r.diffused.end(), s) != r.diffused.end();
      if (diffused) {
        anyDiffers |= planes[0][s] != planes[1][s];
      } else {
        EXPECT_EQ(planes[0][s], planes[1][s]) << "plane " << s;
      }
    }
    EXPECT_TRUE(anyDiffers);
  }
}

}  // namespace
}  // namespace dithra
