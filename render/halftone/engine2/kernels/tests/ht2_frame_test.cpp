// The second engine's kernel frame: matrix starts, edge zones and their cut,
// the line's level set and its vertical blend, the error rows' upkeep, the
// grey line and the head.
#include "render/halftone/engine2/kernels/ht2_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "render/halftone/engine2/kernels/ht2_levels.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/grey_pixel.h"
#include "testing/harness/dithra/ht2_kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::Ht2KernelHarness;
using dithra_test::Grey;
using dithra_test::Rgb4;


// All eight offsets are zero, so the eight slots must get the same index. Each matrix width to the
// right moves the lookup down two rows: 2 x (10 / 8) + 1 gives row 3, and 10 % 8 leaves column 2,
// which counts twice in the index.
TEST(StartMatrixIndices7, ColumnTenLineOneOfAnEightByFour) {
  ThresholdMatrix m{};
  m.width = 8;
  m.height = 4;
  uint32_t out[8];
  StartMatrixIndices7(out, m, 10, 1);
  // a = 10, row = 3, col = 2: (3 AND 2) x 8 + 4 - 4.
  for (uint32_t v : out) EXPECT_EQ(v, 16u);
}

TEST(StartMatrixIndices7, FarLinesAndLeftOffsetsNeedNoLoops) {
  ThresholdMatrix m{};
  m.width = 8;
  m.height = 4;
  m.offsets[0][0] = -1000000000;  // about 6 x 10^7 steps of 2w to the right
  m.offsets[1][1] = -2000000000;
  uint32_t out[8];
  // Unsigned lines beyond 2^31 count as far lines, not as negative ones.
  StartMatrixIndices7(out, m, 0, 0xFFFFFFF0u);
  // The plain rule, walked: a = -10^9 + 0 -> +2w steps, each taking two rows.
  int64_t a = -1000000000, y = 0xFFFFFFF0ll;
  // A step of 2w is 16 columns, and adding 15 rounds the count up so that a ends at 0 or above;
  // C++ division and remainder would otherwise round a negative a towards zero. Here 62,500,000
  // steps land a exactly on 0.
  const int64_t steps = (-a + 15) / 16;
  a += steps * 16;
  y -= 2 * steps;
  const int64_t row = 2 * (a / 8) + y;
  // The row is 0xFFFFFFF0 - 125,000,000, a multiple of 4, so row & 2 is 0 and the sum is -4. The
  // cast wraps it to 0xFFFFFFFC: the index is expected modulo 2^32, not clamped at 0.
  const uint32_t expect = static_cast<uint32_t>((row & 2) * 8 + 2 * (a % 8) - 4);
  EXPECT_EQ(out[0], expect);
}

struct ZoneCase {
  const char* name;
  uint32_t lineWidth;
  int32_t widths[4];  // L, Lr, R, Rr
  int32_t x;
  uint32_t xEnd;
  uint32_t code;
  // Start and exclusive end of the left edge, left ramp, body, right ramp and right edge, in that
  // order. An end of 0 marks a zone expected to be empty.
  int32_t cut[5][2];
};

