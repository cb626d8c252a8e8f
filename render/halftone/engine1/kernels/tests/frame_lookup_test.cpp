// Noise, band set, grid look-up and dot-level copies of the band frame.
#include <gtest/gtest.h>

#include "render/halftone/engine1/kernels/band/band_start.h"
#include "render/halftone/kernels/band_frame.h"
#include "render/halftone/kernels/dot_levels.h"
#include "render/halftone/kernels/ink_grid.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::Inks;
using dithra_test::KernelHarness;

// Checks the look-ups that turn a band's state and pixels into dot levels: the noise word and its
// parts, the level set chosen by the line, the nearest ink-grid node, and the copy of each pixel's
// dot levels. The grid look-up writes doubled ink values, and the dot-level copy uses these
// directly as entry numbers, so the two tests share that convention. Expected values are worked by
// hand, with tables filled so that each value names its own source.
TEST(FrameNoise, LeadInNoiseAfterSeeding) {
  RandomState s;
  SeedRandom(&s);
  EXPECT_EQ(DrawNoiseWord(&s), 0x234A0147u);
  EXPECT_EQ(LeadInNoise(&s), 0x86u);  // 0x8799B659: top byte 0x87, bit 0 cleared
  EXPECT_EQ(NextRandom(&s), 0x595E0960u);
}

// A word whose top byte is zero is replaced by word x 17 - 1 in 32 bits, so 0 becomes 0xFFFFFFFF.
// The noise is the top byte with bit 0 cleared, and the rounding bit is bit 1 of the word.
TEST(FrameNoise, AWordBelowTwoToTheTwentyFourIsSteppedOn) {
  RandomState s{0, 0, 0, 0};  // the next word is 0
  EXPECT_EQ(DrawNoiseWord(&s), 0xFFFFFFFFu);  // 0 x 17 - 1
  EXPECT_EQ(StepNoise(0x01000000u), 0x10FFFFFFu);
  EXPECT_EQ(NoiseOf(0xFF000000u), 0xFEu);
  EXPECT_EQ(RoundingBitOf(2u), 1u);
  EXPECT_EQ(RoundingBitOf(1u), 0u);
}

