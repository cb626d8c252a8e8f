// The band entry: the tests of a band in their order, the kernel chosen by
// depth and ratio, and what a refused band leaves: its fields, whose line
// the next band takes as the previous one.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "render/halftone/engine2/kernels/ht2_two_bit.h"
#include "render/halftone/engine2/tests/engine2_world.h"
#include "testing/harness/dithra/ht2_kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::Engine2World;
using dithra_test::Ht2KernelHarness;
using dithra_test::Rgb4;

// What the recording kernel saw.
struct Seen {
  int calls = 0;
  uint8_t* pair[2] = {};
  uint32_t xEnd = 0;
  int32_t prevLineY = 0;
};
// A kernel is a plain function that is given only the engine, so its notes go into a global. It
// outlives each test, and a test that uses it resets it first.
Seen g_seen;

uint32_t RecordingKernel(HtEngine2& e) {
  ++g_seen.calls;
  // The two addresses are copied because e.band.inLines is null again once Ht2Band returns.
  g_seen.pair[0] = e.band.inLines[0];
  g_seen.pair[1] = e.band.inLines[1];
  g_seen.xEnd = e.band.xEnd;
  g_seen.prevLineY = e.band.prevLineY;
  return kOk;
}

struct Lines {
  // The tables below point into the same object, so a copied Lines would still point at the
  // original's bytes. Eight bytes are far fewer than the default 100 pixels: enough for a kernel
  // that only notes addresses, too few for one that reads pixels.
  uint8_t in0[8] = {}, in1[8] = {}, out0[8] = {}, out1[8] = {};
  uint8_t* in[2] = {in0, in1};
  uint8_t* out[2] = {out0, out1};
};

BandArgs Band(Lines& l, uint32_t xStart = 0, uint32_t width = 100, uint32_t lineCount = 2, uint32_t bitOffset = 0,
              uint32_t y = 0) {
  // The fields run bitOffset, width, xStart, while the parameters start with xStart, width; a
  // swapped pair of uint32_t arguments would still compile.
  return BandArgs{l.in, l.out, 4, bitOffset, width, xStart, lineCount, y, 0, 0};
}

