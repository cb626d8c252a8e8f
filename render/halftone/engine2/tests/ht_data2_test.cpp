// The second engine's GetHtData block, read back by the independent reader
// of the test harness and compared with the engine's own tables.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "render/halftone/dot_tables/tests/dot_table_test_inks.h"
#include "render/halftone/engine2/ht2_load.h"
#include "render/halftone/engine2/ht_data2.h"
#include "render/halftone/engine2/tests/engine2_world.h"
#include "testing/fixtures/matrix_block/matrix_block_writer.h"
#include "testing/harness/dithra/ht_data2_reader.h"

namespace dithra {
namespace {

using Bytes = std::vector<uint8_t>;

// An engine loaded from the ink set 9 test tables and a 64 x 64 matrix.
void LoadEngine(dithra_test::Engine2World& w) {
  ASSERT_EQ(w.Open(), kOk);
  int32_t next = 0;
  const Bytes dots = fixtures::WriteDotTableBlock(dithra_test::InkSet9Block());
  // Both stages share `next`, and the dot tables go in before the matrix.
  ASSERT_EQ(HtEngine2LoadStage(*w.engine, dots.data(), dots.size(), &next), kOk);
  fixtures::MatrixBlockSpec m;
  m.inkCount = 8;
  m.width = 64;
  m.height = 64;
  m.headerValue = 9;
  // Each ink gets its own pair, (0, -1) up to (21, -8), so a swapped or repeated ink shows in the
  // read-back. The negative second values also exercise the sign.
  for (int16_t i = 0; i < 8; ++i) m.offsets.push_back({static_cast<int16_t>(3 * i), static_cast<int16_t>(-1 - i)});
  const Bytes matrix = fixtures::WriteMatrixBlock(m);
  ASSERT_EQ(HtEngine2LoadStage(*w.engine, matrix.data(), matrix.size(), &next), kOk);
}

// With 1-bit sections (1040) and a 64 x 64 matrix (2 x 4096 + 16 = 8208) this gives 21128. The
// 2-bit sections (3088) add 8 x 2048 = 16384, so 37512.
uint32_t TotalSize(uint32_t dotSection, uint32_t matrixSection) {
  return 8 + 4112 + 8 * (8 + dotSection) + 8 + 264 + 8 + matrixSection + 8 * 16 + 8;
}

// Runs once per output depth, because the depth decides how many values each dot-table row sends:
// one at 1 bit, three at 2 bits. Expected values are taken from the loaded engine's own tables, so
// the test checks order and selection rather than fixed numbers.
TEST(Ht2GetHtData, TheBlockHoldsTheEnginesTablesInOutputOrder) {
  for (uint32_t bits : {1u, 2u}) {
    SCOPED_TRACE(bits);
    dithra_test::Engine2World w;
    // The depth is set in the configuration before LoadEngine opens the world; RefusedEngines
    // instead alters an engine that is already loaded.
    w.config.outBits = bits;
    LoadEngine(w);
    uint32_t size = 0;
    const uint8_t* block = Ht2GetHtData(*w.engine, &size);
    ASSERT_NE(block, nullptr);
    const uint32_t dotSection = bits == 1 ? 1040 : 3088;
    EXPECT_EQ(size, TotalSize(dotSection, 2 * 64 * 64 + 16));
    dithra_test::HtData2 data;
    dithra_test::HtData2Reader reader;
    ASSERT_TRUE(reader.Read(block, size, &data)) << reader.error;
    EXPECT_EQ(data.inkSet, 9);
    EXPECT_EQ(data.valuesPerLevel, bits == 1 ? 1u : 3u);
    const Ht2Tables& t = w.engine->tables;
    // Curve columns of codes 1, 4, 2, 5, 3, 0, 7, 11 from the engine's 2, 1, 0, 3, 5, 4, 11, 7.
    const int32_t columns[8] = {1, 5, 0, 4, 3, 2, 7, 6};
    for (int32_t g : {0, 100, 255}) {
      for (int k = 0; k < 8; ++k) EXPECT_EQ(data.curves[8 * g + k], w.engine->inkCurveTable[8 * g + columns[k]]);
    }
    // Dot-table section k comes from engine slot slots[k]: sections 0 to 2 are slots 1 to 3, slot
    // 0 is fourth, and the rest keep their place.
    const int32_t slots[8] = {1, 2, 3, 0, 4, 5, 6, 7};
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(k);
      for (int32_t r : {0, 311, 511}) {
        if (bits == 1) {
          // At 1 bit the row's third value is the one sent: row 311 is compared with entry 3 x 311
          // + 2 = 935 of the engine's table.
          EXPECT_EQ(data.dotTables[k][r], t.dotLevels[slots[k]][1][3 * r + 2]);
        } else {
          for (int c = 0; c < 3; ++c) EXPECT_EQ(data.dotTables[k][3 * r + c], t.dotLevels[slots[k]][1][3 * r + c]);
        }
      }
      EXPECT_EQ(data.offsets[k][0], 3 * k);
      // Offsets are compared in the order they were loaded, without the slot mapping used for the
      // dot tables. The second one is read back as unsigned 16-bit, so -1 becomes 65535 and -8
      // becomes 65528.
      EXPECT_EQ(data.offsets[k][1], static_cast<uint16_t>(-1 - k));
    }
    EXPECT_EQ(data.width, 64);
    EXPECT_EQ(data.height, 64);
    EXPECT_EQ(data.matrixFlag, 1);
    EXPECT_EQ(data.matrixValue, 9);
    // ASSERT stops at the first wrong cell, where EXPECT could report all 4096.
    for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(data.cells[i], t.matrix.cells[i]) << i;
  }
}

TEST(Ht2GetHtData, ASecondCallGivesTheSameBlock) {
  dithra_test::Engine2World w;
  LoadEngine(w);
  uint32_t first = 0, second = 0;
  const uint8_t* a = Ht2GetHtData(*w.engine, &first);
  ASSERT_NE(a, nullptr);
  // Counted after the first call, so the second must return the same pointer without allocating
  // anything.
  const int allocations = w.memory.allocations;
  EXPECT_EQ(Ht2GetHtData(*w.engine, &second), a);
  EXPECT_EQ(second, first);
  EXPECT_EQ(w.memory.allocations, allocations);
}

TEST(Ht2GetHtData, OnlyCalibratedSlotsSendTheirCalibratedSet) {
  dithra_test::Engine2World w;
  w.record->calibration.hasValues = 1;
  LoadEngine(w);
  Ht2Tables& t = w.engine->tables;
  // Stand in for a calibration that rebuilt slot 3 (code 3) only.
  for (int32_t i = 0; i < kDotTableValues; ++i) t.dotLevels[3][0][i] = 7;
  t.calibrated[3] = 1;
  uint32_t size = 0;
  const uint8_t* block = Ht2GetHtData(*w.engine, &size);
  ASSERT_NE(block, nullptr);
  dithra_test::HtData2 data;
  dithra_test::HtData2Reader reader;
  ASSERT_TRUE(reader.Read(block, size, &data)) << reader.error;
  EXPECT_EQ(data.dotTables[2][3 * 40], 7);  // section 2 is ink code 3
  // Slot 1 has no flag, so section 0 must still match set 1. Index 3 x 40 is the first of the
  // three values of row 40, and the non-zero check rules out a match between two empty entries.
  EXPECT_EQ(data.dotTables[0][3 * 40], t.dotLevels[1][1][3 * 40]);
  EXPECT_NE(data.dotTables[0][3 * 40], 0);
}

TEST(Ht2GetHtData, RefusedEngines) {
  struct Row {
    const char* name;
    std::function<void(dithra_test::Engine2World&)> change;
  } rows[] = {
      {"codes in output order",
       [](dithra_test::Engine2World& w) {
         const uint32_t codes[8] = {1, 2, 3, 0, 4, 5, 7, 11};
         std::memcpy(w.record->ink.inkCodes, codes, sizeof codes);
       }},
      {"three bits", [](dithra_test::Engine2World& w) { w.engine->outBits = 3; }},
      {"no matrix", [](dithra_test::Engine2World& w) { w.engine->tables.matrix.cells = nullptr; }},
  };
  // Every row starts from a freshly loaded engine, so one change cannot hide another. The size
  // starts at 99 so that a zero afterwards proves the refusal wrote it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dithra_test::Engine2World w;
    LoadEngine(w);
    row.change(w);
    uint32_t size = 99;
    EXPECT_EQ(Ht2GetHtData(*w.engine, &size), nullptr);
    EXPECT_EQ(size, 0u);
  }
  dithra_test::Engine2World w;
  LoadEngine(w);
  EXPECT_EQ(Ht2GetHtData(*w.engine, nullptr), nullptr);
}

