// The one-bit drivers' own steps: the colour pass (flat pairs, smoothing,
// detail pairs and their ink tables), the lead-in pixel, the bands a driver
// refuses, and the vertical blend of set 2.
#include <gtest/gtest.h>

#include <iterator>

#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/engine1/kernels/colour_pass/one_bit_colour_pass.h"
#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/kernels/blend_levels.h"
#include "render/halftone/kernels/line_window.h"
#include "render/halftone/kernels/one_bit_output.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/grey_pixel.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::kCanary;
using dithra_test::KernelHarness;
using dithra_test::Grey;
using Pixel = std::array<uint8_t, 4>;

// Node i of every axis at channel value 4 i exactly, whatever the noise.
void PlainScale(HtEngine1Work& w) {
  for (int32_t v = 0; v < 256; ++v) w.levelScale[v] = (v / 4) * 256;
}
uint32_t GreyNode(int32_t g) { return static_cast<uint32_t>(((g / 4) * 64 + g / 4) * 64 + g / 4); }

// Pairs from column 0: pixel pair k of each line is columns 2k and 2k + 1.
struct ColourPassRig {
  explicit ColourPassRig(const std::function<Pixel(int32_t, int32_t)>& pixel) : h(64, 4, 1) {
    PlainScale(h.work());
    h.SetBand(0, 16, 2, 0, 0, pixel);
    OneBitTables t;
    BuildOneBitTables(&t);
    bits = t;
  }
  uint32_t Run() {
    uint8_t* in[2] = {h.work().band.inLines[0], h.work().band.inLines[1]};
    return ConvertBandLevelsOneBit4(h.work(), 0, 0, in, bits.bitTable);
  }
  void SetNode(int32_t table, uint32_t node, uint32_t entry) {
    h.work().inkTables[table][node] = entry;
  }
  KernelHarness h;
  OneBitTables bits;
};

TEST(OneBitColourPass, FlatRunsAreSmoothedPairByPairExceptPlaneTwo) {
  // Pair greys: 100, 104 (moved 4: smoothed), 116 (moved 12: a new run),
  // a detail pair, 116 again (after detail: a new run), 120.
  const int32_t greys[8] = {100, 104, 116, -1, 116, 120, 120, 120};
  ColourPassRig rig([&](int32_t line, int32_t column) {
    const int32_t g = greys[std::min(column / 2, 7)];
    if (g < 0) return Grey(line == 0 && column % 2 == 0 ? 0 : 200);
    return Grey(g);
  });
  // Bytes 3..0 (planes 0, 1, 2, 3); every sum of neighbours is even, so the
  // rounding bit does not show.
  rig.SetNode(1, GreyNode(100), 0x283C5064);   // 40, 60, 80, 100
  rig.SetNode(1, GreyNode(104), 0x32465A6E);   // 50, 70, 90, 110
  rig.SetNode(1, GreyNode(116), 0x0A141E28);   // 10, 20, 30, 40
  rig.SetNode(1, GreyNode(120), 0x14283C50);   // 20, 40, 60, 80
  ASSERT_EQ(rig.Run(), kOk);
  const HtEngine1Work& w = rig.h.work();
  const uint32_t want[6][4] = {
      {40, 60, 80, 100}, {45, 65, 90, 105}, {10, 20, 30, 40}, {0, 0, 0, 0}, {10, 20, 30, 40}, {15, 30, 60, 60}};
  for (int32_t pair = 0; pair < 6; ++pair) {
    if (pair == 3) continue;
    for (int32_t s = 0; s < 4; ++s) EXPECT_EQ(w.levelArrays[s][pair], want[pair][s]) << "pair " << pair << " plane " << s;
  }
  EXPECT_EQ(w.detailBitmap[0], 1u << 3);
}

