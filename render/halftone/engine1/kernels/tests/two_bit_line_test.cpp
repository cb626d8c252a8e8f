// Two-bit line kernels called directly: what every kernel owes (density by
// the level values, conservation, word layout) as one suite over the four
// kernels, then each diffusion kernel's own rules.
#include <gtest/gtest.h>

#include <random>

#include "testing/harness/dithra/two_bit_line_rig.h"

namespace dithra {
namespace {

using dithra_test::TwoBitLineRig;

// One kernel under test. The ratio code goes to the rig in RunFlat and also decides which
// large-dot bound the ramp test applies.
struct KernelCase {
  const char* name;
  TwoBitLineKernel kernel;
  uint32_t ratioCode;
  bool diffusion;
};

const KernelCase kKernels[] = {
    {"Matrix", Ht1Line2BitMatrix, 0, false},
    {"Mode0Ink4", Ht1Line2BitMode0Ink4, 0, true},
    {"Mode0Ink8", Ht1Line2BitMode0Ink8, 0, true},
    {"Mode1", Ht1Line2BitMode1, 1, true},
    {"Mode2Ink4", Ht1Line2BitMode2Ink4, 2, true},
    {"Mode2Ink8", Ht1Line2BitMode2Ink8, 2, true},
    {"Mode3", Ht1Line2BitMode3, 3, true},
};

// Cells 0..4080 in steps of 16, each once in a 16 x 16 tile, scattered.
int16_t ScatteredCell(int32_t x, int32_t y) {
  // The first sum gives the high four bits of the cell's rank and the second the low four: x = 1,
  // y = 0 gives 7 * 16 + 5 = 117, so the cell is 1872.
  const int32_t i = ((x * 7 + y * 3) & 15) * 16 + ((x * 5 + y * 11) & 15);
  return static_cast<int16_t>(i * 16);
}

class TwoBitKernels : public testing::TestWithParam<KernelCase> {};

// The counts are cumulative: a pixel of code 3 adds to any, medium and large, one of code 2 to any
// and medium.
struct Counts {
  int64_t any = 0, medium = 0, large = 0, pixels = 0;
};

// Runs one flat tone over 128 pairs and tallies the codes of both lines after each call. Byte 7 is
// only the table index that SetEntry and Flat share; the three levels set the tone.
Counts RunFlat(const KernelCase& c, int32_t small, int32_t medium, int32_t large, int32_t calls) {
  TwoBitLineRig rig(128, 0, 512, c.ratioCode);
  rig.harness().SetMatrix(16, 16, ScatteredCell);
  rig.SetEntry(7, small, medium, large);
  for (int32_t p = 0; p < 128; ++p) rig.Flat(p, 7);
  Counts n;
  for (int32_t call = 0; call < calls; ++call) {
    rig.Run(c.kernel);
    for (int32_t l = 0; l < 2; ++l) {
      for (int32_t j = 0; j < rig.pixels(); ++j) {
        const int32_t code = rig.Code(l, j);
        n.any += code >= 1;
        n.medium += code >= 2;
        n.large += code == 3;
        ++n.pixels;
      }
    }
  }
  return n;
}

TEST_P(TwoBitKernels, EachDotSizeFollowsItsLevelAlongARamp) {
  const KernelCase& c = GetParam();
  struct Row {
    int32_t small, medium, large;
  };
  const Row rows[] = {{600, 400, 0},       {1200, 700, 200},    {2000, 1400, 600},  {2800, 2000, 1000},
                      {3600, 2600, 1400},  {4080, 3400, 2400},  {4080, 4080, 3200}, {4080, 4080, 4080}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.small << "/" << r.medium << "/" << r.large);
    const Counts n = RunFlat(c, r.small, r.medium, r.large, 16);
    const double px = static_cast<double>(n.pixels);
    // Ratio codes 1 and 3 put a small dot on a medium one wherever their
    // small stage is full: those pixels read 3.
    if ((c.ratioCode == 1 || c.ratioCode == 3) && r.small == 4080) {
      // Raised pixels can only add to the large count, so just the lower bound holds:
      // 4080/3400/2400 must reach 2400 / 4096 - 0.01, about 0.576.
      EXPECT_GE(n.large / px, r.large / 4096.0 - 0.01);
    } else {
      // The divisor is 4096 here but 4080 below. At level 4080 this expects 0.996, so a line full
      // of large dots still passes within the 0.01.
      EXPECT_NEAR(n.large / px, r.large / 4096.0, 0.01);
    }
    EXPECT_NEAR(n.medium / px, r.medium / 4080.0, 0.02);
    EXPECT_NEAR(n.any / px, r.small / 4080.0, 0.02);
  }
}

// Any, medium and large added together give the sum of the pixel codes, so a pixel weighs 0 to 3.
// The comparison has no tolerance: even one step lost between neighbouring tones fails. Starting
// from -1 lets the blank first tone pass.
TEST_P(TwoBitKernels, DensityNeverFallsAlongARamp) {
  const KernelCase& c = GetParam();
  int64_t before = -1;
  for (int32_t v = 0; v <= 255; v += 15) {
    SCOPED_TRACE(v);
    const Counts n = RunFlat(c, 16 * v, 12 * v, 6 * v, 4);
    const int64_t density = n.any + n.medium + n.large;
    EXPECT_GE(density, before);
    before = density;
  }
}

TEST_P(TwoBitKernels, WholeWordsThenTheLastBytesAndNothingPast) {
  const KernelCase& c = GetParam();
  // 13 pairs: 26 pixels, the last word holds 10 of them: three bytes.
  TwoBitLineRig rig(13);
  rig.harness().SetMatrix(16, 16, ScatteredCell);
  rig.SetEntry(9, 4080, 4080, 4095);
  for (int32_t p = 0; p < 13; ++p) rig.Flat(p, 9);
  rig.Run(c.kernel);
  for (int32_t l = 0; l < 2; ++l) {
    for (int32_t j = 0; j < 26; ++j) EXPECT_EQ(rig.Code(l, j), 3) << l << " " << j;
    // Byte 6 holds pixels 24 and 25 in its upper four bits, so the lower four lie past the band.
    EXPECT_EQ(rig.line(l)[6] & 0x0F, 0) << "positions after the band are 0";
  }
  EXPECT_TRUE(rig.GuardsIntact());
}

TEST_P(TwoBitKernels, AOneLineBandLeavesLineZero) {
  const KernelCase& c = GetParam();
  std::mt19937 rnd(5);
  auto fill = [&](TwoBitLineRig& rig) {
    for (int32_t v = 1; v < 256; ++v) rig.SetEntry(v, 16 * v, 10 * v, 5 * v);
    for (int32_t p = 0; p < 40; ++p) rig.Detail(p, rnd() & 255, rnd() & 255, rnd() & 255, rnd() & 255);
  };
  TwoBitLineRig two(40), one(40);
  // Drawn once and used to reseed before each of the last two fills, so that both rigs get the
  // same detail bytes.
  const uint32_t seed = rnd();
  fill(two);
  rnd.seed(seed);
  fill(one);
  rnd.seed(seed);
  fill(two);
  two.Run(c.kernel);
  one.Run(c.kernel, 0, 0, 0, true);
  EXPECT_EQ(one.line(0), two.line(0));
}

// Four positions of two bits make one lead-in byte, and six pairs add twelve positions, which
// completes a 16-pixel word. The two lead-in bytes are complements, so swapped lines would show.
TEST_P(TwoBitKernels, StartPositionFourKeepsTheLeadInBitsAndStoresAfterSixBlocks) {
  const KernelCase& c = GetParam();
  TwoBitLineRig rig(6);
  for (int32_t p = 0; p < 6; ++p) rig.Flat(p, 0);
  rig.Run(c.kernel, 0x9C, 0x63, 4);
  // Six blank blocks fill positions 4..15: the first word is stored whole.
  EXPECT_EQ(rig.line(0)[0], 0x9C);
  EXPECT_EQ(rig.line(1)[0], 0x63);
  for (int32_t l = 0; l < 2; ++l) {
    for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(rig.line(l)[i], 0) << l << " " << i;
  }
}

TEST_P(TwoBitKernels, AFlatByteZeroGetsNoDotWhateverTheCells) {
  const KernelCase& c = GetParam();
  TwoBitLineRig rig(16);
  // Every cell lies below the level 100, so a plain comparison would place dots everywhere; blank
  // output shows that byte 0 is handled apart from its table entry.
  rig.harness().SetMatrix(4, 4, [](int32_t, int32_t) { return int16_t{-100}; });
  rig.SetEntry(0, 100, 100, 100);
  rig.Run(c.kernel);
  for (int32_t l = 0; l < 2; ++l) {
    for (int32_t j = 0; j < 32; ++j) EXPECT_EQ(rig.Code(l, j), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(All, TwoBitKernels, testing::ValuesIn(kKernels),
                         [](const testing::TestParamInfo<KernelCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace dithra
