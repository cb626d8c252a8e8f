// The two-bit error-diffusion kernels' own rules: noise only for blocks that
// are not blank, the idle drop, the Full block, the small stage's respect for
// medium and large dots, the regime boundaries each side, the history gates
// and the single-dot spreads of the four- and eight-ink kernels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "testing/harness/dithra/two_bit_line_rig.h"

namespace dithra {
namespace {

using dithra_test::TwoBitLineRig;

constexpr int32_t kHuge = 1 << 30;  // a threshold no block reaches

// The kernels' noise as the Part tells it: a generator word from the state,
// a 16-bit chunk consumed four bits per stage step.
struct NoiseModel {
  uint32_t n = 0;
  uint32_t x;
  explicit NoiseModel(RandomState s) : x(NextRandom(&s)) {}
  uint32_t Step(uint32_t m) {
    n >>= 4;
    if (n == 0) {
      x = x * m - 1u;
      n = x >> 16;
    }
    return n;
  }
};

// A state whose medium step number `step` (0 first; every earlier block
// steps medium then small) gives a chunk for which want(n) holds.
RandomState StateWhere(int32_t step, bool (*want)(uint32_t)) {
  for (uint32_t s = 1;; ++s) {
    const RandomState state{s, s * 7 + 1, s * 13 + 5, s * 31 + 9};
    NoiseModel m(state);
    uint32_t n = 0;
    for (int32_t i = 0; i <= step; ++i) {
      n = m.Step(17);
      if (i < step) m.Step(9);
    }
    if (want(n)) return state;
  }
}

struct DiffusionCase {
  const char* name;
  TwoBitLineKernel kernel;
  uint32_t ratioCode;
  int32_t idleBlocks;
};

const DiffusionCase kDiffusion[] = {
    {"Mode0Ink4", Ht1Line2BitMode0Ink4, 0, 5},
    {"Mode0Ink8", Ht1Line2BitMode0Ink8, 0, 5},
    {"Mode1", Ht1Line2BitMode1, 1, 4},
};

class TwoBitDiffusion : public testing::TestWithParam<DiffusionCase> {};

TEST_P(TwoBitDiffusion, BlankBlocksTakeNoNoiseAndZeroDetailBlocksDo) {
  const DiffusionCase& c = GetParam();
  // Isolated light blocks (every threshold 0: each sets its one dot at the
  // pixel the chunk names) between runs of blank blocks, one of which is a
  // detail block of four zero bytes.
  TwoBitLineRig rig(60, 0, 512, c.ratioCode);
  rig.SetThresholds(0);
  rig.SetEntry(5, 0, 96, 0);  // S = 384: a single dot
  std::vector<int32_t> lit;
  for (int32_t p = 0; p < 60; p += 11) {
    rig.Flat(p, 5);
    lit.push_back(p);
  }
  rig.Detail(5, 0, 0, 0, 0);
  NoiseModel model(rig.work().randomState);
  rig.Run(c.kernel);
  for (int32_t p : lit) {
    SCOPED_TRACE(p);
    if (p == 11) {
      model.Step(17);  // the zero detail block at pair 5 steps both stages
      model.Step(9);
    }
    const uint32_t k = model.Step(17) & 3;
    model.Step(9);
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(rig.Code(static_cast<int32_t>(i >> 1), 2 * p + static_cast<int32_t>(i & 1)), i == k ? 2 : 0) << i;
    }
  }
}

TEST_P(TwoBitDiffusion, AZeroDetailBlockStillComparesItsLargeLevels) {
  const DiffusionCase& c = GetParam();
  TwoBitLineRig rig(2, 0, 512, c.ratioCode);
  rig.harness().SetMatrix(4, 4, [](int32_t, int32_t) { return int16_t{-1}; });
  rig.Detail(0, 0, 0, 0, 0);
  rig.Flat(1, 0);
  rig.Run(c.kernel);
  for (int32_t l = 0; l < 2; ++l) {
    for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(rig.Code(l, j), j < 2 ? 3 : 0) << l << " " << j;
  }
}

TEST_P(TwoBitDiffusion, EmptyBlocksPassTheErrorOnUntilTheIdleDrop) {
  const DiffusionCase& c = GetParam();
  for (int32_t lit : {-1, 3}) {
    SCOPED_TRACE(lit);
    // All blank but (when lit >= 0) one block without dots that resets the count.
    TwoBitLineRig rig(16, 0, 512, c.ratioCode);
    rig.SetThresholds(kHuge);
    rig.SetEntry(6, 0, 400, 0);
    if (lit >= 0) rig.Flat(lit, 6);
    for (int32_t x = 0; x < 32; ++x) rig.mediumErrors()[x] = 800;
    rig.Run(c.kernel);
    const int32_t drop = (lit < 0 ? 0 : lit + 1) + c.idleBlocks;  // the first block that drops
    const int32_t* e = rig.mediumErrors();
    EXPECT_NE(e[2 * (drop - 1) - 1], 0) << "the last empty block before the drop passes its error";
    EXPECT_EQ(e[2 * drop - 2], 0);
    EXPECT_EQ(e[2 * drop - 1], 0);
    EXPECT_EQ(e[2 * drop + 1], 0) << "and so does every empty block after it";
  }
}

TEST_P(TwoBitDiffusion, AFullBlockDotsEveryPixelAndHandsOnOnlyTheIncomingError) {
  const DiffusionCase& c = GetParam();
  TwoBitLineRig rig(1, 0, 512, c.ratioCode);
  rig.SetEntry(9, 4080, 4080, 0);
  rig.Flat(0, 9);
  rig.mediumErrors()[0] = 400;
  rig.mediumErrors()[1] = 400;
  rig.Run(c.kernel);
  // Ratio code 0 puts no small dot where a medium one is; ratio code 1's
  // small stage sets its code on every pixel of a full block.
  const int32_t want = c.ratioCode == 0 ? 2 : 3;
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(rig.Code(i >> 1, i & 1), want) << i;
  const int32_t* e = rig.mediumErrors();
  EXPECT_EQ(e[-2], 0);
  EXPECT_EQ(e[-1], 200);  // a quarter of 800
  EXPECT_EQ(e[0], c.ratioCode == 0 ? 200 : 400);  // pendLeft: a quarter, or a half
  EXPECT_EQ(e[1], 0);
  for (int32_t x = -10; x < 12; ++x) EXPECT_EQ(rig.smallErrors()[x], 0) << x;
}

TEST_P(TwoBitDiffusion, EachStageConservesItsAmountsOnFlatPatches) {
  const DiffusionCase& c = GetParam();
  // One stage at a time (the other's amounts and the large levels 0): what
  // the stage's dots do not take stays in its error line, up to the
  // truncation of the shares (a few units a block) and the carries of the
  // last block, which the call drops (less than a dot).
  constexpr int32_t kPairs = 128;
  for (int32_t stage = 0; stage < 2; ++stage) {
    for (int32_t amount : {50, 130, 300, 700, 1100, 2000, 3000, 3900, 4080}) {
      SCOPED_TRACE(testing::Message() << (stage == 0 ? "medium " : "small ") << amount);
      TwoBitLineRig rig(kPairs, 0, 512, c.ratioCode);
      rig.SetEntry(3, stage == 1 ? amount : 0, stage == 0 ? amount : 0, 0);
      for (int32_t p = 0; p < kPairs; ++p) rig.Flat(p, 3);
      rig.Run(c.kernel);
      int64_t dots = 0;
      for (int32_t l = 0; l < 2; ++l) {
        for (int32_t j = 0; j < 2 * kPairs; ++j) dots += rig.Code(l, j) == (stage == 0 ? 2 : 1);
      }
      const std::vector<int32_t>& buffer = rig.harness().errorLineBuffer();
      const int32_t* line = rig.work().errorLine[stage];
      const int64_t lineLength = static_cast<int64_t>(buffer.size()) / kErrorLineCount;
      int64_t held = 0;
      for (int64_t x = -kErrorLineMargin; x < lineLength - kErrorLineMargin; ++x) held += line[x];
      const int64_t given = int64_t{4} * amount * kPairs;
      EXPECT_LE(std::llabs(given - 4080 * dots - held), 24 * kPairs + 4080) << dots << " dots, " << held << " held";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, TwoBitDiffusion, testing::ValuesIn(kDiffusion),
                         [](const testing::TestParamInfo<DiffusionCase>& i) { return std::string(i.param.name); });

// Random detail blocks, the same in two runs but for the small amounts.
std::vector<int32_t> CodesOf(TwoBitLineKernel kernel, bool withSmall) {
  TwoBitLineRig rig(200);
  std::mt19937 rnd(11);
  for (int32_t v = 1; v < 256; ++v) {
    const int32_t large = static_cast<int32_t>(rnd() % 2000);
    const int32_t medium = large + static_cast<int32_t>(rnd() % 1500);
    const int32_t small = medium + static_cast<int32_t>(rnd() % 1500);
    rig.SetEntry(v, withSmall ? small : 0, medium, large);
  }
  for (int32_t p = 0; p < 200; ++p) rig.Detail(p, rnd() & 255, rnd() & 255, rnd() & 255, rnd() & 255);
  rig.Run(kernel);
  std::vector<int32_t> codes;
  for (int32_t l = 0; l < 2; ++l) {
    for (int32_t j = 0; j < 400; ++j) codes.push_back(rig.Code(l, j));
  }
  return codes;
}

TEST(TwoBitMode0, TheSmallStageNeverChangesAMediumOrLargeDot) {
  for (TwoBitLineKernel kernel : {Ht1Line2BitMode0Ink4, Ht1Line2BitMode0Ink8}) {
    const std::vector<int32_t> without = CodesOf(kernel, false), with = CodesOf(kernel, true);
    int32_t smallDots = 0;
    for (size_t i = 0; i < with.size(); ++i) {
      if (without[i] >= 2) {
        EXPECT_EQ(with[i], without[i]) << i;
      } else {
        EXPECT_LE(with[i], 1) << i;
        smallDots += with[i];
      }
    }
    EXPECT_GT(smallDots, 50);
  }
}

// One block's footprint: both error lines around it and its four codes.
std::vector<int32_t> Footprint(TwoBitLineRig& rig) {
  std::vector<int32_t> f;
  for (int32_t x = -10; x <= 12; ++x) f.push_back(rig.mediumErrors()[x]);
  for (int32_t i = 0; i < 4; ++i) f.push_back(rig.Code(i >> 1, i & 1));
  return f;
}

// A lone block of medium sum s (small amounts 0), with every threshold t,
// from a state whose first medium chunk names a pixel other than p0.
std::vector<int32_t> RunLoneBlock(TwoBitLineRig& rig, const DiffusionCase& c, int32_t s, int32_t t) {
  rig.Reset();
  rig.work().randomState = StateWhere(0, [](uint32_t n) { return (n & 3) != 0; });
  rig.SetThresholds(t);
  for (int32_t i = 0; i < 4; ++i) rig.SetEntry(1 + i, 0, s / 4 + (i < s % 4 ? 1 : 0), 0);
  rig.Detail(0, 1, 2, 3, 4);
  rig.Run(c.kernel);
  return Footprint(rig);
}

int32_t Distance(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  int32_t d = 0;
  for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

// Without dots (threshold out of reach) and with every dot (threshold 0) a
// block one unit lighter or darker in the same regime leaves nearly the same
// footprint; across a boundary the footprint jumps.
void ExpectBoundary(const DiffusionCase& c, int32_t last) {
  SCOPED_TRACE(testing::Message() << c.name << " " << last << " | " << last + 1);
  TwoBitLineRig rig(1, 0, 512, c.ratioCode);
  int32_t across = 0;
  for (int32_t t : {kHuge, 0}) {
    const std::vector<int32_t> below = RunLoneBlock(rig, c, last - 1, t), at = RunLoneBlock(rig, c, last, t);
    EXPECT_LE(Distance(below, at), 4) << "threshold " << t;
    if (last + 2 <= 16320) {
      const std::vector<int32_t> next = RunLoneBlock(rig, c, last + 1, t), after = RunLoneBlock(rig, c, last + 2, t);
      EXPECT_LE(Distance(next, after), 4) << "threshold " << t;
    }
    across = std::max(across, Distance(at, RunLoneBlock(rig, c, last + 1, t)));
  }
  EXPECT_GT(across, 16);
}

TEST(TwoBitRegimes, BoundariesOfTheRatioZeroKernels) {
  for (const DiffusionCase& c : {kDiffusion[0], kDiffusion[1]}) {
    for (int32_t last : {384, 768, 1536, 3392, 16319}) ExpectBoundary(c, last);
  }
}

TEST(TwoBitRegimes, BoundariesOfTheRatioOneKernel) {
  for (int32_t last : {384, 832, 1280, 2048, 6528, 11520, 16319}) ExpectBoundary(kDiffusion[2], last);
}

// The two history regimes that only their gates tell apart: a block whose
// pixels were all dotted three blocks back (six blank blocks between drop
// every carried error), then two blocks without dots; the test block's p0
// lies above its threshold but below threshold plus bonus, so it is dotted
// only when its gate does not look three blocks back.
struct GateRun {
  bool p0Dotted;
};
// Carries of a block without dots in the ratio-0 dark regimes and the
// ratio-1 dark regime (no dot at p3), as the Part gives them.
void DarkCarries0(const int32_t a[4], int32_t* carry, int32_t* carryLow) {
  const int32_t u0 = a[0] + *carry;
  const int32_t u1 = (u0 >> 2) + (u0 >> 3) + a[1];
  const int32_t u2 = (u0 >> 2) + (u0 >> 3) + (u1 >> 2) + a[2] + *carryLow;
  const int32_t u3 = (u0 >> 2) + (u1 >> 2) + (u2 >> 2) + (u2 >> 5) + a[3];
  *carry = (u1 >> 2) + (u3 >> 3);
  *carryLow = (u1 >> 2) + (u3 >> 2);
}
void DarkCarries1(const int32_t a[4], int32_t* carry, int32_t* carryLow) {
  const int32_t u0 = a[0] + *carry;
  const int32_t u1 = a[1] + (u0 >> 2);
  const int32_t u2 = a[2] + (u0 >> 1) + (u1 >> 3) + *carryLow;
  const int32_t u3 = a[3] + (u1 >> 1) + (u2 >> 2) + (u0 >> 2);
  *carry = u1 >> 2;
  *carryLow = (u1 >> 3) + (u3 >> 3);
}

bool GatedP0Dotted(const DiffusionCase& c, int32_t s, RandomState state) {
  TwoBitLineRig rig(10, 0, 512, c.ratioCode);
  rig.work().randomState = state;
  rig.SetThresholds(kHuge);
  rig.work().thresholds[5000 >> 6] = static_cast<uint32_t>(-(1 << 20));  // every pixel dotted
  rig.SetEntry(1, 0, 1250, 0);  // S 5000
  rig.SetEntry(2, 0, 1000, 0);  // S 4000: no dots
  for (int32_t i = 0; i < 4; ++i) rig.SetEntry(3 + i, 0, s / 4 + (i < s % 4 ? 1 : 0), 0);
  rig.Flat(0, 1);
  rig.Flat(7, 2);
  rig.Flat(8, 2);
  rig.Detail(9, 3, 4, 5, 6);
  int32_t carry = 0, carryLow = 0;
  const int32_t a[4] = {1000, 1000, 1000, 1000};
  for (int32_t k = 0; k < 2; ++k) (c.ratioCode == 0 ? DarkCarries0 : DarkCarries1)(a, &carry, &carryLow);
  const int32_t u0 = s / 4 + (s % 4 > 0 ? 1 : 0) + carry;
  rig.work().thresholds[s >> 6] = static_cast<uint32_t>(u0 - 100);
  rig.Run(c.kernel);
  return rig.Code(0, 18) == 2;
}

TEST(TwoBitRegimes, RatioZeroDarkLooksThreeBlocksBackAndMidTwo) {
  const RandomState any{1, 2, 3, 4};
  for (const DiffusionCase& c : {kDiffusion[0], kDiffusion[1]}) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(GatedP0Dotted(c, 6528, any)) << "PerPixelDark";
    EXPECT_TRUE(GatedP0Dotted(c, 6529, any)) << "PerPixelMid";
    EXPECT_TRUE(GatedP0Dotted(c, 10240, any)) << "PerPixelMid";
    EXPECT_FALSE(GatedP0Dotted(c, 10241, any)) << "PerPixelDark";
  }
}

TEST(TwoBitRegimes, RatioOneDarkGatesByNoiseUpTo2688) {
  // The test block is the fourth that takes noise; its chunk opens the gate.
  const RandomState open = StateWhere(3, [](uint32_t n) { return (n & 12) != 0; });
  EXPECT_FALSE(GatedP0Dotted(kDiffusion[2], 2688, open)) << "three blocks back, noise open";
  EXPECT_TRUE(GatedP0Dotted(kDiffusion[2], 2689, open)) << "two blocks back";
  const RandomState shut = StateWhere(3, [](uint32_t n) { return (n & 12) == 0; });
  EXPECT_TRUE(GatedP0Dotted(kDiffusion[2], 2688, shut)) << "noise shut";
}

TEST(TwoBitMode0, ASingleDotAtP0SpreadsWiderInTheFourInkKernel) {
  struct Row {
    int32_t s;
    int32_t at7Ink4, at7Ink8;  // E[x - 7] gets e >> 4 when the spread is wide or widest
    int32_t at9Ink4, at9Ink8;  // E[x - 9] gets e >> 5 when it is widest
  };
  // e = s - 4080 (no error before the block).
  const Row rows[] = {{100, (100 - 4080) >> 4, (100 - 4080) >> 4, (100 - 4080) >> 5, 0},
                      {200, (200 - 4080) >> 4, 0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.s);
    for (bool eight : {false, true}) {
      TwoBitLineRig rig(1);
      rig.work().randomState = StateWhere(0, [](uint32_t n) { return (n & 3) == 0; });
      rig.SetThresholds(0);
      for (int32_t i = 0; i < 4; ++i) rig.SetEntry(1 + i, 0, r.s / 4 + (i < r.s % 4 ? 1 : 0), 0);
      rig.Detail(0, 1, 2, 3, 4);
      rig.Run(eight ? Ht1Line2BitMode0Ink8 : Ht1Line2BitMode0Ink4);
      EXPECT_EQ(rig.Code(0, 0), 2);
      EXPECT_EQ(rig.mediumErrors()[-7], eight ? r.at7Ink8 : r.at7Ink4) << eight;
      EXPECT_EQ(rig.mediumErrors()[-9], eight ? r.at9Ink8 : r.at9Ink4) << eight;
    }
  }
}

}  // namespace
}  // namespace dithra