TEST(BandSet, FromTheLineAndTheVerticalRanges) {
  KernelHarness h(64, 4, 1);
  HtEngine1Work& w = h.work();
  struct Row {
    const char* name;
    std::vector<int32_t> bounds;
    int32_t y;
    uint32_t code;
    int32_t set;
    bool blend;
  } rows[] = {
      {"engine ranges, line -1", {0, 0, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE}, -1, kOk, 0, false},
      {"engine ranges, line 0", {0, 0, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE}, 0, kOk, 1, false},
      {"engine ranges, last line", {0, 0, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE}, 0x7FFFFFFD, kOk, 1, false},
      {"engine ranges, past the end", {0, 0, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE}, 0x7FFFFFFE, kBadArgument, 0, false},
      {"top margin", {10, 20, 30, 40, 50}, 5, kOk, 0, false},
      {"top blend", {10, 20, 30, 40, 50}, 10, kOk, 2, true},
      {"middle", {10, 20, 30, 40, 50}, 20, kOk, 1, false},
      {"bottom blend", {10, 20, 30, 40, 50}, 39, kOk, 2, true},
      {"bottom margin", {10, 20, 30, 40, 50}, 40, kOk, 0, false},
      {"below the page", {10, 20, 30, 40, 50}, 50, kBadArgument, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (int32_t i = 0; i < 5; ++i) w.zoneBounds[1 + i] = r.bounds[i];
    w.lastLine = r.y;
    BandSet b = SelectBandSet(w);
    EXPECT_EQ(b.code, r.code);
    // A refused line is checked for its code alone; its set and blend flag are left open.
    if (r.code == kOk) {
      EXPECT_EQ(b.set, r.set);
      EXPECT_EQ(b.blend, r.blend);
    }
  }
}

// The scale is the node position times 256. Level 3 lies three fifths of the way from node 0 to
// node 1, 153.6 rounded to 154, and level 255 is node 63, 63 x 256 = 16128.
TEST(InkGrid, LevelScaleOfTheEngineGrid) {
  EXPECT_EQ(KernelHarness::LevelScaleOf(0), 0);
  EXPECT_EQ(KernelHarness::LevelScaleOf(3), 154);
  EXPECT_EQ(KernelHarness::LevelScaleOf(5), 256);
  EXPECT_EQ(KernelHarness::LevelScaleOf(255), 16128);
}

// Takes the values channel by channel, with the pixel as the index in each array, and lays them
// out as four groups of four from v[1] on; v[0] stays 0.
PairRecord Pair(std::array<int32_t, 4> c0, std::array<int32_t, 4> c1, std::array<int32_t, 4> c2,
                std::array<int32_t, 4> tags) {
  PairRecord p{};
  for (int32_t i = 0; i < 4; ++i) {
    p.v[1 + i] = c0[i];
    p.v[5 + i] = c1[i];
    p.v[9 + i] = c2[i];
    p.v[13 + i] = tags[i];
  }
  return p;
}

TEST(InkGrid, NearestNodeWithTheNoiseCarryingPastIt) {
  KernelHarness h(64, 4, 1);
  // Inks name the node: ink c = node level of channel c (ink 3 = 7).
  h.SetInkTable([](int l0, int l1, int l2) {
    return Inks{static_cast<uint8_t>(l0), static_cast<uint8_t>(l1), static_cast<uint8_t>(l2), 7};
  });
  HtEngine1Work& w = h.work();
  InkRecord out{};
  // Level 3 sits at 154/256 between nodes 0 (level 0) and 1 (level 5).
  PairRecord p = Pair({3, 0, 255, 3}, {3, 5, 255, 0}, {3, 10, 255, 255}, {0, 0, 0, 0});
  // The noise is added before the fraction is dropped: 154 + 100 = 254 stays on node 0, so pixel 0
  // reads 0. Ink 3 is 7 at every node and comes out doubled as 14.
  LookupInkGrid4(p, w.levelScale, w.inkTables[0], w.inkTables[1], 100, &out);
  EXPECT_EQ((std::vector<int32_t>(out.pixel[0], out.pixel[0] + 4)), (std::vector<int32_t>{0, 0, 0, 14}));
  EXPECT_EQ((std::vector<int32_t>(out.pixel[1], out.pixel[1] + 4)), (std::vector<int32_t>{0, 10, 20, 14}));
  EXPECT_EQ((std::vector<int32_t>(out.pixel[2], out.pixel[2] + 4)), (std::vector<int32_t>{510, 510, 510, 14}));
  EXPECT_EQ((std::vector<int32_t>(out.pixel[3], out.pixel[3] + 4)), (std::vector<int32_t>{0, 0, 510, 14}));
  // Now 154 + 102 = 256 just reaches node 1, whose level 5 comes out as 10.
  LookupInkGrid4(p, w.levelScale, w.inkTables[0], w.inkTables[1], 102, &out);
  EXPECT_EQ((std::vector<int32_t>(out.pixel[0], out.pixel[0] + 4)), (std::vector<int32_t>{10, 10, 10, 14}));
}

// Both tables are the same at every node, so the result depends on the tag alone. Tag 2 must read
// the ordinary table just as tag 0 does.
TEST(InkGrid, PixelsTaggedThreeReadTableA) {
  KernelHarness h(64, 4, 1);
  h.SetInkTable([](int, int, int) { return Inks{1, 2, 3, 4}; });
  h.SetInkTableA([](int, int, int) { return Inks{9, 8, 7, 6}; });
  HtEngine1Work& w = h.work();
  InkRecord out{};
  LookupInkGrid4(Pair({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {3, 0, 2, 3}), w.levelScale, w.inkTables[0],
                 w.inkTables[1], 0, &out);
  const int32_t want[4][4] = {{18, 16, 14, 12}, {2, 4, 6, 8}, {2, 4, 6, 8}, {18, 16, 14, 12}};
  for (int32_t p = 0; p < 4; ++p) {
    for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(out.pixel[p][c], want[p][c]) << p << " " << c;
  }
}

TEST(DotLevels, CopiesTheEntryOfEachPixelFromThePlanesTable) {
  KernelHarness h(64, 8, 2);
  h.SetDotLevels([](int32_t t, int32_t v) {
    return std::array<uint32_t, 3>{1000u * t + v, 1000u * t + v + 300, 1000u * t + v + 600};
  });
  HtEngine1Work& w = h.work();
  w.dotLevels[1].set[0][20].value[1] = 77;  // set 0 differs from set 1 here
  InkRecord inks{};
  for (int32_t p = 0; p < 4; ++p) {
    // Every pixel and plane gets a different ink byte, stored doubled as the grid look-up leaves
    // it.
    for (int32_t c = 0; c < 8; ++c) inks.pixel[p][c] = 2 * (10 * p + c);
  }
  for (int32_t planes : {4, 8}) {
    SCOPED_TRACE(planes);
    LevelRecord out{};
    // The filler shows that the four-plane copy leaves the slots of the other planes' tables
    // alone.
    for (uint32_t& v : out.v) v = 0xDEAD;
    (planes == 4 ? CopyDotLevels4 : CopyDotLevels8)(inks, w.dotLevels, 1, &out);
    for (int32_t c = 0; c < 8; ++c) {
      const int32_t t = kPlaneLevelTable[c];
      for (int32_t i = 0; i < 4; ++i) {
        for (int32_t k = 0; k < 3; ++k) {
          const uint32_t want = c < planes ? 1000u * t + (10 * i + c) + 300u * k : 0xDEAD;
          // The record is ordered by table, then pixel, then value. Plane 0 uses table 1, so its
          // pixel 2 has value 1 at 12 + 6 + 1 = 19, and that is 1000 + 20 + 300 = 1320.
          EXPECT_EQ(out.v[12 * t + 3 * i + k], want) << c << " " << i << " " << k;
        }
      }
    }
  }
  LevelRecord set0{};
  CopyDotLevels4(inks, w.dotLevels, 0, &set0);
  // Ink byte 10 is stored as 20 and so reads entry 20, the one changed above; set 1 would give
  // 1000 + 10 + 300 = 1310.
  EXPECT_EQ(set0.v[12 * 1 + 3 * 1 + 1], 77u);  // plane 0 (table 1), pixel 1, ink byte 10
}

}  // namespace
}  // namespace dithra
