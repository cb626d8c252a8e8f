// The second engine's loader: the chain of code ids by state, the dot
// tables expanded per slot, the threshold matrix with its row pairs and
// wrap cells, the defaults of the matrix state and the grey tables built at
// the end, checked against plain arithmetic here.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "render/halftone/dot_tables/tests/dot_table_test_inks.h"
#include "render/halftone/engine2/ht2_load.h"
#include "render/halftone/engine2/tests/engine2_world.h"
#include "testing/fixtures/matrix_block/matrix_block_writer.h"

namespace dithra {
namespace {

using Bytes = std::vector<uint8_t>;
using dithra_test::Engine2World;

Bytes DotBlock() { return fixtures::WriteDotTableBlock(dithra_test::InkSet9Block()); }

// Cells are numbered from 1 along the rows, so a 4 x 2 matrix holds 1 to 8 and each value tells
// its place. The offsets differ for every ink, and the second one is negative from ink 1 on. The
// lambda copies w because it is called after this function has returned.
fixtures::MatrixBlockSpec Matrix(int16_t w, int16_t h) {
  fixtures::MatrixBlockSpec spec;
  spec.width = w;
  spec.height = h;
  spec.inkCount = 8;
  for (int16_t i = 0; i < 8; ++i) spec.offsets.push_back({static_cast<int16_t>(i + 1), static_cast<int16_t>(-i)});
  spec.cell = [w](int32_t x, int32_t y) { return static_cast<int16_t>(y * w + x + 1); };
  return spec;
}

// The cumulative thresholds of a curve value from a 512-row table, as the kernels see them.
void Expected(const int32_t* table, int32_t v, int32_t out[3]) {
  // A table row is a node at every 128th curve value: v = 1000 lies at j = 7, i = 104, between
  // rows 7 and 8.
  const int32_t j = v / 128, i = v % 128;
  int32_t n[3];
  for (int c = 0; c < 3; ++c) {
    // On a node the row is taken as it is, and row j + 1 is not read.
    if (i == 0) {
      n[c] = table[3 * j + c];
    } else {
      const int32_t lo = table[3 * j + c], hi = table[3 * (j + 1) + c];
      // Interpolation runs back from the upper node, and the division cuts toward zero. Between 0
      // and 1 at i = 1 this gives 1 + trunc(-127 / 128) = 1, where counting up from the lower node
      // would give 0.
      n[c] = hi + (hi - lo) * (i - 128) / 128;
    }
  }
  // The sums run from the large dot down, so out[0] holds all three sizes and out[2] the large one
  // alone.
  out[0] = n[0] + n[1] + n[2];
  out[1] = n[1] + n[2];
  out[2] = n[2];
}

class Ht2LoadTest : public ::testing::Test {
 protected:
  uint32_t Stage(const Bytes& b) { return HtEngine2LoadStage(*w.engine, b.data(), b.size(), &next); }
  void Open() { ASSERT_EQ(w.Open(), kOk); }

