// Load step 2: the matrix block, the dot-level tables, the ranges and the chain's end.
#include <gtest/gtest.h>

#include <algorithm>

#include "render/halftone/engine1/tests/engine_world.h"

namespace dithra {
namespace {

using dithra_test::EngineWorld;
using dithra_test::kNoId;
using fixtures::MatrixBlockSpec;

TEST(MatrixBlock, RowPairsWithWrapCellsAndOffsets) {
  for (uint8_t kind : {1, 2}) {
    for (bool linear : {false, true}) {
      // The linear layout is paired with kind 1 alone, so the loop covers three combinations.
      if (linear && kind == 2) continue;
      SCOPED_TRACE(testing::Message() << "kind " << int{kind} << (linear ? " linear" : ""));
      EngineWorld world(4, 2);
      world.matrix.kind = kind;
      world.matrix.linear = linear;
      world.matrix.width = 4;
      world.matrix.height = 4;
      world.matrix.headerValue = linear ? 0 : 9;
      world.matrix.headerValue2 = 5;
      world.matrix.cell = [](int32_t x, int32_t y) { return static_cast<int16_t>(10 * y + x); };
      world.Load();
      const MatrixDesc& m = world.work().matrix;
      EXPECT_EQ(m.width, 4);
      EXPECT_EQ(m.height, 4);
      // The linear block is written with header value 0 but loads as 1, while the other layouts
      // keep the 9 they were given.
      EXPECT_EQ(m.headerValue, linear ? 1u : 9u);
      EXPECT_EQ(m.headerValue2, 5u);
      // Two rows are interleaved column by column, so cell (x, y) is at (y & ~1) x width + 2x + (y
      // & 1): cell (1, 1) = 11 is at index 3 and cell (0, 2) = 20 at index 8. Entries 16 and 17
      // repeat the first column pair, so a read of one pair past the end wraps to the start.
      const int16_t want[] = {0, 10, 1, 11, 2, 12, 3, 13, 20, 30, 21, 31, 22, 32, 23, 33, 0, 10};
      for (size_t i = 0; i < 18; ++i) EXPECT_EQ(m.cells[i], want[i]) << i;
      for (int32_t s = 0; s < 4; ++s) {
        EXPECT_EQ(m.offsets[2 * s], s);
        EXPECT_EQ(m.offsets[2 * s + 1], -s);
      }
      // Four inks fill offsets 0 to 7 as (x, y) pairs; the entry after them stays 0.
      EXPECT_EQ(m.offsets[8], 0);
    }
  }
}

TEST(MatrixBlock, RefusesWhatTheKernelsCannotAddress) {
  // `change` edits the specification before the block is written, so the writer lays out a
  // complete block with the odd value in it. `damage` edits the finished bytes, for faults such as
  // a cut-off end. A null function leaves that stage alone.
  struct Row {
    const char* name;
    int32_t inks;
    std::function<void(MatrixBlockSpec&)> change;
    std::function<void(std::vector<uint8_t>&)> damage;
  } rows[] = {
      {"version 2", 4, [](MatrixBlockSpec& s) { s.version = 2; }, nullptr},
      {"kind 3", 4, [](MatrixBlockSpec& s) { s.kind = 3; }, nullptr},
      {"kind 1 with 8 inks", 8, [](MatrixBlockSpec& s) { s.kind = 1; }, nullptr},
      {"kind 2 with byte 25 set", 4, nullptr, [](std::vector<uint8_t>& b) { b[25] = 1; }},
      {"bad magic", 4, nullptr, [](std::vector<uint8_t>& b) { b[5] = 0; }},
      {"width 0", 4, [](MatrixBlockSpec& s) { s.width = 0; }, nullptr},
      {"negative height", 4, [](MatrixBlockSpec& s) { s.height = -4; }, nullptr},
      {"odd height", 4, [](MatrixBlockSpec& s) { s.height = 3; s.width = 4; }, nullptr},
      {"12 x 4 is not a power of two", 4, [](MatrixBlockSpec& s) { s.width = 12; s.height = 4; }, nullptr},
      {"a negative cell", 4, [](MatrixBlockSpec& s) {
         // One negative cell among 64 is enough for a refusal, and it sits away from the edges, so
         // checking the first or last cells would not find it.
         s.cell = [](int32_t x, int32_t y) { return static_cast<int16_t>(x == 3 && y == 5 ? -1 : 7); };
       }, nullptr},
      {"one byte per cell", 4, [](MatrixBlockSpec& s) { s.bytesPerCell = 1; }, nullptr},
      {"linear with byte 23 set", 4, [](MatrixBlockSpec& s) { s.kind = 1; s.linear = true; s.byte23 = 1; }, nullptr},
      {"cells past the end", 4, nullptr, [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
      {"cell offset negative", 4, nullptr, [](std::vector<uint8_t>& b) { b[11] = 0xFF; }},
      {"header only", 4, nullptr, [](std::vector<uint8_t>& b) { b.resize(20); }},
      {"8 ink offsets past the end", 8, [](MatrixBlockSpec& s) { s.width = 2; s.height = 2; },
       [](std::vector<uint8_t>& b) { b.resize(102); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EngineWorld world(r.inks, 2);
    if (r.change) r.change(world.matrix);
    ASSERT_EQ(world.Create(), kOk);
    ASSERT_EQ(world.Step1(), kOk);
    // The block is written here and not through Step2, because the bytes must be damaged between
    // writing and loading. Creation and step 1 have already succeeded, so kBadData can come from
    // the block alone.
    std::vector<uint8_t> bytes = fixtures::WriteMatrixBlock(world.matrix);
    if (r.damage) r.damage(bytes);
    EXPECT_EQ(LoadHtEngine1Stage(*world.engine(), bytes.data(), bytes.size(), &world.nextId), kBadData);
    EXPECT_EQ(world.Destroy(), kOk);
    EXPECT_EQ(world.memory.live, 0);
  }
}

TEST(DotLevelTables, LinearCurvesGiveTheSplitsOfEachLevel) {
  for (uint32_t bits : {1u, 2u}) {
    SCOPED_TRACE(bits);
    EngineWorld world(8, bits);
    world.Load();
    for (int32_t t = 0; t < 8; ++t) {
      for (int32_t level : {0, 1, 100, 255}) {
        // Two bits store running sums from the largest dot down: level 100 has splits 400, 800 and
        // 1200 and gives 2400, 2000 and 1200. Level 255 would give 6120 and 5100, which are cut to
        // 4080, while its last value of 3060 stays. With one bit there is a single split, so
        // values 0 and 2 both hold it.
        const uint32_t a = 4u * level, b = 8u * level, c = 12u * level;
        const DotLevelEntry& e = world.work().dotLevels[t].set[1][2 * level];
        // Each level owns two neighbouring entries, 2 x level and 2 x level + 1, and both carry
        // the same first value here.
        const DotLevelEntry& odd = world.work().dotLevels[t].set[1][2 * level + 1];
        if (bits == 1) {
          EXPECT_EQ(e.value[0], a);
          EXPECT_EQ(e.value[2], a);
        } else {
          // Running sums past one dot (level 255: 6120 and 5100) are capped.
          EXPECT_EQ(e.value[0], std::min(a + b + c, 4080u));
          EXPECT_EQ(e.value[1], std::min(b + c, 4080u));
          EXPECT_EQ(e.value[2], c);
          EXPECT_EQ(world.work().levelRows[t][level][1], b);
        }
        EXPECT_EQ(odd.value[0], e.value[0]);
        EXPECT_EQ(world.work().dotLevels[t].set[0][2 * level].value[0], 0u);  // only set 1 is filled
      }
    }
  }
}

TEST(DotLevelTables, CurveFractionsAndOtherMaximaAreRescaled) {
  EngineWorld world(4, 2);
  InkCurveSet& c = world.record().inkCurves;
  c.groups[0].maxValue = 255;
  // Value 0 is 80 + ((4 x 128 + 127) >> 8) = 82, and 82 x 4080 / 255 = 1312; value 1 is 164 and
  // becomes 2624. The level is interpolated on the group's own scale first and rescaled to 4080
  // afterwards. As 4080 is 16 x 255, the added 127 changes nothing in these two results.
  c.slots[0].tone[10] = 20 * 256 + 128;  // halfway between rows 20 and 21
  world.Load();
  const uint32_t* row = world.work().levelRows[1][10];
  // value 0: rows hold 80 and 84 -> 82 on the 255 scale -> 1312 on 4080.
  EXPECT_EQ(row[0], (82u * 4080 + 127) / 255);
  EXPECT_EQ(row[1], (164u * 4080 + 127) / 255);
}

TEST(DotLevelTables, RefusesInksWithoutCurvesAndUnservedCodes) {
  // The world has a single slot that serves every ink, so clearing its code leaves the inks
  // without a curve. A maximum of 0 cannot serve as the divisor when splits are rescaled to 4080.
  struct Row {
    const char* name;
    std::function<void(EngineWorld&)> change;
    uint32_t code;
  } rows[] = {
      {"no slot for an ink", [](EngineWorld& w) { w.record().inkCurves.slots[0].code = 0; }, kBadData},
      {"an empty level set", [](EngineWorld& w) { w.record().inkCurves.groups[0].maxValue = 0; }, kBadData},
      {"nine dot sizes", [](EngineWorld& w) { w.record().inkCurves.groups[0].dotCount = 9; }, kBadData},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EngineWorld world(4, 2);
    // The record is changed before creation takes it. Creation and step 1 still succeed, so a bad
    // curve set is not reported until step 2.
    r.change(world);
    ASSERT_EQ(world.Create(), kOk);
    ASSERT_EQ(world.Step1(), kOk);
    EXPECT_EQ(world.Step2(), r.code);
  }
}

TEST(LoadStep2, RangesAndTheChainsEnd) {
  struct Row {
    const char* name;
    uint32_t outBits, extraTable, rowValue;
    uint32_t code;
    int32_t next;
  } rows[] = {
      {"no extra table", 2, 0, 77, kOk, -1},
      {"extra table, two bits", 2, 1, 77, kOk, 77},
      {"extra table, one bit", 1, 1, 77, kBadData, 0},
      {"extra table without an id", 2, 1, kNoId, kOk, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EngineWorld world(4, r.outBits);
    world.config.extraTable = r.extraTable;
    world.record().rowValues[0] = r.rowValue;
    ASSERT_EQ(world.Create(), kOk);
    ASSERT_EQ(world.Step1(), kOk);
    // Step 1 left the dot-table id here, so it is cleared to show what step 2 writes. The row
    // value 77 becomes the next id only when an extra table is asked for; otherwise, or when the
    // row has no id, -1 ends the chain.
    world.nextId = 0;
    EXPECT_EQ(world.Step2(), r.code);
    // For the refused row neither the next id nor the ranges are checked, so its `next` entry has
    // no effect.
    if (r.code != kOk) continue;
    EXPECT_EQ(world.nextId, r.next);
    const int32_t ranges[6] = {0, 0, 0, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE};
    for (int32_t i = 0; i < 6; ++i) {
      EXPECT_EQ(world.work().zoneBounds[i], ranges[i]);
      EXPECT_EQ(world.work().zoneEnds[i], ranges[i]);
    }
    // A further step is refused.
    EXPECT_EQ(world.Step2(), kBadData);
  }
}

TEST(LoadStage, ModeAndDepthAreCheckedAtEveryStep) {
  EngineWorld world(4, 2);
  ASSERT_EQ(world.Create(), kOk);
  // The mode is changed in the engine's own configuration after creation has accepted mode 3, so
  // the refusal must come from the load step. A refused call does not advance loadCalls, and once
  // the mode is valid the same step can be run again as the first.
  world.engine()->config.mode = 2;
  EXPECT_EQ(world.Step1(), kBadArgument);
  EXPECT_EQ(world.engine()->loadCalls, 0u);
  world.engine()->config.mode = 1;
  EXPECT_EQ(world.Step1(), kOk);
  EXPECT_EQ(world.engine()->loadCalls, 1u);
}

}  // namespace
}  // namespace dithra