// A zone cut to an odd width gains one column and the later zones move along. With ramps of 10 and
// x = 15, the left ramp keeps 15..20, grows to 21, and the 60 body columns then end at 81 instead
// of 80. In the overlap case the left ramp would reach 25 and the right one start at 17; they meet
// at 22 and the body is empty.
TEST(ClipEdgeZones, Cases) {
  const ZoneCase cases[] = {
      {"defaults: one body zone", 100, {0, 0, 0, 0}, 10, 50, kOk, {{0, 0}, {0, 0}, {10, 50}, {0, 0}, {0, 0}}},
      {"x = lineWidth, width 0: five empty zones", 100, {0, 0, 0, 0}, 100, 100, kOk,
       {{100, 0}, {100, 0}, {100, 0}, {100, 0}, {100, 0}}},
      {"odd band in the body gains a column", 100, {0, 0, 0, 0}, 3, 8, kOk, {{0, 0}, {0, 0}, {3, 8}, {0, 0}, {0, 0}}},
      {"edges and ramps, cut inside the left ramp", 100, {10, 10, 10, 10}, 15, 95, kOk,
       {{0, 0}, {15, 21}, {21, 81}, {81, 91}, {91, 95}}},
      {"odd cut pushes the later zones along", 100, {10, 10, 10, 10}, 5, 85, kOk,
       {{5, 11}, {11, 21}, {21, 81}, {81, 85}, {0, 0}}},
      {"ramps that overlap meet at the even midpoint", 40, {10, 15, 10, 13}, 0, 40, kOk,
       {{0, 10}, {10, 22}, {0, 0}, {22, 30}, {30, 40}}},
      {"x beyond the line", 100, {0, 0, 0, 0}, 101, 101, kBadData, {}},
      {"xEnd beyond the line", 100, {0, 0, 0, 0}, 0, 102, kBadData, {}},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ht2KernelHarness h(c.lineWidth, 3, 0);
    uint32_t code = 0;
    const LineWindow cut = h.CutZones({c.widths[0], c.widths[1], c.widths[2], c.widths[3]}, c.x, c.xEnd, &code);
    ASSERT_EQ(code, c.code);
    if (c.code != kOk) continue;
    for (int32_t z = 0; z < 5; ++z) {
      SCOPED_TRACE("zone " + std::to_string(z));
      // An empty zone's start is of no account; its end must not reach past xEnd.
      if (c.cut[z][1] != 0) {
        EXPECT_EQ(cut.zone[z].start, c.cut[z][0]);
      }
      // For an empty zone this compares the end with itself, which leaves the check against xEnd
      // below to judge it.
      EXPECT_EQ(cut.zone[z].end, c.cut[z][1] == 0 ? cut.zone[z].end : c.cut[z][1]);
      EXPECT_LE(cut.zone[z].end, static_cast<int32_t>(c.xEnd));
    }
  }
}

TEST(ChooseLevelSet7, BoundsAndLinesBeyondThem) {
  Ht2KernelHarness h(64, 3, 0);
  HtEngine2& e = h.engine();
  const int32_t bounds[6] = {0, 10, 20, 30, 40, 50};
  std::memcpy(e.tables.verticalBounds, bounds, sizeof bounds);
  struct Row {
    uint32_t y;
    uint32_t code;
    int32_t set;
    bool blend;
  };
  const Row rows[] = {{0, kOk, 0, false},           {10, kOk, 2, true},  {19, kOk, 2, true},
                      {20, kOk, 1, false},          {30, kOk, 2, true},  {40, kOk, 0, false},
                      {49, kOk, 0, false},          {50, kBadArgument, 0, false},
                      {0x80000000u, kBadArgument, 0, false}, {0xFFFFFFFFu, kBadArgument, 0, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.y);
    e.band.lineY = r.y;
    const BandSet s = ChooseLevelSet7(e);
    EXPECT_EQ(s.code, r.code);
    if (r.code == kOk) {
      EXPECT_EQ(s.set, r.set);
      EXPECT_EQ(s.blend, r.blend);
    }
  }
}

TEST(BlendVerticalLevelSet, UpperRampLine132IsHalfway) {
  Ht2KernelHarness h(64, 3, 0);
  HtEngine2& e = h.engine();
  // Set 2 is the blend's destination and starts at 0, so a slot the blend does not touch still
  // reads 0 afterwards.
  h.SetLevels([](int32_t, int32_t set, int32_t g) { return set == 0 ? 4 * g : set == 1 ? 12 * g : 0; });
  const int32_t ramp[6] = {0, 100, 164, 0x7FFFFFFE, 0x7FFFFFFE, 0};
  const int32_t bounds[6] = {0, 100, 164, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE};
  BlendVerticalLevelSet(132, e.tables.greyLevelTables, ramp, bounds);
  for (int32_t s = 0; s < 8; ++s) {
    for (int32_t g : {0, 1, 7, 128, 255}) EXPECT_EQ(e.tables.greyLevelTables[s][2][g], (12 * g * 16 + 4 * g * 16) / 32);
  }
  EXPECT_EQ(e.tables.greyLevelTables[8][2][255], 0);  // the ninth slot is left alone
  // At r1 the blend is set 0; on the lower ramp set 1 at r3 turns into set 0.
  BlendVerticalLevelSet(100, e.tables.greyLevelTables, ramp, bounds);
  EXPECT_EQ(e.tables.greyLevelTables[3][2][200], 800);
  const int32_t lower[6] = {0, 0, 0, 200, 264, 0};
  const int32_t lowerBounds[6] = {0, 0, 0, 200, 264, 300};
  BlendVerticalLevelSet(200, e.tables.greyLevelTables, lower, lowerBounds);
  EXPECT_EQ(e.tables.greyLevelTables[3][2][200], 2400);
  BlendVerticalLevelSet(248, e.tables.greyLevelTables, lower, lowerBounds);
  EXPECT_EQ(e.tables.greyLevelTables[3][2][200], (800 * 24 + 2400 * 8) / 32);
}