TEST(OneBitColourPass, DetailPairsPackEachPixelFromItsOwnTable) {
  // Line 0: grey 0 then grey 252 tagged 3; line 1: grey 100, grey 104.
  ColourPassRig rig([](int32_t line, int32_t column) {
    if (line == 0) return column % 2 == 0 ? Grey(0) : Grey(252, 3);
    return Grey(column % 2 == 0 ? 100 : 104);
  });
  rig.SetNode(1, GreyNode(0), 0x01020304);
  rig.SetNode(0, GreyNode(252), 0x11121314);  // table A, for the tagged pixel
  rig.SetNode(1, GreyNode(252), 0xEEEEEEEE);
  rig.SetNode(1, GreyNode(100), 0x21222324);
  rig.SetNode(1, GreyNode(104), 0x31323334);
  ASSERT_EQ(rig.Run(), kOk);
  const HtEngine1Work& w = rig.h.work();
  EXPECT_EQ(w.detailBitmap[0], 0xFFu);  // all eight pairs
  EXPECT_EQ(w.levelArrays[0][0], 0x01112131u);
  EXPECT_EQ(w.levelArrays[1][0], 0x02122232u);
  EXPECT_EQ(w.levelArrays[2][0], 0x03132333u);
  EXPECT_EQ(w.levelArrays[3][0], 0x04142434u);
}

TEST(OneBitColourPass, InterleaveCodeMinusOneIsRefused) {
  ColourPassRig rig([](int32_t, int32_t) { return Grey(9); });
  rig.h.work().interleaveCode = -1;
  EXPECT_EQ(rig.Run(), kBadData);
}

TEST(OneBitBands, BitOffsetOneKeepsBitSevenAndDecidesBitSixByTheLeadIn) {
  for (int32_t inks : {4, 8}) {
    SCOPED_TRACE(inks);
    KernelHarness h(64, inks, 1);
    h.SetMatrix(4, 4, [](int32_t x, int32_t y) { return static_cast<int16_t>(100 + 200 * (4 * y + x)); });
    h.SetInkTable(KernelHarness::GreyInks);
    // Input pixel 0 (the lead-in's) black, every later one white.
    h.SetBand(6, 15, 2, 0, 1, [](int32_t, int32_t column) { return Grey(column == 6 ? 0 : 255); });
    ASSERT_EQ((inks == 4 ? Ht1Band1BitMode0Ink4 : Ht1Band1BitMode0Ink8)(h.work()), kOk);
    for (int32_t s = 0; s < inks; ++s) {
      for (int32_t l = 0; l < 2; ++l) {
        EXPECT_EQ(h.Plane(s, l), (std::vector<uint8_t>{static_cast<uint8_t>((kCanary & 0x80) | 0x40), 0}))
            << "plane " << s << " line " << l;
      }
    }
  }
}

// A band of one pixel at an odd bit offset is all lead-in; where its end
// starts a page zone (388 + 1 starts the right margin here), a window cut
// there once walked the whole zone before it past the band's byte.
TEST(OneBitBands, ABandThatIsAllLeadInWritesOnlyItsOwnByte) {
  const BandDriver drivers[] = {Ht1Band1BitMode0Ink4, Ht1Band1BitMode0Ink8, Ht1Band1BitMode2Ink4,
                                Ht1Band1BitMode2Ink8};
  for (size_t d = 0; d < std::size(drivers); ++d) {
    for (uint32_t mode : {1u, 3u}) {
      for (uint32_t bitOffset : {1u, 3u, 5u, 7u}) {
        SCOPED_TRACE(testing::Message() << "driver " << d << " mode " << mode << " bitOffset " << bitOffset);
        const int32_t inks = d % 2 == 0 ? 4 : 8;
        KernelHarness h(400, inks, 1);
        HtEngine1Work& w = h.work();
        w.ratioCode = d < 2 ? 0 : 2;
        w.mode = mode;
        for (uint32_t& f : w.inkFlags) f = 1;
        h.SetInkTable(KernelHarness::GreyInks);
        const int32_t margins[4] = {0, 1, 11, 44};
        for (int32_t k = 0; k < 4; ++k) w.margins[k] = margins[k];
        ResetLineWindow(w);
        h.SetBand(388, 1, 2, 0, bitOffset, [](int32_t, int32_t column) { return Grey(column & 1 ? 0 : 128); });
        ASSERT_EQ(drivers[d](w), kOk);
        EXPECT_TRUE(h.GuardsIntact());
      }
    }
  }
}