TEST(CheckHt2Band, CasesInOrder) {
  struct Case {
    const char* name;
    std::function<void(HtConfig&)> config;
    std::function<void(BandArgs&, HtEngine2&)> band;
    uint32_t code;
  };
  auto none = [](HtConfig&) {};
  auto same = [](BandArgs&, HtEngine2&) {};
  // The interleave rows agree with using the code as a mask: 7 takes x 8 (8 & 7 = 0), 15 refuses
  // it (8 & 15 = 8). The bit offset also has to stay below 8 / depth: 4 is too much at 2 bits, 7
  // is accepted at 1 bit.
  const Case cases[] = {
      {"a plain band", none, same, kOk},
      {"no loaded inks", none, [](BandArgs&, HtEngine2& e) { e.inkCount = 0; }, kBadArgument},
      {"mode 2", [](HtConfig& c) { c.mode = 2; }, same, kBadArgument},
      {"interleave -1", [](HtConfig& c) { c.interleaveCode = -1; }, same, kBadArgument},
      {"interleave 2", [](HtConfig& c) { c.interleaveCode = 2; }, same, kBadArgument},
      {"interleave 1, odd x", [](HtConfig& c) { c.interleaveCode = 1; }, [](BandArgs& b, HtEngine2&) { b.xStart = 3; },
       kBadArgument},
      {"interleave 1, odd offset", [](HtConfig& c) { c.interleaveCode = 1; },
       [](BandArgs& b, HtEngine2&) { b.bitOffset = 1; }, kBadArgument},
      {"interleave 3, 1 bit, offset 4",
       [](HtConfig& c) {
         c.interleaveCode = 3;
         c.outBits = 1;
         // In the world's mode 1 a 1-bit band at 1:1 is refused, so without mode 3 this row would
         // not get as far as testing the offset.
         c.mode = 3;
       },
       [](BandArgs& b, HtEngine2&) { b.bitOffset = 4; }, kOk},
      {"interleave 3, 2 bits, offset 2", [](HtConfig& c) { c.interleaveCode = 3; },
       [](BandArgs& b, HtEngine2&) { b.bitOffset = 2; }, kBadArgument},
      {"interleave 7, x 8", [](HtConfig& c) { c.interleaveCode = 7; }, [](BandArgs& b, HtEngine2&) { b.xStart = 8; },
       kOk},
      {"interleave 15, x 8", [](HtConfig& c) { c.interleaveCode = 15; }, [](BandArgs& b, HtEngine2&) { b.xStart = 8; },
       kBadArgument},
      {"x + width = line width", none, [](BandArgs& b, HtEngine2&) { b.xStart = 900; }, kOk},
      {"x + width one more", none, [](BandArgs& b, HtEngine2&) { b.xStart = 901; }, kBadArgument},
      {"x + width wrapping in 32 bits", none,
       [](BandArgs& b, HtEngine2&) {
         // The sum is 0x10 in 32 bits, well under the line width of 1000, so a 32-bit addition
         // would let this band through.
         b.xStart = 0xFFFFFFF0u;
         b.width = 0x20;
       },
       kBadArgument},
      {"1 bit at 1:1 in mode 1", [](HtConfig& c) { c.outBits = 1; }, same, kBadArgument},
      {"1 bit at 1:1 in mode 3",
       [](HtConfig& c) {
         c.outBits = 1;
         c.mode = 3;
       },
       same, kOk},
      {"1 bit at 2:1",
       [](HtConfig& c) {
         c.outBits = 1;
         c.resX = 1440;
       },
       same, kOk},
      {"1 bit at 4:1",
       [](HtConfig& c) {
         c.outBits = 1;
         c.resX = 2880;
       },
       same, kBadArgument},
      {"2 bits at 4:1", [](HtConfig& c) { c.resX = 2880; }, same, kOk},
      {"2 bits at 1:2", [](HtConfig& c) { c.resY = 1440; }, same, kBadArgument},
      {"three lines", none, [](BandArgs& b, HtEngine2&) { b.lineCount = 3; }, kBadArgument},
      {"offset 4 with 2 bits", none, [](BandArgs& b, HtEngine2&) { b.bitOffset = 4; }, kBadArgument},
      {"offset 7 with 1 bit",
       [](HtConfig& c) {
         c.outBits = 1;
         c.mode = 3;
       },
       [](BandArgs& b, HtEngine2&) { b.bitOffset = 7; }, kOk},
      {"no first input line", none, [](BandArgs& b, HtEngine2&) { b.inLines[0] = nullptr; }, kBadArgument},
      {"no second input line with two lines", none, [](BandArgs& b, HtEngine2&) { b.inLines[1] = nullptr; },
       kBadArgument},
      {"no second input line with one line", none,
       [](BandArgs& b, HtEngine2&) {
         b.inLines[1] = nullptr;
         // The missing second line is accepted only because of this count; the row above keeps two
         // lines and is refused.
         b.lineCount = 1;
       },
       kOk},
      {"no output table", none, [](BandArgs& b, HtEngine2&) { b.outLines = nullptr; }, kBadArgument},
      {"no second output line", none, [](BandArgs& b, HtEngine2&) { b.outLines[1] = nullptr; }, kBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine2World world;
    // The configuration has to change before the open inside Load, the band after it, since a band
    // change may also touch the loaded engine, such as the inkCount that Load sets.
    c.config(world.config);
    world.Load();
    Lines lines;
    BandArgs band = Band(lines);
    c.band(band, *world.engine);
    EXPECT_EQ(CheckHt2Band(*world.engine, band), c.code);
  }
}

TEST(Ht2Band, KernelsByDepthAndRatio) {
  for (uint32_t bits : {1u, 2u}) {
    for (uint32_t ratio = 0; ratio < 4; ++ratio) {
      SCOPED_TRACE(std::to_string(bits) + " bits, class " + std::to_string(ratio));
      auto owner = std::make_unique<HtEngine2>();  // the loaded tables make it too large for the stack
      HtEngine2& e = *owner;
      e.kernel = ChooseHt2Kernel(bits, ratio);
      // The served pairs' kernels run in their own tests; the others refuse every band.
      const bool served = bits == 1 ? ratio <= 1 : ratio <= 2;
      if (served) continue;
      // Pairs without a kernel still get a function, not null: here 1 bit at classes 2 and 3, and
      // 2 bits at class 3. It refuses even on this engine, which was never opened.
      EXPECT_EQ(e.kernel(e), kBadArgument);
    }
  }
  auto owner = std::make_unique<HtEngine2>();
  HtEngine2& e = *owner;
  EXPECT_EQ(ChooseHt2Kernel(3, 0)(e), kBadArgument);
}

TEST(Ht2Band, OneLineBandsReadTheirLineTwice) {
  Engine2World world;
  world.Load();
  world.engine->kernel = RecordingKernel;
  Lines lines;
  // With one line the second pointer may be null; the first line is then put in both places, so a
  // kernel can still read a pair.
  lines.in[1] = nullptr;
  g_seen = Seen();
  ASSERT_EQ(Ht2Band(*world.engine, Band(lines, 8, 50, 1)), kOk);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.pair[0], lines.in0);
  EXPECT_EQ(g_seen.pair[1], lines.in0);
  // The end is exclusive: 8 + 50.
  EXPECT_EQ(g_seen.xEnd, 58u);
  EXPECT_EQ(world.engine->band.inLines, nullptr);  // the pair lived only for the call
}