// An advance of three lines or more clears the rows whole, while one or two lines keep them. Apart
// from that, a line with y % 16 = 15 clears the entries from xEnd on, unless xEnd is 0.
TEST(ClearErrorRows, FourLineSteps) {
  struct Case {
    const char* name;
    uint32_t prev, y, xEnd;
    bool whole, tail;
  };
  const Case cases[] = {
      {"10 after 7 clears the block", 7, 10, 20, true, true},
      {"9 after 7 keeps it", 7, 9, 20, false, false},
      {"15 after 14 clears past xEnd", 14, 15, 20, false, true},
      {"16 after 15 keeps it", 15, 16, 20, false, false},
      {"15 after 14 with xEnd 0 keeps it", 14, 15, 0, false, false},
      {"near 2^31 a skip still clears", 0x7FFFFFFEu, 0x80000010u, 20, true, true},
      {"2^31 + 1 after 2^31 keeps it", 0x80000000u, 0x80000001u, 20, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ht2KernelHarness h(64, 3, 0);
    HtEngine2& e = h.engine();
    for (int32_t r = 0; r < 16; ++r) {
      // Each row has 30 entries in front of column 0. Filling with 1000 + x makes every entry
      // nonzero and tied to its column, so both a clear and a shift would show.
      for (int32_t x = -30; x < 64; ++x) e.errorRows[r / 2][r % 2][x] = 1000 + x;
    }
    e.band.prevLineY = c.prev;
    e.band.lineY = c.y;
    e.band.xEnd = c.xEnd;
    ClearErrorRows(e);
    for (int32_t r = 0; r < 16; ++r) {
      const int32_t* row = e.errorRows[r / 2][r % 2];
      EXPECT_EQ(row[-30], c.whole ? 0 : 970);
      EXPECT_EQ(row[19], c.whole ? 0 : 1019);
      // Columns 19 and 20 lie on either side of xEnd = 20, which pins the exact start of the tail
      // clear.
      EXPECT_EQ(row[20], c.tail ? 0 : 1020);
      EXPECT_EQ(row[63], c.tail ? 0 : 1063);
    }
  }
}

TEST(ConvertLinesToGrey, GreyOfFourBytePixels) {
  const uint8_t px[4] = {200, 100, 50, 9};
  // (6000 + 5900 + 550) / 100 truncates to 124; the fourth byte, 9, has no part in it.
  EXPECT_EQ(GreyOf(px), (30u * 200 + 59 * 100 + 11 * 50) / 100);
  const uint8_t white[4] = {255, 255, 255, 0};
  EXPECT_EQ(GreyOf(white), 255u);
}

TEST(ConvertLinesToGrey, InputPixelsReadPerCode) {
  struct Case {
    int32_t code;
    uint32_t width;
    int32_t read;
  };
  // Code 1 over 8 output pixels reads 4 input pixels; code 3 reads 2; code 0
  // reads 8; code 0 with an odd width repeats its last pixel.
  const Case cases[] = {{0, 8, 8}, {1, 8, 4}, {3, 8, 2}, {7, 16, 2}, {15, 32, 2}, {0, 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Ht2KernelHarness h(64, 3, 0, 1, c.code);
    HtEngine2& e = h.engine();
    // Tens carry the column and units the line, so a packed entry shows which pixel each grey came
    // from.
    h.SetBand(0, c.width, 2, 0, 0, [](int32_t l, int64_t x) { return Grey(static_cast<uint8_t>(10 * x + l)); });
    e.band.xEnd = c.width;
    uint8_t* pair[2] = {h.args().inLines[0], h.args().inLines[1]};
    uint8_t* const start = pair[0];
    ASSERT_EQ(ConvertLinesToGrey(e, 0, 0, pair), kOk);
    // The call moves the caller's pointer past the pixels it read, four bytes each. The expected
    // count is width / (code + 1).
    EXPECT_EQ((pair[0] - start) / 4, c.read);
    const uint32_t* g = Ht2GreyLine(e);
    if (c.code == 0) {
      EXPECT_EQ(g[0], PackGreys(0, 10, 1, 11));
      if (c.width % 2 == 1) {
        // With width 7 the last entry is g[3]: pixel 6 has no right neighbour, so its greys 60 and
        // 61 each appear twice.
        EXPECT_EQ(g[c.width / 2], PackGreys(60, 60, 61, 61));
      }
    } else {
      EXPECT_EQ(g[0], PackGreys(0, 0, 1, 1));
    }
  }
}

TEST(ConvertLinesToGrey, CodeWithoutPatternIsRefused) {
  Ht2KernelHarness h(64, 3, 0, 1, -1);
  HtEngine2& e = h.engine();
  h.SetBand(0, 8, 2, 0, 0, [](int32_t, int64_t) { return Grey(9); });
  e.band.xEnd = 8;
  uint8_t* pair[2] = {h.args().inLines[0], h.args().inLines[1]};
  EXPECT_EQ(ConvertLinesToGrey(e, 0, 0, pair), kBadData);
}

TEST(PlaceHt2Head, ByBitOffset) {
  int32_t code0[9], code3[9];
  GetInterleavePattern(0, code0);
  GetInterleavePattern(3, code3);
  struct Row {
    uint32_t bitOffset;
    const int32_t* pattern;
    Ht2Head head;
  };
  // An even offset starts at pixel 40 on that very position. An odd one needs a head pair: pixel
  // 40 is used up there, so the walk resumes at 41 on the next even position, which for offset 7
  // is 8, the first bit of the next byte.
  const Row rows[] = {
      {0, code0, {false, 40, 0, 0}}, {1, code0, {true, 41, 2, 1}},  {2, code0, {false, 40, 2, 1}},
      {3, code0, {true, 41, 4, 2}},  {4, code3, {false, 40, 4, 2}}, {7, code0, {true, 41, 8, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bitOffset);
    const Ht2Head h = PlaceHt2Head(r.bitOffset, 40, r.pattern);
    EXPECT_EQ(h.pair, r.head.pair);
    EXPECT_EQ(h.x, r.head.x);
    EXPECT_EQ(h.position, r.head.position);
    EXPECT_EQ(h.pairPhase, r.head.pairPhase);
  }
}

TEST(LookupZoneLevels, EdgesBodyRampsAndBeyond) {
  Ht2KernelHarness h(100, 3, 0);
  HtEngine2& e = h.engine();
  // Adding the slot number to set 1 makes the eight slots differ, so a mixed-up slot order in the
  // output would show.
  h.SetLevels([](int32_t s, int32_t set, int32_t g) { return set == 0 ? g : set == 1 ? 10 * g + s : 0; });
  uint32_t code = 0;
  const LineWindow cut = h.CutZones({10, 20, 10, 20}, 0, 100, &code);
  ASSERT_EQ(code, kOk);
  const uint32_t greys[4] = {100, 50, 25, 0};
  int32_t out[32];
  LookupZoneLevels(4, greys, cut, e.edgeZones, 1, e.tables.greyLevelTables, out);
  EXPECT_EQ(out[0], 100);  // left edge: set 0
  LookupZoneLevels(20, greys, cut, e.edgeZones, 1, e.tables.greyLevelTables, out);
  // The output holds four greys per slot. The left ramp covers columns 10 to 30, so column 20
  // weighs both sets equally, and 17648 / 32 truncates to 551.
  EXPECT_EQ(out[4 * 3 + 0], (100 * 16 + 1003 * 16) / 32);  // halfway up the left ramp, slot 3
  LookupZoneLevels(50, greys, cut, e.edgeZones, 1, e.tables.greyLevelTables, out);
  EXPECT_EQ(out[4 * 2 + 1], 502);  // body: the line's set
  LookupZoneLevels(75, greys, cut, e.edgeZones, 1, e.tables.greyLevelTables, out);
  // The right ramp covers columns 70 to 90; column 75 is a quarter of the way, so set 0 weighs 8
  // of 32 and the level is 775.
  EXPECT_EQ(out[0], (1000 * 24 + 100 * 8) / 32);  // right ramp, w = 8
  LookupZoneLevels(100, greys, cut, e.edgeZones, 1, e.tables.greyLevelTables, out);
  for (int32_t v : out) EXPECT_EQ(v, 0);  // beyond every zone
}

}  // namespace
}  // namespace dithra