  Engine2World w;
  // A start value that no stage here hands out, so a next left untouched by a refused stage can be
  // told apart from a real id or the closing -1.
  int32_t next = -5;
};

// With ozarDither at -1 the resolutions choose the id: ratios 1:1, 2:1, 4:1 and 1:2 give 701 to
// 704. A value such as 812 is used directly, whatever the ratio, and -2 is refused with the id
// left alone.
TEST_F(Ht2LoadTest, MatrixCodeIdByRatioClassOrTheRowsValue) {
  struct Row {
    uint32_t resX, resY;
    int32_t ozar;
    uint32_t code;
    int32_t next;
  } rows[] = {
      {720, 720, -1, kOk, 701}, {1440, 720, -1, kOk, 702}, {2880, 720, -1, kOk, 703},
      {720, 1440, -1, kOk, 704}, {720, 720, 812, kOk, 812}, {720, 720, -2, kBadData, -5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.next);
    Engine2World world;
    // Config and record are changed before Open, so the engine is opened with the row's values.
    world.config.resX = row.resX;
    world.config.resY = row.resY;
    world.record->ink.ozarDither = row.ozar;
    ASSERT_EQ(world.Open(), kOk);
    int32_t id = -5;
    const Bytes b = DotBlock();
    EXPECT_EQ(HtEngine2LoadStage(*world.engine, b.data(), b.size(), &id), row.code);
    EXPECT_EQ(id, row.next);
    // These two hold for the refused row as well: by the time the id is rejected, the state has
    // moved on and the ink count is known.
    EXPECT_EQ(world.engine->loadState, 1u);
    EXPECT_EQ(world.engine->inkCount, 8u);
  }
}

// Without calibration values nothing more is needed after the matrix, so this stage must also
// build the grey tables. The id -1 ends the chain.
TEST_F(Ht2LoadTest, WithoutCalibrationTheChainEndsAfterTheMatrixWithEveryTableBuilt) {
  Open();
  ASSERT_EQ(Stage(DotBlock()), kOk);
  ASSERT_EQ(Stage(fixtures::WriteMatrixBlock(Matrix(4, 2))), kOk);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(w.engine->loadState, 2u);
  const Ht2Tables& t = w.engine->tables;
  // Row pairs interleaved, then the two wrap cells.
  const uint16_t cells[10] = {1, 5, 2, 6, 3, 7, 4, 8, 1, 5};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(t.matrix.cells[i], cells[i]) << i;
  EXPECT_EQ(t.matrix.offsets[7][0], 8);
  EXPECT_EQ(t.matrix.offsets[7][1], -7);
  EXPECT_EQ(t.diffusionThresholds[12], 1016);
  EXPECT_EQ(t.verticalRamp[3], 0x7FFFFFFE);
  EXPECT_EQ(t.verticalBounds[5], 0x7FFFFFFE);
  EXPECT_EQ(t.verticalBounds[0], 0);
  EXPECT_NE(w.engine->lineBuffers[0], nullptr);
  // Each grey of each slot holds the cumulative thresholds at its curve value.
  const int32_t columnSlots[8] = {2, 1, 0, 3, 5, 4, 7, 6};
  for (int32_t g : {0, 1, 77, 255}) {
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(testing::Message() << "grey " << g << " column " << k);
      const int32_t slot = columnSlots[k];
      int32_t expected[3];
      // dotLevels at index 1 holds the levels as loaded, the source of the grey tables when
      // nothing is calibrated. Curve values are limited to 65280 first, as the loader does.
      Expected(t.dotLevels[slot][1], std::min<int32_t>(w.engine->inkCurveTable[8 * g + k], 65280), expected);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(t.greyDotTables[slot][1][3 * g + c], expected[c]);
    }
  }
  EXPECT_EQ(t.greyLevelTables[0][1][5], 0);  // two-bit output keeps no level pairs
}

TEST_F(Ht2LoadTest, CurveValuesAboveTheLastNodeReadTheLastNode) {
  // Past 65280 the cumulative entries hold no interpolated values, and the
  // last ones would belong to the next set.
  for (uint16_t v : {uint16_t{65281}, uint16_t{65535}}) {
    SCOPED_TRACE(v);
    Engine2World world;
    // Set before Open, so that the engine's curve table is made from the changed record.
    world.record->ink.inkCurves[8 * 3] = v;  // grey 3, column 0: slot 2
    ASSERT_EQ(world.Open(), kOk);
    int32_t id = 0;
    const Bytes dots = DotBlock();
    const Bytes matrix = fixtures::WriteMatrixBlock(Matrix(4, 2));
    ASSERT_EQ(HtEngine2LoadStage(*world.engine, dots.data(), dots.size(), &id), kOk);
    ASSERT_EQ(HtEngine2LoadStage(*world.engine, matrix.data(), matrix.size(), &id), kOk);
    const Ht2Tables& t = world.engine->tables;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t.greyDotTables[2][1][3 * 3 + c], t.cumulative[2][1][3 * 65280 + c]);
  }
}

// With one bit a pixel either has a dot or has none, so one threshold per grey is enough. It is
// the large dot's, entry 2 of the triple.
TEST_F(Ht2LoadTest, OneBitOutputCopiesTheLargeDotSums) {
  w.config.outBits = 1;
  Open();
  ASSERT_EQ(Stage(DotBlock()), kOk);
  ASSERT_EQ(Stage(fixtures::WriteMatrixBlock(Matrix(4, 2))), kOk);
  const Ht2Tables& t = w.engine->tables;
  for (int32_t g : {3, 200}) EXPECT_EQ(t.greyLevelTables[4][1][g], t.greyDotTables[4][1][3 * g + 2]);
}

// The grey tables are still zero after the matrix: they depend on levels that the calibration may
// change, so they wait until the chain ends.
TEST_F(Ht2LoadTest, CalibrationValuesAskForTheHlcBlockNext) {
  w.record->calibration.hasValues = 1;
  Open();
  ASSERT_EQ(Stage(DotBlock()), kOk);
  ASSERT_EQ(Stage(fixtures::WriteMatrixBlock(Matrix(4, 2))), kOk);
  EXPECT_EQ(next, kHlcCodeId);
  EXPECT_EQ(w.engine->tables.greyDotTables[0][1][3 * 255], 0);
}