TEST(OneBitBands, RefusedBandsWriteNothing) {
  struct Row {
    const char* name;
    BandDriver driver;
    int32_t inks;
    int32_t y;           // the band's line
    uint32_t xStart, width;
    uint32_t code;
    bool drawsLeadIn;    // the lead-in noise is drawn before the refusal
  } rows[] = {
      {"line at the last bound", Ht1Band1BitMode0Ink4, 4, 0x7FFFFFFE, 0, 16, kBadArgument, true},
      {"eight inks, line past the last bound", Ht1Band1BitMode2Ink8, 8, 0x7FFFFFFF, 0, 16, kBadArgument, true},
      {"a start past the window", Ht1Band1BitMode0Ink8, 8, 0, 66, 4, kBadData, true},
      {"six inks", Ht1BandRejectInk67, 4, 0, 0, 16, kBadArgument, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KernelHarness h(64, r.inks, 1);
    h.SetInkTable(KernelHarness::GreyInks);
    h.SetBand(r.xStart, r.width, 2, r.y, 3, [](int32_t, int32_t) { return Grey(0); });
    RandomState expected = h.work().randomState;
    if (r.drawsLeadIn) NextRandom(&expected);
    EXPECT_EQ(r.driver(h.work()), r.code);
    for (int32_t s = 0; s < r.inks; ++s) {
      for (int32_t l = 0; l < 2; ++l) {
        const std::vector<uint8_t> p = h.Plane(s, l);
        EXPECT_EQ(p, std::vector<uint8_t>(p.size(), kCanary)) << "plane " << s << " line " << l;
      }
    }
    EXPECT_TRUE(h.GuardsIntact());
    const RandomState& now = h.work().randomState;
    EXPECT_TRUE(now.s0 == expected.s0 && now.s1 == expected.s1 && now.s2 == expected.s2 && now.s3 == expected.s3);
  }
}

TEST(BlendDotLevelsByLine, SetTwoRampsBetweenTheMiddleAndTheMargins) {
  KernelHarness h(64, 4, 1);
  HtEngine1Work& w = h.work();
  h.SetDotLevels([](int32_t, int32_t) { return std::array<uint32_t, 3>{7, 7, 0}; });
  for (DotLevelTable& t : w.dotLevels) {
    for (int32_t e = 0; e < kDotLevelEntries; ++e) {
      t.set[0][e].value[2] = 1000;
      t.set[1][e].value[2] = 3000;
    }
  }
  const int32_t bounds[6] = {0, 10, 20, 30, 40, 50};
  struct Row {
    const char* name;
    int32_t ends[6];
    int32_t y;
    uint32_t level;
  } rows[] = {
      {"upper range, at its start: the margin set", {0, 10, 20, 30, 40, 0}, 10, 1000},
      {"upper range, half way", {0, 10, 20, 30, 40, 0}, 15, 2000},
      {"upper range, a line before its end: step 3 of 32", {0, 10, 20, 30, 40, 0}, 19, 2812},
      {"lower range, at its start: the middle set", {0, 10, 20, 30, 40, 0}, 30, 3000},
      {"lower range, half way", {0, 10, 20, 30, 40, 0}, 35, 2000},
      {"lower range with both ends at one line: its end", {0, 10, 20, 40, 40, 0}, 35, 1000},
      {"upper range with both ends at one line: its end", {0, 20, 20, 30, 40, 0}, 15, 3000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    BlendDotLevelsByLine(r.y, w.dotLevels, r.ends, bounds);
    for (const DotLevelTable& t : w.dotLevels) {
      for (int32_t e = 0; e < kDotLevelEntries; e += 97) {
        EXPECT_EQ(t.set[2][e].value[2], r.level);
        EXPECT_EQ(t.set[2][e].value[0], 7u);  // values 0 and 1 stay
        EXPECT_EQ(t.set[2][e].value[1], 7u);
      }
    }
  }
}

}  // namespace
}  // namespace dithra
