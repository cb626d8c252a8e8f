// Dot-size selection for the two-bit kernels: PickDotSize's contract (slot
// mapping, strict compares, OR only), the block thresholds by zone, the
// vertical rebuild of set 2 and the code masks.
#include "render/halftone/engine2/kernels/ht2_dot_size.h"

#include <gtest/gtest.h>

#include <string>

#include "render/halftone/engine2/kernels/ht2_frame.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/ht2_kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::Ht2KernelHarness;

// Block b: small, medium, large for every pixel.
BlockThresholds Uniform(int32_t small, int32_t medium, int32_t large) {
  BlockThresholds t{};
  // The 96 entries are eight blocks of four pixels of three sizes, so a step of 3 lands on each
  // pixel's small entry; the last, i = 93, fills up to index 95.
  for (int32_t i = 0; i < 96; i += 3) {
    t.v[i] = static_cast<uint32_t>(small);
    t.v[i + 1] = static_cast<uint32_t>(medium);
    t.v[i + 2] = static_cast<uint32_t>(large);
  }
  return t;
}

// The thresholds need not ascend: the first size above the cell wins, tried large, medium, small.
// With cell 3000 and thresholds 1000, 3500, 3000, large is only equal and fails, so medium gives
// code 2. The row with cell -1 holds only under a signed compare, since -1 read as unsigned would
// exceed every threshold.
TEST(PickDotSize, StrictComparesPickTheLargestSizeBelowTheCell) {
  const DotCodeMasks masks = GetDotCodeMasks();
  struct Row {
    const char* name;
    int16_t cell;
    int32_t small, medium, large;
    uint32_t code;
  };
  const Row rows[] = {
      {"below large", 100, 1000, 2000, 3000, 3},
      {"cell equal to large, below medium", 3000, 1000, 3500, 3000, 2},
      {"cell equal to medium", 2000, 2500, 2000, 1500, 1},
      {"cell equal to small", 1000, 1000, 900, 800, 0},
      {"thresholds of 0, cell 0", 0, 0, 0, 0, 0},
      {"negative cell below zero thresholds", -1, 0, 0, 0, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const int16_t cells[8] = {r.cell, r.cell, r.cell, r.cell, r.cell, r.cell, r.cell, r.cell};
    const uint32_t index[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t words[16] = {};
    PickDotSize(cells, index, words, masks.small + 4, masks.medium + 4, masks.large + 4,
                Uniform(r.small, r.medium, r.large));
    // Positions 4 and 5 sit in the word's second byte, bits 7-6 and 5-4.
    const uint32_t expect = r.code << 14 | r.code << 12;
    // Code 2, for instance, must give 2 << 14 | 2 << 12 = 0xA000 in both line words of all eight
    // inks.
    for (uint32_t w : words) EXPECT_EQ(w, expect);
  }
}

TEST(PickDotSize, InkThreeReadsBlockZeroAndInkZeroBlockOne) {
  const DotCodeMasks masks = GetDotCodeMasks();
  const int16_t cells[4] = {100, 100, 100, 100};
  const uint32_t index[8] = {};
  BlockThresholds t{};
  // Only block 0 (slot 0) and block 1 (slot 1) hold thresholds above the cell.
  for (int32_t p = 0; p < 4; ++p) {
    // Entry 12 * block + 3 * pixel + size, so pixel 3's large value in block 0 is at 11. The
    // entries left at 0 are not above the cell of 100 and give no dot.
    t.v[12 * 0 + 3 * p + 2] = 4000;  // large in block 0
    t.v[12 * 1 + 3 * p + 0] = 4000;  // small in block 1
  }
  uint32_t words[16] = {};
  PickDotSize(cells, index, words, masks.small, masks.medium, masks.large, t);
  EXPECT_EQ(words[2 * 3], 3u << 6 | 3u << 4);      // ink 3: large
  EXPECT_EQ(words[2 * 3 + 1], 3u << 6 | 3u << 4);
  EXPECT_EQ(words[0], 1u << 6 | 1u << 4);          // ink 0: small
  for (int32_t k : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(words[2 * k], 0u);
}

TEST(PickDotSize, CellsOfEachPixelAndOnlyOrs) {
  const DotCodeMasks masks = GetDotCodeMasks();
  // Cells n .. n + 3: line 0 first, line 1 first, line 0 second, line 1 second.
  const int16_t cells[8] = {0, 0, 0, 0, 10, 4000, 4000, 4000};
  // Index 4 skips the leading zero cells; reading those instead would put a large dot at every
  // pixel and fail the test.
  const uint32_t index[8] = {4, 4, 4, 4, 4, 4, 4, 4};
  uint32_t words[16];
  // Bit 16 belongs to position 11, outside the two positions written here, so it survives an OR
  // but not a plain store.
  for (uint32_t& w : words) w = 0x00010000u;  // a bit the caller set before
  PickDotSize(cells, index, words, masks.small, masks.medium, masks.large, Uniform(100, 200, 300));
  for (int32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(words[2 * k], 0x00010000u | 3u << 6);  // only line 0's first pixel is below
    EXPECT_EQ(words[2 * k + 1], 0x00010000u);
  }
}

TEST(DotCodeMasks, ShiftsOfEachPositionThenFourZeros) {
  const DotCodeMasks masks = GetDotCodeMasks();
  // Position p has shift 8 * (p / 4) + 6 - 2 * (p % 4): the leftmost pixel takes a byte's top
  // bits, and the bytes run from the word's lowest up. Position 5 gives 8 + 6 - 2 = 12.
  const int32_t shift[16] = {6, 4, 2, 0, 14, 12, 10, 8, 22, 20, 18, 16, 30, 28, 26, 24};
  for (int32_t p = 0; p < 16; ++p) {
    EXPECT_EQ(masks.small[p], 1u << shift[p]);
    EXPECT_EQ(masks.medium[p], 2u << shift[p]);
    EXPECT_EQ(masks.large[p], 3u << shift[p]);
  }
  // The OR is 0 only if all three masks are. WalkLines relies on such zeros in the small masks it
  // is given: it ends a word when the mask at p + 1 is 0 after p has moved on.
  for (int32_t p = 16; p < 20; ++p) EXPECT_EQ(masks.small[p] | masks.medium[p] | masks.large[p], 0u);
}

TEST(Ht2LookupBlockThresholds, ZonesOfTheBlock) {
  Ht2KernelHarness h(100, 3, 0, 2);
  HtEngine2& e = h.engine();
  // Set 1 carries the slot number in its values and set 0 does not, so a value from the wrong slot
  // or set shows up in the sum.
  h.SetDotTables([](int32_t s, int32_t set, int32_t g) {
    const int32_t v = set == 0 ? g : set == 1 ? 10 * g + s : 0;
    return std::array<int32_t, 3>{v, v + 1, v + 2};
  });
  uint32_t code = 0;
  const LineWindow cut = h.CutZones({10, 20, 10, 20}, 0, 100, &code);
  // The lookups below depend on the cut zones, so a failed cut ends the test here.
  ASSERT_EQ(code, kOk);
  const uint32_t grey[4] = {100, 50, 25, 0};
  struct Row {
    int32_t x;
    int32_t slot, pixel, value;
    int32_t expect;
  };
  // On a ramp w is the offset into it times 32 over its length. At x = 20, ten columns into a ramp
  // of 20, w = 16 and the blend is 17648 / 32, truncated to 551. At x = 75, w = 8 leaves set 1 a
  // weight of 24, giving 24864 / 32 = 777.
  const Row rows[] = {
      {4, 0, 0, 2, 102},                                // left edge: set 0
      {20, 3, 0, 0, (100 * 16 + 1003 * 16) / 32},      // left ramp, w = 16
      {50, 2, 1, 1, 503},                              // body: the line's set
      {75, 0, 0, 2, (1002 * 24 + 102 * 8) / 32},      // right ramp, w = 8
      {95, 7, 3, 0, 0},                                // right edge: set 0 of grey 0
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    BlockThresholds out{};
    Ht2LookupBlockThresholds(r.x, grey, cut, e.edgeZones, 1, e.tables.greyDotTables, &out);
    EXPECT_EQ(static_cast<int32_t>(out.v[12 * r.slot + 3 * r.pixel + r.value]), r.expect);
  }
  // Beyond every cut zone the blocks stay as the caller passed them.
  BlockThresholds out = Uniform(7, 8, 9);
  Ht2LookupBlockThresholds(100, grey, cut, e.edgeZones, 1, e.tables.greyDotTables, &out);
  EXPECT_EQ(out.v[0], 7u);
  EXPECT_EQ(out.v[95], 9u);
}

TEST(Ht2LookupBlockThresholds, DefaultEdgesCopySetOne) {
  Ht2KernelHarness h(64, 3, 0, 2);
  HtEngine2& e = h.engine();
  // The thousands tell the set, the small value adds the slot and the medium value the grey, so
  // each kind of mix-up fails its own check.
  h.SetDotTables([](int32_t s, int32_t set, int32_t g) {
    return std::array<int32_t, 3>{set * 1000 + s, set * 1000 + g, set * 1000 + 2};
  });
  uint32_t code = 0;
  const LineWindow cut = h.CutZones({0, 0, 0, 0}, 0, 64, &code);
  ASSERT_EQ(code, kOk);
  const uint32_t grey[4] = {1, 2, 3, 4};
  // The first pair, one inside and the last pair of the 64 columns: with edges of zero width, all
  // must read the line's set unblended.
  for (int32_t x : {0, 30, 62}) {
    BlockThresholds out{};
    Ht2LookupBlockThresholds(x, grey, cut, e.edgeZones, 1, e.tables.greyDotTables, &out);
    for (int32_t b = 0; b < 8; ++b) {
      for (int32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(out.v[12 * b + 3 * p], static_cast<uint32_t>(1000 + b));
        EXPECT_EQ(out.v[12 * b + 3 * p + 1], static_cast<uint32_t>(1000 + grey[p]));
      }
    }
  }
}

TEST(Ht2BlendDotTablesByRow, UpperRampLine132) {
  Ht2KernelHarness h(64, 3, 0, 2);
  HtEngine2& e = h.engine();
  // Set 2 starts at 0, so any other value found there afterwards was written by the blend.
  h.SetDotTables([](int32_t, int32_t set, int32_t g) {
    const int32_t v = set == 0 ? 4 * g : set == 1 ? 12 * g : 0;
    return std::array<int32_t, 3>{v, v + 3, v + 6};
  });
  const int32_t ramp[6] = {0, 100, 164, 0x7FFFFFFE, 0x7FFFFFFE, 0};
  const int32_t bounds[6] = {0, 100, 164, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE};
  Ht2BlendDotTablesByRow(132, e.tables.greyDotTables, ramp, bounds);
  for (int32_t s = 0; s < 8; ++s) {
    for (int32_t g : {0, 9, 255}) {
      for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(e.tables.greyDotTables[s][2][3 * g + k], ((12 * g + 3 * k) * 16 + (4 * g + 3 * k) * 16) / 32);
      }
    }
  }
  // The rebuild stops after slot 7: slots 0 to 7 hold 2040 at this entry, while slot 8 must still
  // read 0.
  EXPECT_EQ(e.tables.greyDotTables[8][2][3 * 255], 0);
}

}  // namespace
}  // namespace dithra