// A version 3 block carries one table and one set of weights for all inks, and slots 0 to 7 each
// get a copy. Slot 8 must stay empty.
TEST_F(Ht2LoadTest, Version3FillsSlotsZeroToSevenAlike) {
  fixtures::DotTableSpec spec;
  spec.version = 3;
  spec.weights[2] = 33;
  spec.cell = [](int32_t column, int32_t row) { return column == 1 ? row / 8 : column == 2 ? row / 4 : 0; };
  Open();
  ASSERT_EQ(Stage(fixtures::WriteDotTableBlock(spec)), kOk);
  const Ht2Tables& t = w.engine->tables;
  for (int32_t s = 0; s < 8; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(t.dotWeights[s][2], 33);
    // Cells are scaled by 16: at row 300 the medium cell is 300 / 8 = 37, giving 592, and the
    // large cell is 75, giving 1200.
    EXPECT_EQ(t.dotLevels[s][1][3 * 300 + 1], spec.cell(1, 300) * 16);
    EXPECT_EQ(t.cumulative[s][1][3 * 128 * 300 + 2], spec.cell(2, 300) * 16);
  }
  EXPECT_EQ(t.dotWeights[8][2], 0);
  for (int32_t v : t.dotLevels[8][1]) ASSERT_EQ(v, 0);
}

TEST(ExpandLevelTriplesTest, NodesEvery128AndRunningSumsFromTheLargeDot) {
  // The -1 fill shows which entries the expansion leaves alone.
  std::vector<int32_t> table(kDotTableValues, 0), set(3 * kCumulativeEntries, -1);
  for (int32_t r = 0; r < kDotRows; ++r) {
    table[3 * r] = r;
    table[3 * r + 1] = 2 * r;
    // The large column jumps between 0 and 100, so the interpolation is tried on falling steps as
    // well as rising ones.
    table[3 * r + 2] = (r % 2) * 100;
  }
  ExpandLevelTriples(table.data(), set.data());
  EXPECT_EQ(set[3 * 128 * 7 + 1], 14);
  // Halfway between the 14 of row 7 and the 16 of row 8: 16 + 2 x -64 / 128 = 15.
  EXPECT_EQ(set[3 * (128 * 7 + 64) + 1], 15);
  // Falling from 100 to 0: 0 + trunc(-100 x -64 / 128) = 50; at i = 1: trunc(-100 x -127 / 128) = 99.
  EXPECT_EQ(set[3 * (128 * 1 + 64) + 2], 50);
  EXPECT_EQ(set[3 * (128 * 1 + 1) + 2], 99);
  // This entry is 127 past the node of row 510, the last one to be filled. Row 511 serves only as
  // the upper end and gets no node of its own at 511 x 128 = 65408.
  EXPECT_EQ(set[3 * 65407], 511);  // 511 + trunc(-1 / 128)
  EXPECT_EQ(set[3 * 65408], -1);  // past the last node nothing is written
  // The sums replace the triples in place, so the interpolated values have to be checked before
  // this call.
  AccumulateDotSizes(set.data());
  EXPECT_EQ(set[3 * 128 * 3 + 0], 3 + 6 + 100);
  EXPECT_EQ(set[3 * 128 * 3 + 1], 6 + 100);
  EXPECT_EQ(set[3 * 128 * 3 + 2], 100);
}

// Class 1 has the same ends for one and two bits. A depth of 3 or a class of 4 has no list, and
// the array keeps its zeros.
TEST(LevelCurve7Test, ListsByClassAndDepth) {
  struct Row {
    uint32_t ratioClass, outBits;
    int32_t at0, at255;
  } rows[] = {{0, 2, 356, 2568}, {1, 1, 280, 2560}, {1, 2, 280, 2560}, {2, 1, 192, 2580},
              {3, 2, 480, 2600}, {1, 3, 0, 0},      {4, 2, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.ratioClass << " " << row.outBits);
    int32_t out[256] = {};
    BuildLevelCurve7(row.ratioClass, row.outBits, out);
    EXPECT_EQ(out[0], row.at0);
    EXPECT_EQ(out[255], row.at255);
  }
}

