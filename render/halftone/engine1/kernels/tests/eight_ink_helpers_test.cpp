// The eight-ink helpers of the two-bit drivers on their own: the block-line
// conversion's block mask over 33 and 64 blocks, the white partner of an
// odd span under code -1, the darker pick and its tie, the smoothing of
// uniform blocks (never plane 2, never the first block or one after a mixed
// block), the grid a tag chooses, and the leading-field merge of a one-line
// band.
#include <gtest/gtest.h>

#include "render/halftone/engine1/kernels/colour_pass/two_bit_colour_pass.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_line.h"
#include "render/halftone/kernels/lead_in.h"
#include "render/halftone/levels/ink_table_3d.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::Inks;
using dithra_test::KernelHarness;
using Pixel = std::array<uint8_t, 4>;

// Every plane's ink is the node's channel-0 level: a pixel on a node reads
// exactly that level whatever the noise.
Inks NodeLevelInks(int l0, int, int) {
  Inks inks{};
  inks.fill(static_cast<uint8_t>(l0));
  return inks;
}

// Runs the conversion over the harness band from its first column.
void Convert(KernelHarness& h) {
  HtEngine1Work& w = h.work();
  uint8_t* lines[2] = {w.band.inLines[0], w.band.inLines[1]};
  ConvertBandLevels8(w, 0, static_cast<int32_t>(w.band.xStart), lines, GetTwoBitTables().bitTable);
}

TEST(ConvertBandLevels8, MaskWordsFor33And64Blocks) {
  struct Row {
    uint32_t blocks;
    uint32_t word1;
  };
  for (const Row& r : {Row{33, 0x1u}, Row{64, 0xFFFFFFFFu}}) {
    SCOPED_TRACE(r.blocks);
    KernelHarness h(256, 8, 2);
    h.SetBand(0, 2 * r.blocks, 2, 0, 0, [](int32_t, int32_t x) {
      return x & 1 ? Pixel{255, 255, 255, 0} : Pixel{0, 0, 0, 0};  // every block mixed
    });
    h.work().detailBitmap[2] = 0xDEADBEEFu;
    Convert(h);
    EXPECT_EQ(h.work().detailBitmap[0], 0xFFFFFFFFu);
    EXPECT_EQ(h.work().detailBitmap[1], r.word1);
    EXPECT_EQ(h.work().detailBitmap[2], 0xDEADBEEFu) << "no third word";
  }
}

TEST(ConvertBandLevels8, CodeMinusOnePicksTheDarkerPixelAndEndsAnOddSpanOnWhite) {
  KernelHarness h(64, 8, 2);
  h.SetInkTable(KernelHarness::GreyInks);
  h.work().interleaveCode = -1;
  // Two input pixels per output column: columns 0, 1, 2 read input pixels
  // 0-1, 2-3, 4-5. Columns 0 and 1: black beside a lighter pixel (black
  // kept); column 2, the span's last: black, so its partner is white.
  const Pixel in[6] = {{0, 0, 0, 0},   {255, 255, 255, 0}, {0, 0, 0, 0},
                       {32, 0, 0, 3},  {0, 0, 0, 0},       {255, 255, 255, 0}};
  h.SetBand(0, 3, 2, 0, 0, [&](int32_t, int32_t x) { return x < 6 ? in[x] : Pixel{255, 255, 255, 0}; });
  Convert(h);
  // Block 0: black on both lines: uniform, ink 255.
  EXPECT_EQ(h.work().levelArrays[0][0], 255u);
  // Block 1: the last column; p0 = p2 = black, p1 = p3 = white: mixed.
  EXPECT_EQ(h.work().detailBitmap[0] & 3u, 2u);
  EXPECT_EQ(h.work().levelArrays[0][1], 0xFF00FF00u);
}

