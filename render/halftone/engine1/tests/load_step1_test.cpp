// Load step 1: ratio code, ink count, ink tables, level scale, next id.
#include <gtest/gtest.h>

#include "render/halftone/engine1/tests/engine_world.h"
#include "render/halftone/levels/level_curve.h"

namespace dithra {
namespace {

using dithra_test::EngineWorld;
using dithra_test::kNoId;

// Codes 0 to 4 are x:y ratios of 1:1, 1:2, 2:1, 4:1 and 3:1, and 720:540 falls through to 5. The
// pair with high bits set needs unsigned arithmetic, as 0x80000000 is negative in an int32_t. 0/0
// must count as equal and not reach a division by y.
TEST(LoadStep1, RatioCodeFromTheResolutions) {
  struct Row {
    uint32_t x, y, code;
  } rows[] = {{720, 720, 0},   {1440, 720, 2},  {720, 1440, 1},        {2880, 720, 3},
              {2160, 720, 4},  {720, 540, 5},   {0x80000000u, 0x40000000u, 2}, {0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x << "/" << r.y);
    EXPECT_EQ(RatioCodeOf(r.x, r.y), r.code);
  }
}

TEST(LoadStep1, NextIdIsTheDotTableResource) {
  struct Row {
    const char* name;
    uint32_t resX, resY;
    uint32_t dotTableId;
    uint32_t code;
    int32_t next;
  } rows[] = {
      {"ratio 0", 720, 720, kNoId, kOk, 701},     {"ratio 1", 720, 1440, kNoId, kOk, 704},
      {"ratio 2", 1440, 720, kNoId, kOk, 702},    {"ratio 3", 2880, 720, kNoId, kOk, 703},
      {"explicit id", 1440, 720, 850, kOk, 850},  {"ratio 4 has no default", 2160, 720, kNoId, kOk, 5},
      {"a negative explicit id", 720, 720, 0xFFFFFFF0u, kOk, 5},
      {"ratio 5", 720, 540, kNoId, kBadData, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EngineWorld world(4, 2);
    world.config.resX = r.resX;
    world.config.resY = r.resY;
    world.record().dotTableIds[0] = r.dotTableId;
    ASSERT_EQ(world.Create(), kOk);
    // 5 is a marker: a row that still expects 5 shows that the step left the id alone. A caller
    // that passes in the id it has just loaded then loads that same resource again.
    world.nextId = 5;
    EXPECT_EQ(world.Step1(), r.code);
    EXPECT_EQ(world.nextId, r.next);
  }
}

TEST(LoadStep1, InkCountOfTheInkSet) {
  const int32_t want[12] = {-1, 4, -1, 6, 7, 4, 7, 7, -1, 8, -1, -1};
  for (uint32_t set = 0; set < 12; ++set) EXPECT_EQ(EngineInkCount(set), want[set]) << set;
  EngineWorld world(4, 2);
  // Creation accepts ink set 2, so its missing ink count is first refused in step 1. Set 5 is the
  // reverse: it has a count of 4, yet creation turns it down.
  world.config.inkSet = 2;
  ASSERT_EQ(world.Create(), kOk);
  EXPECT_EQ(world.Step1(), kBadData);
}

TEST(LoadStep1, ErrorLineAndLevelArraySizes) {
  // 1000 + 60 is already a multiple of four and still grows to 1064. Widths up to 1003 share that
  // size, and 1004 is the first to need 1068.
  EXPECT_EQ(ErrorLineEntries(1000), 1064u);
  EXPECT_EQ(ErrorLineEntries(1001), 1064u);
  EXPECT_EQ(ErrorLineEntries(1004), 1068u);
  EXPECT_EQ(LevelArrayBytes(1000), 2004u);
  EXPECT_EQ(DetailBitmapBytes(1000), 128u);
  EngineWorld world(8, 2);
  world.Load();
  HtEngine1Work& w = world.work();
  EXPECT_EQ(w.errorLine[1] - w.errorLine[0], 1064);
  EXPECT_EQ(w.errorLine[0] - w.errorLineBase, 30);
  EXPECT_EQ(w.errorLineBytes, 64u * 1064);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(w.levelArrays[1]) - reinterpret_cast<uint8_t*>(w.levelArrays[0]), 2004);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(w.levelArrays[0]) - reinterpret_cast<uint8_t*>(w.detailBitmap), 128);
}

TEST(LoadStep1, LevelScaleOverTheEngineGrid) {
  EngineWorld world(4, 1);
  world.Load();
  const int32_t* s = world.work().levelScale;
  EXPECT_EQ(s[0], 0);
  // Level 3 lies between node 0 (level 0) and node 1 (level 5), and is measured back from the
  // upper node: 1 x 256 + (3 - 5) x 255 / 5 = 154.
  EXPECT_EQ(s[3], 154);  // 256 - 510 / 5
  EXPECT_EQ(s[5], 256);
  EXPECT_EQ(s[255], 16128);
  for (int32_t v = 1; v < 256; ++v) EXPECT_GE(s[v], s[v - 1]) << v;
}

TEST(LoadStep1, LevelScaleInCellsNarrowerThanFive) {
  // 256 j + (v - node j) x 255 / width, truncated toward zero; cells of
  // width 4 (20..24), 3 (231..234) and 2 (249..251).
  EngineWorld world(4, 1);
  world.Load();
  const int32_t* s = world.work().levelScale;
  struct Row {
    int32_t level, scale;
  } rows[] = {
      {21, 1280 - 191},   // -765 / 4
      {22, 1280 - 127},   // -510 / 4
      {23, 1280 - 63},    // -255 / 4
      {232, 14080 - 170}, // -510 / 3
      {250, 15616 - 127}, // -255 / 2
  };
  // Level 21 is three below node 5, which sits at level 24: -765 / 4 = -191.25 becomes -191 and
  // the scale 1089. Rounding down, as an arithmetic shift does, would give 1088. The row for 232
  // divides evenly, so it checks the cell width but not the rounding.
  for (const Row& row : rows) EXPECT_EQ(s[row.level], row.scale) << row.level;
}

TEST(LoadStep1, CopiesTheConfigurationAndSetsThresholds) {
  EngineWorld world(8, 1);
  world.config.mode = 1;
  world.config.modeOption = 1;
  world.config.interleaveCode = 3;
  world.config.extra56 = 56;
  world.config.resX = 1440;
  world.Load();
  HtEngine1Work& w = world.work();
  EXPECT_EQ(w.mode, 1u);
  EXPECT_EQ(w.interleaveCode, 3);
  EXPECT_EQ(w.extra56, 56u);
  EXPECT_EQ(w.maxWidth, 1000u);
  EXPECT_EQ(w.gridInkCount, 8u);
  EXPECT_EQ(w.inkCount, 8);
  EXPECT_EQ(w.ratioCode, 2u);
  const uint32_t flags[8] = {1, 1, 1, 0, 0, 0, 1, 0};
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(w.inkFlags[k], flags[k]) << k;
  DiffusionThresholdTable want;
  // The expected table comes from BuildLevelCurve itself, so this checks which curve the step
  // selects and not the curve's values.
  BuildLevelCurve(2, 1, want);
  for (int32_t v = 0; v < 256; ++v) EXPECT_EQ(w.thresholds[v], want[v]) << v;
  EXPECT_EQ(world.engine()->record1.gridR, 64);
  EXPECT_EQ(world.engine()->record2.gridR, 64);  // one record: record 2 is its copy
}

TEST(LoadStep1, PackedEntriesHoldTheNodeInks) {
  // Node (255, 255, 255) is white: inks 0..2 and 3 are 0; inks 4.. are 0x0F.
  // Node (0, 0, 0): inks 0..3 are 255, inks 4.. 0xF0.
  EngineWorld four(4, 2);
  four.Load();
  // Blue runs fastest, so entry 63 is node (0, 0, 255) and the last entry is white. A four-ink
  // node is one word with inks 0 and 1 in its upper half and ink 2 and black in the lower.
  const uint32_t* a = four.work().inkTables[0];
  EXPECT_EQ(a[0], 0xFFFFFFFFu);
  EXPECT_EQ(a[64 * 64 * 64 - 1], 0x00000000u);
  EXPECT_EQ(a[63], 0xFFFF0000u);  // blue 255: inks 0 and 1 stay, ink 2 and black go
  EngineWorld eight(8, 2);
  eight.record().inkTable[4] = 0x11;  // node 0's ink 4 and 5 differ so the swap shows
  eight.record().inkTable[5] = 0x22;
  eight.Load();
  // An eight-ink node takes two words. The second holds ink 5 in its top byte, then ink 4, and
  // inks 6 and 7 (both 0xF0) in its lower half.
  const uint32_t* e = eight.work().inkTables[0];
  EXPECT_EQ(e[0], 0xFFFFFFFFu);
  EXPECT_EQ(e[1], 0x2211F0F0u);
}

// A node may have more bytes than the ink set has inks (6 for 4), but not fewer. Creation lets
// these records through; the comparison is made in step 1.
TEST(LoadStep1, NodesThatCannotHoldTheInksAreRefused) {
  struct Row {
    int32_t inks;
    uint32_t bytesPerNode;
    uint32_t code;
  } rows[] = {{4, 3, kBadData}, {4, 6, kOk}, {8, 6, kBadData}, {8, 7, kBadData}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bytesPerNode);
    EngineWorld world(r.inks, 2, r.bytesPerNode);
    ASSERT_EQ(world.Create(), kOk);
    EXPECT_EQ(world.Step1(), r.code);
  }
}

TEST(LoadStep1, AllocationFailuresReturnTheirCodeAndLeakNothing) {
  for (int failing = 2; failing <= 5; ++failing) {
    SCOPED_TRACE(failing);
    EngineWorld world(4, 1);
    ASSERT_EQ(world.Create(), kOk);
    // Allocation 1 was the engine object, so failing = 2 hits the first allocation of step 1 and 5
    // the fourth. The step may stop with part of its buffers made, and Destroy must then release
    // just those and still report kOk.
    world.memory.failAllocation = world.memory.allocations + failing - 1;
    EXPECT_EQ(world.Step1(), kAllocFailed);
    EXPECT_EQ(world.Destroy(), kOk);
    EXPECT_EQ(world.memory.live, 0);
  }
}

}  // namespace
}  // namespace dithra