TEST(Ht2Band, ARefusedBandIsStoredAndBecomesTheNextOnesPreviousLine) {
  Engine2World world;
  world.Load();
  world.engine->kernel = RecordingKernel;
  Lines lines;
  g_seen = Seen();
  ASSERT_EQ(Ht2Band(*world.engine, Band(lines, 0, 100, 2, 0, 10)), kOk);
  // Three lines are refused, but the band's fields are stored all the same: y 12, xEnd 4 + 90 =
  // 94, and the earlier band's 10 as prevLineY.
  EXPECT_EQ(Ht2Band(*world.engine, Band(lines, 4, 90, 3, 0, 12)), kBadArgument);
  EXPECT_EQ(world.engine->band.lineY, 12u);
  EXPECT_EQ(world.engine->band.prevLineY, 10u);
  EXPECT_EQ(world.engine->band.lineCount, 3u);
  EXPECT_EQ(world.engine->band.xEnd, 94u);
  EXPECT_EQ(world.engine->band.inLines, nullptr);  // no pair is made for a refused band
  ASSERT_EQ(Ht2Band(*world.engine, Band(lines, 0, 100, 2, 0, 14)), kOk);
  EXPECT_EQ(g_seen.prevLineY, 12);
  // Two calls for three bands: the refused one never reached the kernel.
  EXPECT_EQ(g_seen.calls, 2);
}

// The error rows after accepted lines 10 and 11, a refused band at 12 and
// an accepted one at 14: line 14 follows the refused 12 closely enough, so
// the errors the first band left are kept (a band 4 lines after the last
// accepted one would clear them all).
TEST(Ht2Band, ErrorRowsOutliveARefusedBandInBetween) {
  Ht2KernelHarness h(64, 1, 0, 2, 0);
  h.SetDotTables([](int32_t, int32_t, int32_t g) { return std::array<int32_t, 3>{8 * g, 4 * g, 0}; });
  const auto grey = [](int32_t, int64_t) { return Rgb4{100, 100, 100, 0}; };
  h.SetBand(0, 64, 2, 10, 0, grey);
  ASSERT_EQ(h.Run(), kOk);
  // A copy taken before the refused band, to compare with the same row at the end.
  const std::vector<int32_t> left = h.ErrorRow(4, 0);
  BandArgs refused = h.args();
  // Apart from its line, the band differs from the accepted one only in this count, which is what
  // gets it refused.
  refused.lineCount = 3;
  refused.y = 12;
  ASSERT_EQ(Ht2Band(h.engine(), refused), kBadArgument);
  h.SetBand(0, 4, 1, 14, 0, grey);
  ASSERT_EQ(h.Run(), kOk);
  // The band of four pixels at 14 reaches no further than x 14.
  const std::vector<int32_t> now = h.ErrorRow(4, 0);
  bool any = false;
  // The last band's own errors do not reach x 32, so a difference from here on would mean the rows
  // were cleared.
  for (int32_t x = 32; x < 64; ++x) {
    EXPECT_EQ(now[x], left[x]) << x;
    // A row of zeros would match even after a clearing, so at least one kept error has to be
    // non-zero.
    any = any || left[x] != 0;
  }
  EXPECT_TRUE(any);
}

TEST(Ht2Band, TwoBitBandsReachTheirRatiosDrivers) {
  // Indexed by ratio class: 0 is 1:1, 1 is 2:1 and 2 is 4:1.
  const Ht2Kernel named[3] = {Ht2Band2BitRatio11, Ht2Band2BitRatio21, Ht2Band2BitRatio41};
  for (uint32_t ratio = 0; ratio < 3; ++ratio) {
    EXPECT_EQ(ChooseHt2Kernel(2, ratio), named[ratio]) << ratio;
    for (int32_t f = 0; f < kKernelForms; ++f) {
      for (uint32_t other = 0; other < 3; ++other) {
        if (other != ratio) {
          // Compared form by form, so a kernel listed under two ratios shows up even though the
          // drivers above differ.
          EXPECT_NE(Ht2TwoBitBandKernel(ratio, KernelForm(f)), Ht2TwoBitBandKernel(other, KernelForm(f)));
        }
      }
    }
  }
}

}  // namespace
}  // namespace dithra
