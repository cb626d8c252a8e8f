/*
 * Tests the 64-level ink table, the grid index it is sampled through and the locked block it works
 * in. A `Source` owns a random ink table and the record over it; a test builds the index, may
 * change the record, the index or the extra gray, and then builds the output table. Results are
 * compared with the source nodes, with bounds from the cell's corners, or with the node-by-node
 * interpolation. The failure tests swap in a memory object that can fail at a chosen step and
 * tracks what is still held.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/levels/grid_index.h"
#include "render/halftone/levels/ink_table_3d.h"
#include "render/halftone/levels/locked_block.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Nodes in the output table, whatever the source grid; the byte size is this times the ink count.
constexpr size_t kNodes = 64 * 64 * 64;

// A record copy over a table the test owns.
struct Source {
  // The record points into `table` and `gray` below, so a `Source` must stay in place once they
  // are linked.
  std::unique_ptr<HtParamRecord> record = std::make_unique<HtParamRecord>();
  std::vector<uint8_t> table;
  ExtraGrayTable gray{};
  std::vector<uint16_t> grayValues;
  GridIndex index{};

  Source(const std::vector<uint8_t>& nodes, uint32_t inks, uint32_t seed) {
    HtParamRecord& r = *record;
    r.gridR = r.gridG = r.gridB = static_cast<int32_t>(nodes.size());
    r.gridW = 1;
    for (size_t i = 0; i < nodes.size(); ++i) r.nodesR[i] = r.nodesG[i] = r.nodesB[i] = nodes[i];
    r.inkCount = inks;
    // Equal values of 100 make the black curve linear: every divisor is 8160, so ink value k
    // becomes 32k x 65280 / 8160 = 256k, which is k exactly in 8.8.
    r.blackStart = r.blackEnd = 100;
    // A fixed seed gives the same table on each run, and two sources with equal arguments get
    // equal tables.
    std::mt19937 rng(seed);
    table.resize(nodes.size() * nodes.size() * nodes.size() * inks);
    for (uint8_t& v : table) v = static_cast<uint8_t>(rng());
    r.inkTable = table.data();
  }
  // Must run before `Build`. The index takes its own copy of the ink count and table pointer, so
  // later changes to the record do not reach it.
  uint32_t Index() { return BuildGridIndex(&index, *record); }
  // `values` holds one row per position, each with one value per ink. The vector is kept in the
  // member because the gray table stores only a pointer to it.
  void UseGray(std::vector<uint8_t> positions, std::vector<uint16_t> values) {
    gray.bits = 8;
    gray.encoding = 1;
    gray.count = static_cast<uint32_t>(positions.size());
    gray.channels = record->inkCount;
    std::copy(positions.begin(), positions.end(), gray.positions);
    grayValues = std::move(values);
    gray.values = grayValues.data();
    record->extraGray = &gray;
  }
};

std::vector<uint8_t> Levels64() { return std::vector<uint8_t>(kInkTableLevels, kInkTableLevels + 64); }
// Nodes at 0, 16, ... 240 and then 255, so the last cell is 15 levels wide and the others 16.
std::vector<uint8_t> Nodes17() {
  std::vector<uint8_t> n;
  for (int i = 0; i < 16; ++i) n.push_back(static_cast<uint8_t>(16 * i));
  n.push_back(255);
  return n;
}

uint32_t Build(Source& s, std::vector<uint8_t>& out) {
  // Sized to exactly what the build writes, and filled with a marker so that nodes left unwritten
  // do not pass for zeros.
  out.assign(kNodes * s.record->inkCount, 0xEE);
  return BuildInkTable3D(out.data(), out.size(), *s.record, s.index, kInkTableLevels);
}

// With the sample levels as nodes, each level has fraction 0, or 128 for level 255, so all the
// weight falls on one corner. The linear curve then brings each byte back unchanged.
TEST(BuildInkTable3D, LinearBlackCurveOnTheSampleGridReproducesTheNodes) {
  for (uint32_t inks : {4u, 8u}) {
    SCOPED_TRACE(inks);
    Source s(Levels64(), inks, inks);
    // Keep 1s out of inks 0, 2 and 5, which the eight-ink table drops.
    for (uint8_t& v : s.table) v = v == 1 ? 2 : v;
    ASSERT_EQ(s.Index(), kOk);
    std::vector<uint8_t> out;
    ASSERT_EQ(Build(s, out), kOk);
    EXPECT_TRUE(out == s.table);
  }
}

TEST(BuildInkTable3D, BetweenNodesStaysWithinTheCellsCorners) {
  Source s(Nodes17(), 4, 7);
  ASSERT_EQ(s.Index(), kOk);
  std::vector<uint8_t> out;
  ASSERT_EQ(Build(s, out), kOk);
  const std::vector<uint8_t> nodes = Nodes17();
  // Finds the lower node by the same rule as the index, with 255 kept in the last cell, but from
  // the node list alone.
  auto cellOf = [&](uint8_t level) {
    size_t i = 0;
    while (i + 2 < nodes.size() && level >= nodes[i + 1]) ++i;
    return i;
  };
  size_t checked = 0;
  // Steps of 3, 5 and 7 visit 22 x 13 x 10 nodes, which with four inks makes 11440 checks and
  // varies the mix of fractions on the three axes.
  for (uint32_t i1 = 0; i1 < 64; i1 += 3) {
    for (uint32_t i2 = 0; i2 < 64; i2 += 5) {
      for (uint32_t i3 = 0; i3 < 64; i3 += 7) {
        const size_t c1 = cellOf(kInkTableLevels[i1]), c2 = cellOf(kInkTableLevels[i2]), c3 = cellOf(kInkTableLevels[i3]);
        for (uint32_t ink = 0; ink < 4; ++ink) {
          int lo = 255, hi = 0;
          for (int corner = 0; corner < 8; ++corner) {
            // Each bit of `corner` picks the lower or upper node on one axis; the third axis
            // varies fastest in the table.
            const size_t n = ((c1 + (corner & 1)) * 17 + c2 + ((corner >> 1) & 1)) * 17 + c3 + (corner >> 2);
            lo = std::min<int>(lo, s.table[n * 4 + ink]);
            hi = std::max<int>(hi, s.table[n * 4 + ink]);
          }
          const int v = out[((i1 * 64 + i2) * 64 + i3) * 4 + ink];
          // The weights are not negative and add up to 128, so the result lies between the
          // corners; the margin of 1 allows for fixed-point rounding.
          ASSERT_GE(v, lo - 1) << i1 << " " << i2 << " " << i3;
          ASSERT_LE(v, hi + 1) << i1 << " " << i2 << " " << i3;
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 1000u);
  // Black and white stay the table's own corners.
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 4, s.table.begin()));
  EXPECT_TRUE(std::equal(out.end() - 4, out.end(), s.table.end() - 4));
}

// The whole-table build against InterpolateNode3D node by node, on random
// tables of every grid size and ink count class and several black curves.
TEST(BuildInkTable3D, EqualsTheNodeByNodeInterpolation) {
  // Cell widths here run from 1 to 110, while the two-node grid below has a single cell for all
  // levels.
  std::vector<uint8_t> uneven = {0, 3, 40, 41, 90, 200, 254, 255};
  std::vector<uint8_t> two = {0, 255};
  // The ink counts cover the groups of eight lanes: partly filled (1, 3, 4, 6, 7), exactly full
  // (8, 16), and one full group with a single ink left over (9).
  struct Row {
    std::vector<uint8_t> nodes;
    uint32_t inks;
    int32_t blackStart, blackEnd;
  } rows[] = {
      {Nodes17(), 8, 336, 112}, {Nodes17(), 4, 100, 100}, {uneven, 1, 250, 150}, {uneven, 7, 100, 100},
      {two, 9, 336, 112},       {Nodes17(), 16, 400, 100}, {Levels64(), 3, 120, 110}, {Levels64(), 6, 336, 112},
  };
  uint32_t seed = 40;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.nodes.size() << " nodes, " << r.inks << " inks, black " << r.blackStart
                                    << "/" << r.blackEnd);
    Source s(r.nodes, r.inks, ++seed);
    s.record->blackStart = r.blackStart;
    s.record->blackEnd = r.blackEnd;
    ASSERT_EQ(s.Index(), kOk);
    std::vector<uint8_t> out;
    ASSERT_EQ(Build(s, out), kOk);
    LinearTables lin{};
    // Built from the same black values as the record, since the table build makes its own copy
    // inside the work block.
    ASSERT_EQ(BuildLinearTables(&lin, r.blackStart, r.blackEnd), 1u);
    std::vector<uint8_t> node(r.inks);
    size_t at = 0;
    for (uint32_t i1 = 0; i1 < 64; ++i1) {
      for (uint32_t i2 = 0; i2 < 64; ++i2) {
        for (uint32_t i3 = 0; i3 < 64; ++i3, at += r.inks) {
          InterpolateNode3D(kInkTableLevels[i1], kInkTableLevels[i2], kInkTableLevels[i3], s.index, lin, node.data());
          // The single-node function does not drop lone 1s, so the test does it here. The ink
          // count is tested first, which keeps `node[5]` from being read when there are fewer than
          // six inks.
          for (uint32_t ink : {0u, 2u, 5u}) {
            if (r.inks >= 6 && node[ink] == 1) node[ink] = 0;
          }
          ASSERT_TRUE(std::equal(node.begin(), node.end(), out.begin() + static_cast<ptrdiff_t>(at)))
              << i1 << " " << i2 << " " << i3;
        }
      }
    }
  }
}

TEST(BuildInkTable3D, ALoneOneOfInksZeroTwoAndFivePrintsNothingWithSixInksOrMore) {
  for (uint32_t inks : {4u, 6u, 8u}) {
    SCOPED_TRACE(inks);
    Source s(Levels64(), inks, 1);
    std::fill(s.table.begin(), s.table.end(), 1);
    ASSERT_EQ(s.Index(), kOk);
    std::vector<uint8_t> out;
    ASSERT_EQ(Build(s, out), kOk);
    for (uint32_t ink = 0; ink < inks; ++ink) {
      const bool dropped = inks >= 6 && (ink == 0 || ink == 2 || ink == 5);
      // Every source byte is 1, so any node would serve; 777 is just one of them.
      EXPECT_EQ(out[777 * inks + ink], dropped ? 0 : 1) << ink;
    }
  }
}

TEST(BuildInkTable3D, ExtraGrayValuesTakeTheDiagonal) {
  Source s(Nodes17(), 4, 3);
  ASSERT_EQ(s.Index(), kOk);
  // Ink k at position p: 10 k + p / 4, positions 0, 128, 255.
  s.UseGray({0, 128, 255}, {0, 10, 20, 30, 32, 42, 52, 62, 63, 73, 83, 93});
  std::vector<uint8_t> out;
  ASSERT_EQ(Build(s, out), kOk);
  for (uint32_t n = 0; n < 64; ++n) {
    const uint32_t v = kInkTableLevels[n];
    // Diagonal nodes lie 64 x 64 + 64 + 1 = 4161 nodes apart, one step along all three axes at
    // once.
    const uint8_t* node = &out[n * (64 * 64 + 64 + 1) * 4];
    for (uint32_t ink = 0; ink < 4; ++ink) {
      // Linear black curve: straight interpolation between the rows.
      const double expected = v <= 128 ? 10.0 * ink + 32.0 * v / 128 : 10.0 * ink + 32 + 31.0 * (v - 128) / 127;
      // Level 66 for ink 0 lies at 32 x 66 / 128 = 16.5 and is stored as 17, so a byte can differ
      // from the exact line by a rounding step.
      ASSERT_NEAR(node[ink], expected, 1.0) << "level " << v << " ink " << ink;
    }
  }
  // Levels 0 and 255 are gray positions themselves, so their rows are copied without interpolation
  // and must match exactly.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[(63 * (64 * 64 + 64 + 1)) * 4 + 3], 93);
}

TEST(BuildInkTable3D, ExtraGrayOfEveryEncodingTakesTheDiagonal) {
  // A colour table without 'encd' leaves the extra-gray encoding 0 (kinds
  // 3, 4 and 6) or unset (kinds 0 and 32): its 8-bit values still apply.
  Source reference(Nodes17(), 4, 3);
  ASSERT_EQ(reference.Index(), kOk);
  const std::vector<uint16_t> values = {0, 10, 20, 30, 32, 42, 52, 62, 63, 73, 83, 93};
  reference.UseGray({0, 128, 255}, values);
  std::vector<uint8_t> expected;
  ASSERT_EQ(Build(reference, expected), kOk);
  for (uint32_t encoding : {0u, 2u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(encoding);
    // Same nodes, inks and seed as the reference, so only the encoding can make a difference.
    Source s(Nodes17(), 4, 3);
    ASSERT_EQ(s.Index(), kOk);
    s.UseGray({0, 128, 255}, values);
    s.gray.encoding = encoding;
    std::vector<uint8_t> out;
    ASSERT_EQ(Build(s, out), kOk);
    EXPECT_TRUE(out == expected);
  }
}

TEST(BuildInkTable3D, RefusesWhatItCannotSampleSafely) {
  struct Row {
    std::string name;
    // Each change is made after the index and the gray table are set up, so a row breaks one thing
    // in an otherwise valid source. A `tableSize` of 0 stands for the full size.
    void (*spoil)(Source&);
    size_t tableSize;
  } rows[] = {
      {"black end above black start", [](Source& s) { s.record->blackEnd = 120; }, 0},
      {"black end below 100", [](Source& s) { s.record->blackStart = s.record->blackEnd = 50; }, 0},
      {"no black curve", [](Source& s) { s.record->blackStart = s.record->blackEnd = 0; }, 0},
      {"ink counts differ", [](Source& s) { s.record->inkCount = 3; }, 0},
      {"a cell beyond the grid", [](Source& s) { s.index.cell[200] = 16; }, 0},
      {"a fraction above 128", [](Source& s) { s.index.fraction[3] = 129; }, 0},
      {"an output table too small", [](Source&) {}, kNodes * 4 - 1},
      {"extra gray of 16 bits", [](Source& s) { s.gray.bits = 16; }, 0},
      {"extra gray without values", [](Source& s) { s.gray.values = nullptr; }, 0},
      {"extra gray channels other than the inks", [](Source& s) { s.gray.channels = 8; }, 0},
      {"extra gray ending below 255", [](Source& s) { s.gray.positions[2] = 254; }, 0},
      {"extra gray starting above 0", [](Source& s) { s.gray.positions[0] = 1; }, 0},
      {"extra gray positions repeated", [](Source& s) { s.gray.positions[1] = 0; }, 0},
      {"extra gray with one position", [](Source& s) { s.gray.count = 1; }, 0},
      {"extra gray value above 255", [](Source& s) { s.grayValues[5] = 256; }, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Source s(Nodes17(), 4, 3);
    ASSERT_EQ(s.Index(), kOk);
    s.UseGray({0, 128, 255}, std::vector<uint16_t>(12, 9));
    r.spoil(s);
    std::vector<uint8_t> out(r.tableSize ? r.tableSize : kNodes * 4);
    common::FailPointMemory memory;
    // Declared after `memory`, so it is destroyed first, while the object it refers to still
    // exists.
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    EXPECT_EQ(BuildInkTable3D(out.data(), out.size(), *s.record, s.index, kInkTableLevels), kBadData);
    // Some rows are refused before the work block is allocated; the black end below 100 and the
    // bad gray tables are found after it, and must still release it.
    EXPECT_EQ(memory.live, 0);
  }
}

TEST(BuildInkTable3D, WorkBlockFailures) {
  struct Row {
    std::string name;
    int common::FailPointMemory::*point;
    uint32_t code;
  } rows[] = {
      {"allocation", &common::FailPointMemory::failAllocation, kAllocFailed},
      {"lock", &common::FailPointMemory::failLock, kLockFailed},
      {"unlock", &common::FailPointMemory::failUnlock, kUnlockFailed},
      {"free", &common::FailPointMemory::failFree, kFreeFailed},
  };
  Source s(Nodes17(), 4, 3);
  ASSERT_EQ(s.Index(), kOk);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory memory;
    // The member pointer selects the one step that fails in this row.
    memory.*r.point = 1;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    std::vector<uint8_t> out;
    EXPECT_EQ(Build(s, out), r.code);
    // A failed unlock still frees the block, so only a failed free leaves one held.
    EXPECT_EQ(memory.live, r.code == kFreeFailed ? 1 : 0);
  }
}

TEST(BuildGridIndex, CellsAndFractionsOfTheFirstAxis) {
  Source s(Nodes17(), 4, 1);
  ASSERT_EQ(s.Index(), kOk);
  EXPECT_EQ(s.index.nodeCount, 17u);
  EXPECT_EQ(s.index.inkCount, 4u);
  struct Row {
    uint32_t level, cell, fraction;
  } rows[] = {{0, 0, 0}, {8, 0, 64}, {15, 0, 120}, {16, 1, 0}, {240, 15, 0}, {254, 15, 119}, {255, 15, 128}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(s.index.cell[r.level], r.cell);
    EXPECT_EQ(s.index.fraction[r.level], r.fraction);
  }
}

TEST(BuildGridIndex, RefusesAxesOneIndexCannotServe) {
  struct Row {
    std::string name;
    void (*spoil)(HtParamRecord&);
  } rows[] = {
      {"fewer nodes on the second axis", [](HtParamRecord& r) { r.gridG = 16; }},
      {"more nodes on the third axis", [](HtParamRecord& r) { r.gridB = 18; }},
      {"a fourth axis", [](HtParamRecord& r) { r.gridW = 2; }},
      {"other positions on the third axis", [](HtParamRecord& r) { r.nodesB[3] = 47; }},
      {"positions not rising", [](HtParamRecord& r) { r.nodesR[3] = r.nodesG[3] = r.nodesB[3] = 32; }},
      {"positions not ending at 255", [](HtParamRecord& r) { r.nodesR[16] = r.nodesG[16] = r.nodesB[16] = 250; }},
      {"positions not starting at 0", [](HtParamRecord& r) { r.nodesR[0] = r.nodesG[0] = r.nodesB[0] = 1; }},
      {"one node", [](HtParamRecord& r) { r.gridR = r.gridG = r.gridB = 1; }},
      {"65 nodes", [](HtParamRecord& r) { r.gridR = r.gridG = r.gridB = 65; }},
      {"no ink table", [](HtParamRecord& r) { r.inkTable = nullptr; }},
      {"17 inks", [](HtParamRecord& r) { r.inkCount = 17; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Source s(Nodes17(), 4, 1);
    r.spoil(*s.record);
    EXPECT_EQ(s.Index(), kBadData);
  }
}

TEST(AllocLockedBlock, HandsOutTheBlockWithItsCode) {
  // Both start with values the call must overwrite, so a stale handle or code would be noticed.
  MemBlock handle = reinterpret_cast<MemBlock>(1);
  uint32_t code = 99;
  void* p = AllocLockedBlock(&handle, &code, 64, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(code, kOk);
  // Byte 63 is the last of the 64 requested, so the zero fill must cover the whole block.
  EXPECT_EQ(static_cast<uint8_t*>(p)[63], 0);
  EXPECT_EQ(FreeLockedBlock(handle), kOk);
  EXPECT_EQ(FreeLockedBlock(nullptr), kOk);

  EXPECT_EQ(AllocLockedBlock(nullptr, &code, 64, 0), nullptr);
  EXPECT_EQ(code, kBadArgument);

  common::FailPointMemory memory;
  memory.failLock = 1;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  EXPECT_EQ(AllocLockedBlock(&handle, &code, 64, 0), nullptr);
  EXPECT_EQ(code, kLockFailed);
  // The handle still held the block freed above; a failed call must reset it to null, and the
  // allocation made before the lock must be undone.
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(memory.live, 0);
}

}  // namespace
}  // namespace dithra