TEST(Ht2GetHtData, EachAllocationFailsWithoutLossAndALaterCallSucceeds) {
  for (int fail = 1; fail <= 3; ++fail) {
    SCOPED_TRACE(fail);
    dithra_test::Engine2World w;
    LoadEngine(w);
    // Aims at the first, second or third allocation counted from here, since loading has already
    // made some of its own.
    w.memory.failAllocation = w.memory.allocations + fail;
    uint32_t size = 99;
    EXPECT_EQ(Ht2GetHtData(*w.engine, &size), nullptr);
    EXPECT_EQ(size, 0u);
    // The same engine is asked again with failAllocation left as it was, which shows that the
    // failed attempt did not spoil its state.
    EXPECT_NE(Ht2GetHtData(*w.engine, &size), nullptr);
    EXPECT_EQ(DestroyHtEngine2(w.engine), kOk);
    // The engine is destroyed by hand so that the live count can be checked while the world still
    // exists; the pointer is cleared because its target is gone.
    w.engine = nullptr;
    EXPECT_EQ(w.memory.live, 0);
  }
}

TEST(Ht2GetHtData, SectionSizesRoundUpToFourBytes) {
  auto work = std::make_unique<HtData2Work>();
  work->valuesPerLevel = 1;
  work->matrixWidth = 63;
  work->matrixHeight = 63;
  uint32_t size = 0;
  ASSERT_EQ(SizeHtData2(&size, *work, 8), kOk);
  EXPECT_EQ(work->dotSectionSize, 1040u);
  EXPECT_EQ(work->matrixSectionSize, 7956u);  // 2 x 63 x 63 + 16 = 7954
  // The rounded matrix size must also enter the total: 20876 here, against 20874 with the
  // unrounded 7954.
  EXPECT_EQ(size, TotalSize(1040, 7956));
}

}  // namespace
}  // namespace dithra