// Sizes of 1, 3 and 6 are bad data, but a zero or negative size returns kBadArgument, so the two
// codes must not be merged.
TEST_F(Ht2LoadTest, MatrixBlocksTheKernelsCannotUse) {
  struct Row {
    const char* name;
    // Changes the description before the block is written, while damage edits the finished bytes.
    // Bytes 10 and 11 hold the data offset, low byte first and signed: 0x80 in the upper one makes
    // it negative, and 0x7FFF points far past the end.
    std::function<void(fixtures::MatrixBlockSpec&)> spec;
    std::function<void(Bytes&)> damage;
    uint32_t code;
  } rows[] = {
      {"signature", nullptr, [](Bytes& b) { b[5] = 0; }, kBadData},
      {"version 2", [](fixtures::MatrixBlockSpec& s) { s.version = 2; }, nullptr, kBadData},
      {"kind 1", [](fixtures::MatrixBlockSpec& s) { s.kind = 1; }, nullptr, kBadData},
      {"byte 25 set", nullptr, [](Bytes& b) { b[25] = 1; }, kBadData},
      {"8-bit cells", [](fixtures::MatrixBlockSpec& s) { s.bytesPerCell = 1; }, nullptr, kBadData},
      {"byte 23 of 8", [](fixtures::MatrixBlockSpec& s) { s.bytesPerCell = 1; s.byte23 = 8; }, nullptr, kBadData},
      {"cell 0x8000", [](fixtures::MatrixBlockSpec& s) { s.cell = [](int32_t x, int32_t) { return int16_t(x == 3 ? -32768 : 1); }; }, nullptr, kBadData},
      {"height 1", [](fixtures::MatrixBlockSpec& s) { s.width = 8; s.height = 1; }, nullptr, kBadData},
      {"width 1", [](fixtures::MatrixBlockSpec& s) { s.width = 1; s.height = 8; }, nullptr, kBadData},
      {"3 x 2", [](fixtures::MatrixBlockSpec& s) { s.width = 3; }, nullptr, kBadData},
      {"4 x 6", [](fixtures::MatrixBlockSpec& s) { s.height = 6; }, nullptr, kBadData},
      {"width 0", [](fixtures::MatrixBlockSpec& s) { s.width = 0; }, nullptr, kBadArgument},
      {"height -2", [](fixtures::MatrixBlockSpec& s) { s.height = -2; }, nullptr, kBadArgument},
      {"negative data offset", nullptr, [](Bytes& b) { b[11] = 0x80; }, kBadData},
      {"data offset past the end", nullptr, [](Bytes& b) { b[10] = 0xFF; b[11] = 0x7F; }, kBadData},
      {"cells cut", nullptr, [](Bytes& b) { b.pop_back(); }, kBadData},
      {"header cut", nullptr, [](Bytes& b) { b.resize(120); }, kBadData},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Engine2World world;
    ASSERT_EQ(world.Open(), kOk);
    int32_t id = 0;
    const Bytes dots = DotBlock();
    // The dot tables have to go in first, because the loader tells by its state, not by the block,
    // what it is being given.
    ASSERT_EQ(HtEngine2LoadStage(*world.engine, dots.data(), dots.size(), &id), kOk);
    fixtures::MatrixBlockSpec spec = Matrix(4, 2);
    if (row.spec) row.spec(spec);
    Bytes b = fixtures::WriteMatrixBlock(spec);
    if (row.damage) row.damage(b);
    b.shrink_to_fit();
    EXPECT_EQ(HtEngine2LoadStage(*world.engine, b.data(), b.size(), &id), row.code);
    // The state counts the attempt, not its success: it is 2 although the matrix was refused.
    EXPECT_EQ(world.engine->loadState, 2u);
  }
}

TEST_F(Ht2LoadTest, StatesAboveThreeAndBadDotTablesAreRefused) {
  Open();
  w.engine->loadState = 4;
  EXPECT_EQ(Stage(DotBlock()), kBadData);
  w.engine->loadState = 0;
  Bytes b = DotBlock();
  b[8] = 5;
  EXPECT_EQ(Stage(b), kBadData);
  EXPECT_EQ(w.engine->loadState, 1u);  // the state moved on before the work
  // The engine is now in state 1, so these six bytes are taken for a matrix block, and they are
  // too short to hold its header.
  EXPECT_EQ(Stage(Bytes(6, 0)), kBadData);
}

// Fails the first, second and third allocation of the matrix stage in turn, each on a fresh
// engine.
TEST_F(Ht2LoadTest, EachAllocationOfTheMatrixStateFailsCleanly) {
  for (int fail = 1; fail <= 3; ++fail) {
    SCOPED_TRACE(fail);
    Engine2World world;
    ASSERT_EQ(world.Open(), kOk);
    int32_t id = 0;
    const Bytes dots = DotBlock();
    ASSERT_EQ(HtEngine2LoadStage(*world.engine, dots.data(), dots.size(), &id), kOk);
    // failAllocation counts from the start of the world, so the allocations made by Open and the
    // dot stage are added.
    world.memory.failAllocation = world.memory.allocations + fail;
    const Bytes m = fixtures::WriteMatrixBlock(Matrix(4, 2));
    EXPECT_EQ(HtEngine2LoadStage(*world.engine, m.data(), m.size(), &id), kAllocFailed);
    // Destroying must also work on a half-loaded engine and give back what was allocated before
    // the failure, which the live count of 0 confirms. The pointer is then cleared so that nothing
    // reaches the destroyed engine through it.
    EXPECT_EQ(DestroyHtEngine2(world.engine), kOk);
    world.engine = nullptr;
    EXPECT_EQ(world.memory.live, 0);
  }
}

}  // namespace
}  // namespace dithra