TEST(ConvertBandLevels8, OnATieTheLeftPixelWins) {
  KernelHarness h(64, 8, 2);
  h.SetInkTable(KernelHarness::GreyInks);
  h.SetInkTableA([](int, int, int) { Inks i{}; i.fill(7); return i; });
  h.work().interleaveCode = -1;
  // Weights 4 x 2 + 8 x 0 + 0 = 8 and 4 x 0 + 8 x 1 + 0 = 8: equal. The left
  // pixel carries tag 3 (grid A, ink 7 everywhere), the right tag 0.
  h.SetBand(0, 2, 2, 0, 0, [](int32_t, int32_t x) { return x % 2 == 0 ? Pixel{2, 0, 0, 3} : Pixel{0, 1, 0, 0}; });
  Convert(h);
  EXPECT_EQ(h.work().levelArrays[0][0], 7u) << "the left pixel and its tag";
}

TEST(ConvertBandLevels8, SmoothingSparesPlaneTwoTheFirstBlockAndBlocksAfterAMixedOne) {
  KernelHarness h(64, 8, 2);
  h.SetInkTable(NodeLevelInks);
  // Uniform blocks on two neighbouring node values (within 8: smoothed), a
  // mixed block, then the second value again.
  const uint8_t v1 = kInkTableLevels[23], v2 = kInkTableLevels[24];
  ASSERT_LE(v2 - v1, 8);
  auto grey = [](uint8_t v) { return Pixel{v, v, v, 0}; };
  h.SetBand(0, 8, 2, 0, 0, [&](int32_t, int32_t x) {
    switch (x / 2) {
      case 0: return grey(v1);
      case 1: return grey(v2);
      case 2: return x & 1 ? grey(255) : grey(0);
      default: return grey(v2);
    }
  });
  Convert(h);
  for (int32_t plane = 0; plane < 8; ++plane) {
    SCOPED_TRACE(plane);
    const uint32_t* levels = h.work().levelArrays[plane];
    EXPECT_EQ(levels[0], v1) << "the first uniform block is not smoothed";
    if (plane == 2) {
      EXPECT_EQ(levels[1], v2) << "plane 2 keeps its looked-up level";
    } else {
      EXPECT_TRUE(levels[1] == (v1 + v2) / 2u || levels[1] == (v1 + v2 + 1u) / 2u) << levels[1];
    }
    EXPECT_EQ(levels[3], v2) << "a uniform block after a mixed one is not smoothed";
  }
}

TEST(ConvertBandLevels8, AUniformBlockReadsTheGridOfItsFirstPixelsTag) {
  KernelHarness h(64, 8, 2);
  h.SetInkTable(NodeLevelInks);
  h.SetInkTableA([](int, int, int) { Inks i{}; i.fill(9); return i; });
  const uint8_t v = kInkTableLevels[30];
  // Block 0: p0 tagged 3, the others 0; block 1: p0 tagged 0, the others 3.
  h.SetBand(0, 4, 2, 0, 0, [&](int32_t line, int32_t x) {
    const bool first = line == 0 && (x % 2) == 0;
    const uint8_t tag = (x / 2 == 0) == first ? 3 : 0;
    return Pixel{v, v, v, tag};
  });
  Convert(h);
  EXPECT_EQ(h.work().levelArrays[0][0], 9u);
  EXPECT_EQ(h.work().levelArrays[2][1], v) << "plane 2, which smoothing leaves alone";
}

TEST(MergeLeadingPixels8, AOneLineBandKeepsLineOneWordsCutToEightBits) {
  uint8_t bytes[8][2];
  uint8_t* planes[2 * kPlaneCount];
  uint32_t words[2 * kPlaneCount];
  for (int32_t s = 0; s < 8; ++s) {
    bytes[s][0] = static_cast<uint8_t>(0x5A + s);
    planes[2 * s] = planes[2 * s + 1] = &bytes[s][0];
    words[2 * s] = 0x1234500u + 0x0Fu;
    words[2 * s + 1] = 0xABCDEF00u + static_cast<uint32_t>(s);
  }
  MergeLeadingPixels8(planes, 2, GetTwoBitTables().shift, 1, words);
  for (int32_t s = 0; s < 8; ++s) {
    SCOPED_TRACE(s);
    // Mask 0xF0: the first two fields from the plane's byte, the rest kept.
    EXPECT_EQ(words[2 * s], (static_cast<uint32_t>(0x5A + s) & 0xF0u) | 0x0Fu);
    EXPECT_EQ(words[2 * s + 1], static_cast<uint32_t>(s));
  }
}

}  // namespace
}  // namespace dithra
