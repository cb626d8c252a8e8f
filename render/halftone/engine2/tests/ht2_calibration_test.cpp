// The second engine's calibration: the HlcBlock's records, the grid the
// caller's values form, the CalibrationBlock's two kinds, and dot tables
// rebuilt from correction values, checked against plain arithmetic here.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "render/halftone/dot_tables/tests/dot_table_test_inks.h"
#include "render/halftone/engine2/ht2_calibration.h"
#include "render/halftone/engine2/ht2_load.h"
#include "render/halftone/engine2/tests/engine2_world.h"
#include "testing/fixtures/calibration/calibration_builder.h"
#include "testing/fixtures/matrix_block/matrix_block_writer.h"

namespace dithra {
namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::HlcRecord;

// The keys that the good blocks answer to. Ink set 9 with the text HOUSE8 must agree with a
// selection record before its requests count, and M1 picks the row from the Micro pairs.
// Everything else starts at zero, so a size, order or request found later was put there by the
// test or the reader.
CalibrationState State() {
  CalibrationState s{};
  s.inkSet = 9;
  std::strcpy(s.inkSetText, "HOUSE8");
  std::strcpy(s.microText, "M1");
  return s;
}

// The sizes are 4 columns, 2 rows and 3 channels, so the caller must bring 4 x 2 x 3 = 24 values.
// The selection asks for code 1 from columns 0 and 3 and for code 11 from column 2 twice.
std::vector<HlcRecord> GoodRecords() {
  return {fixtures::HlcLayout(4, 2, 3),
          HlcRecord{1, {1, 2, 0}},
          HlcRecord{2, {2, 0, 1}},
          fixtures::HlcSelection(9, "HOUSE8", {{1, {0, 3}}, {11, {2, 2}}}),
          fixtures::HlcMicroValues({{"M0", 0}, {"M1", 1}}),
          fixtures::HlcEnd()};
}

TEST(HlcBlock7Test, GoodBlockFillsTheState) {
  const Bytes b = fixtures::HlcBlock(GoodRecords());
  CalibrationState s = State();
  ASSERT_EQ(ReadHlcBlock7(b.data(), b.size(), &s), kOk);
  EXPECT_EQ(s.dims[0], 4);
  EXPECT_EQ(s.dims[1], 2);
  EXPECT_EQ(s.dims[2], 3);
  // Only the first number of each order is compared: 1 from the type 1 record {1, 2, 0} and 2 from
  // the type 2 record {2, 0, 1}, which shows that the two records do not land in each other's
  // field.
  EXPECT_EQ(s.nestingOrder[0], 1);
  EXPECT_EQ(s.channelOrder[0], 2);
  EXPECT_EQ(s.requestCount, 2);
  // A request is stored as its code and then its two columns, so {1, {0, 3}} becomes 1, 0, 3.
  EXPECT_EQ(s.requests[0][0], 1);
  EXPECT_EQ(s.requests[0][2], 3);
  EXPECT_EQ(s.requests[1][0], 11);
  // microText is M1 and the pair {"M1", 1} gives row 1. Taking the first pair, M0, would give 0.
  EXPECT_EQ(s.selectedRow, 1);
}

// A selection for another set is no error: the read still returns kOk and only the request count
// stays at zero. An empty text in the record matches whatever text the state holds, as long as the
// ink set number agrees.
TEST(HlcBlock7Test, SelectionRecordsForOtherSetsAreIgnoredAndOneValueIsUsedTwice) {
  struct Row {
    const char* name;
    HlcRecord record;
    int32_t requests;
  } rows[] = {
      {"another ink set", fixtures::HlcSelection(7, "HOUSE8", {{1, {0, 1}}}), 0},
      {"another ink_set text", fixtures::HlcSelection(9, "OTHER", {{1, {0, 1}}}), 0},
      {"an empty text matches", fixtures::HlcSelection(9, "", {{1, {0, 1}}}), 1},
      {"one value a request", fixtures::HlcSelection(9, "HOUSE8", {{1, {3}}, {2, {1}}}), 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // There is no layout record and no end record here, and the reader accepts the block without
    // them. The pair for M1 is present so that a row can be chosen.
    const Bytes b = fixtures::HlcBlock({row.record, fixtures::HlcMicroValues({{"M1", 0}})});
    CalibrationState s = State();
    ASSERT_EQ(ReadHlcBlock7(b.data(), b.size(), &s), kOk);
    EXPECT_EQ(s.requestCount, row.requests);
    // With one value a request the same column fills both places: {1, {3}} is stored as 1, 3, 3.
    if (row.requests == 2) {
      EXPECT_EQ(s.requests[0][1], 3);
      EXPECT_EQ(s.requests[0][2], 3);
    }
  }
}

// The first six rows spoil the bytes of a good block and the others bring a record the reader must
// refuse. The limits show in the numbers: 33 columns or requests, 4 channels, 7 Micro pairs, and a
// value or row of 32 are each refused.
TEST(HlcBlock7Test, RefusedBlocks) {
  struct Row {
    const char* name;
    std::vector<HlcRecord> records;
    // Runs on the finished bytes and may be null. Records begin at byte 12 with a two-byte length,
    // low byte first, then a type byte; the length counts those three bytes too. In a selection
    // the ink set takes one byte and HOUSE8 with its zero seven, so the request count sits at 12 +
    // 3 + 8.
    std::function<void(Bytes&)> damage;
  } rows[] = {
      {"signature", GoodRecords(), [](Bytes& b) { b[2] = '>'; }},
      {"version 2", GoodRecords(), [](Bytes& b) { b[8] = 2; }},
      {"record length 0 would never move on", GoodRecords(), [](Bytes& b) { b[12] = 0; }},
      {"negative record length", GoodRecords(), [](Bytes& b) { b[13] = 0xFF; }},
      {"record length past the block", GoodRecords(), [](Bytes& b) { b[12] = 0xF0; }},
      {"more records than the block", GoodRecords(), [](Bytes& b) { b[10] = 9; }},
      {"type 0 of length 6", {HlcRecord{0, {1, 4, 2}}}, nullptr},
      {"type 0 without its 1", {HlcRecord{0, {2, 4, 2, 3}}}, nullptr},
      {"33 columns", {fixtures::HlcLayout(33, 1, 1)}, nullptr},
      {"four channels", {fixtures::HlcLayout(4, 2, 4)}, nullptr},
      {"type 1 of length 7", {HlcRecord{1, {0, 1, 2, 3}}}, nullptr},
      {"33 requests", {fixtures::HlcSelection(9, "HOUSE8", std::vector<fixtures::HlcEntry>(33, {1, {0, 1}}))}, nullptr},
      {"three values a request", {fixtures::HlcSelection(9, "HOUSE8", {{1, {0, 1, 2}}})}, nullptr},
      {"a value of 32", {fixtures::HlcSelection(9, "HOUSE8", {{1, {0, 32}}})}, nullptr},
      {"requests past the record", {fixtures::HlcSelection(9, "HOUSE8", {{1, {0, 1}}})}, [](Bytes& b) { b[12 + 3 + 8] = 2; }},
      {"text without its end", {HlcRecord{3, {9, 'A', 'B'}}}, nullptr},
      {"seven Micro pairs", {fixtures::HlcMicroValues(std::vector<fixtures::HlcMicro>(7, {"M1", 0}))}, nullptr},
      {"no Micro match", {fixtures::HlcMicroValues({{"M2", 0}})}, nullptr},
      {"a row of 32", {fixtures::HlcMicroValues({{"M1", 32}})}, nullptr},
      {"end record first", {fixtures::HlcEnd(), fixtures::HlcMicroValues({{"M1", 0}})}, nullptr},
      {"type 5", {HlcRecord{5, {}}}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes b = fixtures::HlcBlock(row.records);
    if (row.damage) row.damage(b);
    // Asks for a buffer no larger than the block, so that a memory checker can notice a read past
    // its end.
    b.shrink_to_fit();
    CalibrationState s = State();
    EXPECT_EQ(ReadHlcBlock7(b.data(), b.size(), &s), kBadData);
  }
}

// The values come as one flat run, and the nesting order says which index moves fastest through
// it. HlcGridCell takes row, column, channel, while dims holds columns, rows, channels.
TEST(HlcGridTest, ValuesFollowTheNestingOrder) {
  CalibrationState s = State();
  s.dims[0] = 4;  // a: columns
  s.dims[1] = 2;  // b: rows
  s.dims[2] = 3;  // c: channels
  s.valueCount = 24;
  // Starting at 100 lets each value name its place in the run, and keeps it apart from an
  // untouched 0 and from the -1 of a cell outside the grid.
  for (int i = 0; i < 24; ++i) s.values[i] = 100 + i;
  const int32_t order[3] = {1, 2, 0};  // channel fastest, then column, then row
  std::memcpy(s.nestingOrder, order, sizeof order);
  ASSERT_EQ(ArrangeHlcGrid(&s), kOk);
  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t column = 0; column < 4; ++column) {
      for (int32_t channel = 0; channel < 3; ++channel) {
        // For row 1, column 2, channel 1 this is 100 + 1 + 3 x (2 + 4 x 1) = 119.
        EXPECT_EQ(HlcGridCell(s, row, column, channel), 100 + channel + 3 * (column + 4 * row));
      }
    }
  }
  // One index at a time is set just past its size: 2 rows, 4 columns, 3 channels. The answer must
  // be -1, not a neighbouring cell.
  EXPECT_EQ(HlcGridCell(s, 2, 0, 0), -1);
  EXPECT_EQ(HlcGridCell(s, 0, 4, 0), -1);
  EXPECT_EQ(HlcGridCell(s, 0, 0, 3), -1);
  const int32_t rowsFirst[3] = {0, 2, 1};  // row fastest, then column, then channel
  std::memcpy(s.nestingOrder, rowsFirst, sizeof rowsFirst);
  // The same state is arranged a second time, so the new grid has to replace the old one. The cell
  // that held 119 before now holds 100 + 13 = 113.
  ASSERT_EQ(ArrangeHlcGrid(&s), kOk);
  EXPECT_EQ(HlcGridCell(s, 1, 2, 1), 100 + 1 + 2 * (2 + 4 * 1));
}

// The count must be exactly 4 x 2 x 3 = 24, and the order must name 0, 1 and 2 once each. A
// repeated code would leave one dimension without a place in the run.
TEST(HlcGridTest, RefusedShapes) {
  struct Row {
    const char* name;
    int32_t count;
    int32_t order[3];
  } rows[] = {{"count 23", 23, {1, 2, 0}}, {"code 3", 24, {1, 2, 3}}, {"code twice", 24, {1, 1, 0}},
              {"negative code", 24, {-1, 2, 0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CalibrationState s = State();
    s.dims[0] = 4;
    s.dims[1] = 2;
    s.dims[2] = 3;
    s.valueCount = row.count;
    std::memcpy(s.nestingOrder, row.order, sizeof row.order);
    EXPECT_EQ(ArrangeHlcGrid(&s), kBadData);
  }
}

// Byte 12 is set to 255 because the reader refuses a block whose maximum there is 254.
Bytes CalibrationBlock7(uint8_t kind, const std::vector<fixtures::CalibrationEntry>& entries) {
  Bytes b = fixtures::CalibrationBlock(kind, 3, entries);
  b[12] = 255;
  return b;
}

// Builds one entry of three channel tables with 256 values each, where value gets the channel
// first and the level second. The fixture's perDotSize list holds one table per channel here.
fixtures::CalibrationEntry Tables(uint16_t id, const std::function<uint16_t(int, int)>& value) {
  fixtures::CalibrationEntry e{id, {}};
  for (int c = 0; c < 3; ++c) {
    std::vector<uint16_t> t;
    for (int l = 0; l < 256; ++l) t.push_back(value(c, l));
    e.perDotSize.push_back(t);
  }
  return e;
}

TEST(CalibrationBlock7Test, TablesAndLines) {
  auto t = std::make_unique<CalibrationTables>();
  // The thousands show the channel and the rest the level, so a lookup in the wrong table or at
  // the wrong place is seen at once.
  const Bytes tables = CalibrationBlock7(0, {Tables(4, [](int c, int l) { return uint16_t(1000 * c + l); })});
  ASSERT_EQ(ReadCalibrationBlock(tables.data(), tables.size(), t.get()), kOk);
  const int32_t level[3] = {0, 17, 255};
  ASSERT_EQ(LookupCalibrationEntry(t.get(), level, 4), kOk);
  EXPECT_EQ(t->output[0], 0);
  EXPECT_EQ(t->output[1], 1017);
  // Table values are handed out as they stand: 2255 is not limited to 255, unlike the result of a
  // line below.
  EXPECT_EQ(t->output[2], 2255);
  EXPECT_EQ(LookupCalibrationEntry(t.get(), level, 5), kBadData);
  // Only the second channel is out of range, so checking the first level alone would not be
  // enough.
  const int32_t outside[3] = {0, 256, 0};
  EXPECT_EQ(LookupCalibrationEntry(t.get(), outside, 4), kBadData);

  // Kind 1 holds two points per channel as xA, yA, xB, yB, and the output is read from the line
  // through them. The third line of entry 7 gives 65535 x (255 - 254) / 255 = 257 at level 254.
  const Bytes lines = CalibrationBlock7(1, {{3, {{0, 0, 255, 255}, {0, 0, 255, 255}, {100, 10, 100, 20}}},
                                            {7, {{0, 0, 255, 255}, {10, 300, 20, 0}, {0, 65535, 255, 0}}}});
  ASSERT_EQ(ReadCalibrationBlock(lines.data(), lines.size(), t.get()), kOk);
  // The block itself was accepted. The vertical line is refused only when its entry is looked up,
  // since its slope would divide by zero.
  EXPECT_EQ(LookupCalibrationEntry(t.get(), level, 3), kBadData);  // xA = xB
  const int32_t levels[3] = {128, 17, 254};
  ASSERT_EQ(LookupCalibrationEntry(t.get(), levels, 7), kOk);
  EXPECT_EQ(t->output[0], 128);  // the identity line
  EXPECT_EQ(t->output[1], 90);   // (7 x -300 + 10 x 300) / 10
  EXPECT_EQ(t->output[2], 255);  // 257 on the line, limited to 255
}

// Each row spoils one thing in a block of the same form that the test above reads without error,
// so the refusal can be put down to that one change.
TEST(CalibrationBlock7Test, RefusedBlocks) {
  struct Row {
    const char* name;
    std::function<void(Bytes&)> damage;
  } rows[] = {
      {"magic", [](Bytes& b) { b[7] = 0; }},
      {"version", [](Bytes& b) { b[8] = 2; }},
      {"minimum 1", [](Bytes& b) { b[10] = 1; }},
      {"maximum 254", [](Bytes& b) { b[12] = 254; }},
      {"count word 2", [](Bytes& b) { b[14] = 2; }},
      {"format word 3", [](Bytes& b) { b[16] = 3; }},
      {"33 entries", [](Bytes& b) { b[18] = 33; }},
      {"two channels", [](Bytes& b) { b[19] = 2; }},
      {"kind 2", [](Bytes& b) { b[20] = 2; }},
      {"channel table past the block", [](Bytes& b) { b.resize(b.size() - 1); }},
      {"entries past the block", [](Bytes& b) { b.resize(36); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes b = CalibrationBlock7(0, {Tables(4, [](int, int l) { return uint16_t(l); })});
    row.damage(b);
    // resize to a smaller size keeps the old capacity, so the cut bytes would still be within the
    // allocation without this.
    b.shrink_to_fit();
    auto t = std::make_unique<CalibrationTables>();
    EXPECT_EQ(ReadCalibrationBlock(b.data(), b.size(), t.get()), kBadData);
  }
}

// A table whose weighted amounts rise strictly: small, then medium, then large.
std::vector<int32_t> RisingTable() {
  std::vector<int32_t> t(kDotTableValues);
  // Each size begins where the one before stops growing: small reaches 1020 at row 170, medium
  // first rises at row 171 with 4, large at row 340 with 12. With weights 1, 2, 5 the sums there
  // are 1020, 1028 and 2440.
  for (int32_t r = 0; r < kDotRows; ++r) {
    t[3 * r] = r < 170 ? r * 6 : 1020;
    t[3 * r + 1] = r < 170 ? 0 : (r - 170) * 4;
    t[3 * r + 2] = r < 340 ? 0 : (r - 339) * 12;
  }
  return t;
}

// A correction value k scales an amount by k + 128, and the nominal amount is scaled by 256, so
// 128 changes nothing. Row 171 gives 256 x 1028 both ways.
TEST(WeightedLevelsTest, ValuesOf128KeepEveryRow) {
  const std::vector<int32_t> table = RisingTable();
  const int32_t w[3] = {1, 2, 5}, k[3] = {128, 128, 128};
  auto levels = std::make_unique<WeightedLevels>();
  ASSERT_EQ(BuildWeightedLevels(w, k, table.data(), levels.get()), kOk);
  for (int32_t r = 0; r < kDotRows; ++r) {
    ASSERT_EQ(levels->corrected[r], levels->nominal[r]) << r;
    int32_t bracket[2], out[3];
    FindLevelBracket(levels->nominal, levels->corrected[r], bracket);
    // The target is exactly the row's own nominal amount, so interpolation has to return that row
    // without rounding.
    ASSERT_EQ(InterpolateTriple(bracket, levels->nominal, levels->corrected[r], table.data(), out), kOk);
    for (int c = 0; c < 3; ++c) ASSERT_EQ(out[c], table[3 * r + c]) << r;
  }
}

TEST(WeightedLevelsTest, BracketEnds) {
  const std::vector<int32_t> table = RisingTable();
  const int32_t w[3] = {1, 2, 5}, k[3] = {128, 128, 128};
  auto levels = std::make_unique<WeightedLevels>();
  ASSERT_EQ(BuildWeightedLevels(w, k, table.data(), levels.get()), kOk);
  levels->nominal[0] = 256;  // a target of 0 now lies below the first row
  int32_t bracket[2], out[3];
  FindLevelBracket(levels->nominal, 0, bracket);
  // Eight halvings of 0..255 end at 0..0; either way the row is row 0.
  EXPECT_EQ(bracket[0], 0);
  EXPECT_EQ(bracket[1], 0);
  // Both ends of the bracket are the same row, so their span is zero. The row must come back as it
  // is, without a division.
  ASSERT_EQ(InterpolateTriple(bracket, levels->nominal, 0, table.data(), out), kOk);
  EXPECT_EQ(out[0], table[0]);
  // A target on the last row and one beyond it both give row 511: nothing is extrapolated.
  for (int64_t target : {levels->nominal[511], levels->nominal[511] + 1000}) {
    FindLevelBracket(levels->nominal, target, bracket);
    ASSERT_EQ(InterpolateTriple(bracket, levels->nominal, target, table.data(), out), kOk);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[c], table[3 * 511 + c]);
  }
}

TEST(WeightedLevelsTest, RefusedAmounts) {
  std::vector<int32_t> table = RisingTable();
  auto levels = std::make_unique<WeightedLevels>();
  const int32_t k[3] = {128, 128, 128};
  const int32_t negative[3] = {-1, 2, 5};
  EXPECT_EQ(BuildWeightedLevels(negative, k, table.data(), levels.get()), kBadData);
  // (65535 + 128) x 3000 x 1020 passes 32 bits: refused, not wrapped.
  const int32_t heavy[3] = {3000, 0, 0}, large[3] = {65535, 0, 0};
  // The correction value causes the overflow: with 128 in its place the product would be 256 x
  // 3000 x 1020 = 783,360,000, which fits.
  EXPECT_EQ(BuildWeightedLevels(heavy, large, table.data(), levels.get()), kBadData);
  const int32_t w[3] = {1, 2, 5};
  // The weighted sum drops from 6452 at row 399 to 1020 + 2 x 920 = 2860. The bracket is found by
  // halving, which needs amounts that do not fall.
  table[3 * 400 + 2] = 0;  // the amount falls at row 400
  EXPECT_EQ(BuildWeightedLevels(w, k, table.data(), levels.get()), kBadData);
}

// An engine with the ink set 9 test tables and calibration values, loaded
// up to its CalibrationBlock.
struct CalibratedEngine {
  // The record must be filled before Load opens the engine. hasValues makes the loader ask for the
  // HlcBlock after the matrix, and nextCodeId is the id it asks for after that. The 24 values run
  // from 60 to 244, within the levels 0 to 255 that a lookup accepts.
  CalibratedEngine() {
    CalibrationState& c = w.record->calibration;
    c = State();
    c.hasValues = 1;
    c.nextCodeId = 740;
    c.valueCount = 24;
    for (int i = 0; i < 24; ++i) c.values[i] = 60 + 8 * i;
  }
  // Feeds the blocks in the order the loader's states expect. Config changes belong before this
  // call, because it opens the engine.
  void Load(const Bytes& calibration) {
    ASSERT_EQ(w.Open(), kOk);
    fixtures::DotTableSpec spec = dithra_test::InkSet9Block();
    // Amounts that never fall from row to row, as calibration needs.
    for (auto& ink : spec.inks) ink.cell = [](int32_t column, int32_t row) { return row >> (3 + column); };
    const Bytes dots = fixtures::WriteDotTableBlock(spec);
    fixtures::MatrixBlockSpec m;
    m.inkCount = 8;
    m.width = 4;
    m.height = 2;
    const Bytes matrix = fixtures::WriteMatrixBlock(m);
    const Bytes hlc = fixtures::HlcBlock(GoodRecords());
    for (const Bytes* b : {&dots, &matrix, &hlc}) ASSERT_EQ(Stage(*b), kOk);
    EXPECT_EQ(next, 740);
    // Kept instead of asserted, because some tests expect this last stage to be refused.
    code = Stage(calibration);
  }
  uint32_t Stage(const Bytes& b) { return HtEngine2LoadStage(*w.engine, b.data(), b.size(), &next); }

  dithra_test::Engine2World w;
  int32_t next = 0;
  uint32_t code = 0;
};

// The engine is a plain struct that the fixture inherits, so a test with rows can also make a
// fresh one for each row.
class Ht2CalibrationTest : public ::testing::Test, protected CalibratedEngine {};

TEST_F(Ht2CalibrationTest, CalibratedRowsFollowTheCorrectedAmounts) {
  // Slot 1 (code 1) from columns 0 and 3, slot 7 (code 11) from column 2 alone.
  Load(CalibrationBlock7(0, {Tables(1, [](int c, int) { return uint16_t(140 + 10 * c); }),
                                Tables(11, [](int c, int l) { return uint16_t(c == 0 ? l : 128); })}));
  ASSERT_EQ(code, kOk);
  EXPECT_EQ(next, -1);
  const Ht2Tables& t = w.engine->tables;
  EXPECT_EQ(t.calibrated[1], 1);
  EXPECT_EQ(t.calibrated[7], 1);
  EXPECT_EQ(t.calibrated[0], 0);
  // No request names slot 0, so its calibrated table stays zero.
  for (int32_t v : t.dotLevels[0][0]) ASSERT_EQ(v, 0);
  // Slot 1: correction values 140, 150, 160 whatever the levels.
  const int32_t* loaded = t.dotLevels[1][1];
  const int32_t* weights = t.dotWeights[1];
  std::vector<int64_t> nominal(kDotRows), corrected(kDotRows);
  for (int32_t r = 0; r < kDotRows; ++r) {
    const int32_t* v = loaded + 3 * r;
    // Both sums repeat the loader's arithmetic in 64 bits: 256 for the nominal amount, and 140,
    // 150, 160 plus 128 for the corrected one, giving 268, 278 and 288.
    nominal[r] = 256 * (int64_t{weights[0]} * v[0] + int64_t{weights[1]} * v[1] + int64_t{weights[2]} * v[2]);
    corrected[r] = int64_t{268} * weights[0] * v[0] + int64_t{278} * weights[1] * v[1] + int64_t{288} * weights[2] * v[2];
  }
  for (int32_t r = 0; r < kDotRows; r += 7) {
    SCOPED_TRACE(r);
    const int64_t target = corrected[r];
    int32_t expected[3];
    // The corrected factors are all above 256, so high rows aim past the largest nominal amount
    // and take the last row.
    if (target >= nominal[511]) {
      for (int c = 0; c < 3; ++c) expected[c] = loaded[3 * 511 + c];
    } else {
      // The last row at or below the target and the first one above it.
      int32_t hi = 0;
      while (nominal[hi] <= target) ++hi;
      const int32_t lo = hi - 1;
      const int64_t span = (nominal[hi] - nominal[lo]) / 256;
      for (int c = 0; c < 3; ++c) {
        // Each distance is cut to whole units of 256 before it is multiplied, so the two may add
        // up to less than the span. With a span of 10 and a target 1000 above the low row they are
        // 3 and 6.
        expected[c] = static_cast<int32_t>((loaded[3 * hi + c] * ((target - nominal[lo]) / 256) +
                                            loaded[3 * lo + c] * ((nominal[hi] - target) / 256)) / span);
      }
    }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t.dotLevels[1][0][3 * r + c], expected[c]);
  }
  // The grey tables read the calibrated expansion.
  int32_t v = w.engine->inkCurveTable[8 * 200 + 1];  // column 1 is ink code 1
  // 65280 is 510 x 128, the highest curve value the grey tables are read at.
  v = std::min(v, 65280);
  const int32_t j = v / 128;
  // The calibrated levels sit at index 0 of dotLevels, but the sums built from them go to index 1
  // of cumulative. Entry 2 is the large dot alone, so at a node it equals the table row.
  EXPECT_EQ(t.cumulative[1][1][3 * 128 * j + 2], t.dotLevels[1][0][3 * j + 2]);
  EXPECT_EQ(t.greyDotTables[1][1][3 * 200 + 2], t.cumulative[1][1][3 * v + 2]);
}

// The HlcBlock asks for codes 1 and 11, and both must be found. A block with another signature is
// refused too.
TEST(Ht2CalibrationBlocks, RequestsTheBlockCannotServe) {
  struct Row {
    const char* name;
    Bytes block;
  } rows[] = {
      {"no entry for code 11", CalibrationBlock7(0, {Tables(1, [](int, int) { return uint16_t(128); })})},
      {"an AbwpBlock", Bytes{'a', 'b', 'w', 'p', 2, 0, 0, 0, 255, 255, 0, 0, 255, 255}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CalibratedEngine e;
    e.Load(row.block);
    EXPECT_EQ(e.code, kBadData);
  }
}

// The test tables give amounts in columns 0 and 1 as well, which one-bit output cannot use. The
// correction values are all the neutral 128, so they are not the cause.
TEST_F(Ht2CalibrationTest, OneBitOutputNeedsLargeDotsOnly) {
  w.config.outBits = 1;
  Load(CalibrationBlock7(0, {Tables(1, [](int, int) { return uint16_t(128); }),
                             Tables(11, [](int, int) { return uint16_t(128); })}));
  EXPECT_EQ(code, kBadData);
}

}  // namespace
}  // namespace dithra
