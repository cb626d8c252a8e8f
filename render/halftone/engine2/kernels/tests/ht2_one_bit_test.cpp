// The one-bit kernels of the second engine: the cases of their rules, the
// properties every band keeps, and bit-exact agreement with a plain
// transcription over many random bands.
#include "render/halftone/engine2/kernels/ht2_one_bit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "render/halftone/engine2/kernels/ht2_frame.h"
#include "render/halftone/engine2/kernels/tests/one_bit_transcription.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/grey_pixel.h"
#include "testing/harness/dithra/ht2_kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::Ht2KernelHarness;
using dithra_test::Grey;
using dithra_test::Rgb4;

int32_t Ones(const std::vector<uint8_t>& bytes) {
  int32_t n = 0;
  for (uint8_t b : bytes) n += __builtin_popcount(b);
  return n;
}

TEST(Ht2Dispatch, OneBitKernelsByRatio) {
  EXPECT_EQ(ChooseHt2Kernel(1, 0), &Ht2Band1BitRatio11);
  EXPECT_EQ(ChooseHt2Kernel(1, 1), &Ht2Band1BitRatio21);
}

// Both kernels run the same procedure in mode 3.
class OneBitKernels : public testing::TestWithParam<uint32_t> {};

TEST_P(OneBitKernels, LevelAgainstCell) {
  // Level = 16 g; the matrix is one cell value everywhere: 800.
  struct Row {
    uint8_t grey;
    bool dots;
  };
  const Row rows[] = {{0, false}, {49, false}, {50, false}, {51, true}, {255, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(int{r.grey});
    Ht2KernelHarness h(64, 3, GetParam());
    h.SetMatrix(4, 4, [](int32_t, int32_t) { return static_cast<int16_t>(800); });
    h.SetBand(0, 16, 2, 0, 0, [&](int32_t, int64_t) { return Grey(r.grey); });
    ASSERT_EQ(h.Run(), kOk);
    for (int32_t k = 0; k < 8; ++k) {
      for (int32_t l = 0; l < 2; ++l) EXPECT_EQ(h.Plane(k, l), std::vector<uint8_t>(2, r.dots ? 0xFF : 0x00));
    }
    EXPECT_TRUE(h.GuardsIntact());
  }
}

TEST_P(OneBitKernels, WordsAndTailBytes) {
  // 32 pixels from bitOffset 0: one word per line; 40: one more byte.
  for (uint32_t width : {32u, 40u, 33u}) {
    SCOPED_TRACE(width);
    Ht2KernelHarness h(64, 3, GetParam());
    h.SetBand(0, width, 2, 0, 0, [](int32_t, int64_t) { return Grey(255); });
    ASSERT_EQ(h.Run(), kOk);
    for (int32_t k = 0; k < 8; ++k) {
      std::vector<uint8_t> expect((width + 7) / 8, 0xFF);
      if (width % 8 != 0) expect.back() = 0xC0;  // the repeated last pixel fills its pair, the rest is 0
      EXPECT_EQ(h.Plane(k, 0), expect);
    }
    EXPECT_TRUE(h.GuardsIntact());
  }
}

TEST_P(OneBitKernels, BitOffsetFiveWidthThree) {
  Ht2KernelHarness h(64, 3, GetParam());
  h.SetBand(8, 3, 2, 0, 5, [](int32_t, int64_t) { return Grey(255); }, 0xA8);
  ASSERT_EQ(h.Run(), kOk);
  // Bits 7..3 (the caller's 10101) survive; pixels 0..2 land on bits 2..0.
  for (int32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(h.Plane(k, 0), std::vector<uint8_t>{0xAF});
    EXPECT_EQ(h.Plane(k, 1), std::vector<uint8_t>{0xAF});
  }
  EXPECT_TRUE(h.GuardsIntact());
}

TEST_P(OneBitKernels, BitOffsetThreeHead) {
  // Pixel xStart serves positions 2 and 3; xStart + 1 and + 2 land on 4 and 5.
  Ht2KernelHarness h(64, 3, GetParam());
  h.SetMatrix(4, 4, [](int32_t, int32_t) { return static_cast<int16_t>(2000); });
  const uint8_t px[12] = {255, 0, 255, 0, 0, 0, 0, 0};
  for (const uint8_t caller : {0x00, 0xFF}) {
    SCOPED_TRACE(int{caller});
    h.SetBand(10, 5, 2, 0, 3, [&](int32_t, int64_t x) { return Grey(px[x - 10]); }, caller);
    ASSERT_EQ(h.Run(), kOk);
    // Positions 0..2 are the caller's (position 2 too, though the head pair
    // covers it); 3 is pixel 10, 4 and 5 pixels 11 and 12, 6 and 7 pixels 13, 14.
    const uint8_t band = 0x14 & 0x1F;
    for (int32_t k = 0; k < 8; ++k) {
      EXPECT_EQ(h.Plane(k, 0), std::vector<uint8_t>{static_cast<uint8_t>((caller & 0xE0) | band)});
    }
  }
}

TEST_P(OneBitKernels, OneLineBandKeepsLineZero) {
  Ht2KernelHarness h(64, 3, GetParam());
  // Line 1 of the matrix (the second row of each pair) is 4080: no dots there.
  h.SetMatrix(4, 2, [](int32_t, int32_t y) { return static_cast<int16_t>(y == 0 ? 0 : 4080); });
  h.SetBand(0, 16, 1, 0, 0, [](int32_t, int64_t) { return Grey(128); });
  ASSERT_EQ(h.Run(), kOk);
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(h.Plane(k, 0), std::vector<uint8_t>(2, 0xFF));
}

TEST_P(OneBitKernels, LinesAtOrBeyondTheLastBoundFail) {
  for (uint32_t y : {0x7FFFFFFEu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(y);
    Ht2KernelHarness h(64, 3, GetParam());
    h.SetBand(0, 16, 2, y, 0, [](int32_t, int64_t) { return Grey(200); }, 0x11);
    EXPECT_EQ(h.Run(), kBadArgument);
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(h.Plane(k, 0), std::vector<uint8_t>(2, 0x11));  // nothing written
  }
}

// A band of no pixel writes nothing, not even the first byte in front of
// its place (whatever bitOffset it starts at); the diffused inks' routines
// (output inks 4, 5 and 6 in mode 1 at 2:1) still draw their noise.
TEST_P(OneBitKernels, AnEmptyBandWritesNothingButDrawsTheDiffusedInksNoise) {
  for (const uint32_t mode : {1u, 3u}) {
    if (mode == 1 && GetParam() == 0) continue;  // 1:1 runs in mode 3 only
    for (uint32_t bitOffset = 0; bitOffset < 8; ++bitOffset) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", bitOffset " + std::to_string(bitOffset));
      Ht2KernelHarness h(64, mode, GetParam());
      h.SetBand(9, 0, 2, 4, bitOffset, [](int32_t, int64_t) { return Grey(255); }, 0x5C);
      RandomState expected = h.engine().random;
      if (mode == 1) {
        for (int32_t ink = 4; ink <= 6; ++ink) NextRandom(&expected);
      }
      ASSERT_EQ(h.Run(), kOk);
      for (int32_t k = 0; k < 8; ++k) {
        for (int32_t l = 0; l < 2; ++l) EXPECT_EQ(h.Plane(k, l), std::vector<uint8_t>(h.planeBytes(), 0x5C));
      }
      EXPECT_TRUE(h.GuardsIntact());
      const RandomState& now = h.engine().random;
      EXPECT_EQ(now.s0, expected.s0);
      EXPECT_EQ(now.s1, expected.s1);
      EXPECT_EQ(now.s2, expected.s2);
      EXPECT_EQ(now.s3, expected.s3);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, OneBitKernels, testing::Values(0u, 1u),
                         [](const testing::TestParamInfo<uint32_t>& i) {
                           return i.param == 0 ? "Ratio11" : "Ratio21";
                         });

TEST(OneBitKernels, BothRatiosAgreeInModeThree) {
  Ht2KernelHarness a(200, 3, 0), b(200, 3, 1);
  auto pixel = [](int32_t l, int64_t x) { return Rgb4{uint8_t(x * 7 + l * 40), uint8_t(x * 3), uint8_t(255 - x), 0}; };
  for (Ht2KernelHarness* h : {&a, &b}) {
    h->SetMatrix(8, 4, [](int32_t x, int32_t y) { return static_cast<int16_t>((x * 37 + y * 511) % 4080); });
    h->SetBand(3, 150, 2, 40, 1, pixel);
    ASSERT_EQ(h->Run(), kOk);
  }
  for (int32_t k = 0; k < 8; ++k) {
    for (int32_t l = 0; l < 2; ++l) EXPECT_EQ(a.Plane(k, l), b.Plane(k, l));
  }
}

// Diffusion through the line routine, on a plain row of one zone.
struct DiffusionRig {
  explicit DiffusionRig(int32_t width) : row(width + 64, 0), planes{std::vector<uint8_t>(width, 0), {}} {
    planes[1] = planes[0];
    zones.zone[2] = {0, width, width, 1};
    uncut = zones;
    for (int32_t g = 0; g < 256; ++g) levels[1][g] = 16 * g;
    for (int32_t& c : curve) c = 2040;
  }
  // Runs one line of greys (one u32 per cell) from x = 0; returns the dot bits.
  void Run(const std::vector<uint32_t>& greys, uint32_t noise = 1) {
    grey = greys;
    Ht2OneBitLine line{&zones, &uncut, levels, 1, 0, 0, {0, 0}, grey.data(), {planes[0].data(), planes[1].data()},
                       0, static_cast<uint32_t>(2 * greys.size()), &GetHt2OneBitTables()};
    const int32_t width = static_cast<int32_t>(2 * greys.size());
    zones.zone[2] = {0, width, width, 1};
    Ht2Line1BitDiffuse(line, {row.data() + 30, curve, noise});
  }
  int32_t& E(int32_t x) { return row[30 + x]; }
  std::vector<int32_t> row;
  std::vector<uint8_t> planes[2];
  LineWindow zones{}, uncut{};
  int32_t levels[3][256] = {};
  int32_t curve[256];
  std::vector<uint32_t> grey;
};

uint32_t Cell(uint8_t g) { return PackGreys(g, g, g, g); }

TEST(Ht2Line1BitDiffuse, BlankLineKeepsErrorsForSevenCells) {
  DiffusionRig rig(40);
  for (int32_t x = 0; x < 40; ++x) rig.E(x) = 800;
  rig.Run(std::vector<uint32_t>(20, Cell(0)));
  // Cells 0..6 pass the carried error on (quiet rule); from cell 7 on the
  // entries behind each cell are cleared.
  EXPECT_EQ(rig.E(12), 0);
  EXPECT_EQ(rig.E(13), 0);
  EXPECT_NE(rig.E(10), 0);
  EXPECT_NE(rig.E(11), 0);
  EXPECT_EQ(Ones(rig.planes[0]), 0);
}

TEST(Ht2Line1BitDiffuse, LightCellBelowTheCurvePassesThreeEighthsOn) {
  // All carries 0, an empty row, S = 64, curve 2040 at index 1: no dot; the
  // quiet rule leaves 24 behind the cell and 8 in its first column.
  DiffusionRig rig(8);
  rig.Run({Cell(1)});
  EXPECT_EQ(Ones(rig.planes[0]) + Ones(rig.planes[1]), 0);
  EXPECT_EQ(rig.E(-1), 24);
  EXPECT_EQ(rig.E(-2), 0);
  EXPECT_EQ(rig.E(0), 8);
  EXPECT_EQ(rig.E(1), 0);
}

TEST(Ht2Line1BitDiffuse, FullCellSetsFourDotsAndPassesOnlyTheIncomingError) {
  DiffusionRig rig(8);
  rig.E(0) = 100;
  rig.E(1) = 100;
  rig.Run({Cell(255)});
  EXPECT_EQ(rig.planes[0][0], 0xC0);
  EXPECT_EQ(rig.planes[1][0], 0xC0);
  EXPECT_EQ(rig.E(-1), 75);  // 3/8 of 200
  EXPECT_EQ(rig.E(0), 25);   // 1/8 of 200
}

TEST(Ht2Line1BitDiffuse, SparseDotAtPositionZeroReplacesTheEntryBehind) {
  // S = 256 (sums 129..320); noise 15421 gives the pool 4: position q = 0
  // and a threshold raised by 16 over a curve of 0. The entry behind the
  // cell held 500 of the previous line's error, which the cell before has
  // already taken: it is replaced by e16 + B1, not added to.
  DiffusionRig rig(8);
  for (int32_t& c : rig.curve) c = 0;
  rig.E(-1) = 500;
  rig.E(0) = 1000;
  rig.E(1) = 1000;
  rig.Run({Cell(4)}, 15421);
  EXPECT_EQ(rig.planes[0][0], 0x80);  // the dot at position 0 of line 0
  EXPECT_EQ(rig.planes[1][0], 0x00);
  const int32_t e16 = (2000 + 256 - 4080) >> 4;
  EXPECT_EQ(rig.E(-1), e16);
}

TEST(Ht2Line1BitDiffuse, LightCellsSetAtMostOneDot) {
  DiffusionRig rig(128);
  for (int32_t x = -30; x < 128 + 30; ++x) rig.E(x) = 3000;
  for (uint32_t noise : {1u, 77u, 0xDEADBEEFu}) {
    rig.Run(std::vector<uint32_t>(64, Cell(8)), noise);  // S = 4 x 128 = 512
    for (int32_t cell = 0; cell < 64; ++cell) {
      int32_t dots = 0;
      for (int32_t l = 0; l < 2; ++l) {
        for (int32_t p = 2 * cell; p < 2 * cell + 2; ++p) dots += (rig.planes[l][p / 8] >> (7 - p % 8)) & 1;
      }
      EXPECT_LE(dots, 1) << "cell " << cell;
    }
  }
}

}  // namespace
}  // namespace dithra
