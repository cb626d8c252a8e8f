// The pass-table readers on small tables built in each case.
#include <gtest/gtest.h>

#include <vector>

#include "render/passes/tables/feature_list.h"
#include "render/passes/tables/geometry_tables.h"
#include "render/passes/tables/mask_table_set.h"
#include "render/passes/tables/mode_alias.h"
#include "render/passes/tables/mode_tables.h"
#include "render/passes/tables/param_list.h"
#include "render/passes/tables/pass_table.h"
#include "render/passes/tables/patterns.h"
#include "render/passes/tables/plane_offsets.h"
#include "testing/harness/weftrun/table_fixture.h"

namespace {

using namespace weftrun;
using weftrun_test::TableFixture;

using TablesTest = TableFixture;

// Ids below 1000 are looked up under type 1001, the others under the type in env. Here 0x10000 +
// 3000 masked with 0xFFFF leaves 3000, so id 1001 is found only if the upper bits are dropped.
TEST_F(TablesTest, TypeByIdAndOnlyTheLow16BitsOfTheEnvType) {
  Put(5, {1, 2});
  Put(1001, {3});
  env.resourceType = 0x10000 + 3000;
  EXPECT_EQ(LoadPassTable(&env, 5).count(), 2u);
  EXPECT_EQ(LoadPassTable(&env, 1001).count(), 1u);
  // A missing table and a null env both come back as an empty view, so callers can test the count
  // or let the first read fail.
  EXPECT_EQ(LoadPassTable(&env, 6).count(), 0u);
  EXPECT_EQ(LoadPassTable(nullptr, 5).count(), 0u);
  TableValues table = LoadPassTable(&env, 5);
  int16_t v = 0;
  EXPECT_TRUE(table.Value(1, v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(table.Value(2, v));
  EXPECT_FALSE(table.Value(-1, v));
  ReleasePassTable(table);
  EXPECT_EQ(table.count(), 0u);
}

// Three bytes make 3 / 2 = 1 whole value. Index 1 is refused although one byte is left there,
// because a value needs both of its bytes.
TEST_F(TablesTest, AnOddTrailingByteIsNoValue) {
  PutBytes(7, {0x01, 0x00, 0x02});
  TableValues table = LoadPassTable(&env, 7);
  int16_t v = 0;
  EXPECT_TRUE(table.Value(0, v));
  EXPECT_FALSE(table.Value(1, v));
}

// The first number in each table is the count, and the values follow. The rows set the accepted
// range, none to twelve, against a count that is negative, too large or not backed by enough
// values. An empty table fails because even its count cannot be read, while a count of 0 is a
// valid list.
TEST_F(TablesTest, FeatureList) {
  struct Row {
    const char* name;
    std::vector<int16_t> values;
    bool ok;
  };
  const Row rows[] = {
      {"twelve", {12, 12, 1, 0, 1, 1, 1, 1, 0, 2, 1, 0, 1}, true},
      {"thirteen refused", {13, 12, 1, 0, 1, 1, 1, 1, 0, 2, 1, 0, 1, 0}, false},
      {"none", {0}, true},
      {"negative count", {-1}, false},
      {"fewer values than the count", {3, 1, 1}, false},
      {"empty table", {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Put(kFeatureListId, row.values);
    FvStatePtr s = State();
    s->run.alignStart = 0;
    EXPECT_EQ(ReadPassFeatureList(*s, &env), row.ok);
  }
  // Thirteen fields are checked against twelve values. With the third value 0 the case expects
  // offsetCommand 0 and alignStart 1; the shorter list further down has 5 there and expects the
  // two the other way round.
  Put(kFeatureListId, {12, 12, 1, 0, 1, 1, 1, 1, 0, 2, 1, 0, 1});
  FvStatePtr s = State();
  ASSERT_TRUE(ReadPassFeatureList(*s, &env));
  const FvFeatures& f = s->features;
  EXPECT_EQ(f.extendedColour, 1);
  EXPECT_EQ(f.crAfterPlane, 1);
  EXPECT_EQ(f.offsetCommand, 0);
  EXPECT_EQ(s->run.alignStart, 1);
  EXPECT_EQ(f.extendedRaster, 1);
  EXPECT_EQ(f.absolutePosition, 1);
  EXPECT_EQ(f.longAdvance, 1);
  EXPECT_EQ(f.fullResolutionX, 1);
  EXPECT_EQ(f.passMarkMode, 0);
  EXPECT_EQ(f.idCommandKind, 2);
  EXPECT_EQ(f.offsetAtStart, 1);
  EXPECT_EQ(f.directionCommand, 0);
  EXPECT_EQ(f.colourCodeSet, 1);

  // Reads into the same state on purpose: extendedRaster is 1 from the longer list, so the
  // expected 0 proves that a value left out is reset to its default and not carried over from the
  // previous read.
  Put(kFeatureListId, {3, 1, 0, 5});
  ASSERT_TRUE(ReadPassFeatureList(*s, &env));
  EXPECT_EQ(s->features.extendedColour, 0);  // only 12 means the pair form
  EXPECT_EQ(s->features.offsetCommand, 1);
  EXPECT_EQ(s->run.alignStart, 0);
  EXPECT_EQ(s->features.extendedRaster, 0);  // not given: default
}

// Covers both branches of the scaling and their rounding. At 180 the divisor is 360 / 180 = 2, so
// 11 gives 5 and -11 gives -5, since integer division drops the fraction toward zero. At 90 the
// divisor is 4 and 10 gives 2. At 720 and 1440 the factors are 2 and 4.
TEST_F(TablesTest, ScaleFrom360) {
  struct Row {
    int32_t value;
    uint16_t resY;
    int32_t lines;
  };
  const Row rows[] = {{10, 360, 10}, {10, 720, 20}, {10, 1440, 40}, {10, 180, 5}, {11, 180, 5},
                      {-11, 180, -5}, {10, 300, 10}, {10, 1000, 20}, {10, 90, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value << " at " << row.resY);
    int32_t lines = 0;
    ASSERT_TRUE(ScaleFrom360(row.value, row.resY, lines));
    EXPECT_EQ(lines, row.lines);
  }
  int32_t lines = 0;
  // A zero resolution is refused before the division by resY is reached.
  EXPECT_FALSE(ScaleFrom360(10, 0, lines));
}

// The leading 2 is the count, so 7 is parameter 0 and 30 is parameter 1, which at 720 lines
// becomes 30 * 2 = 60. The remaining expectations are the defaults for parameters not given;
// shiftRes falls back to the state's horizontal resolution.
TEST_F(TablesTest, ParamListTwoValuesSetParameters0And1) {
  Put(kParamListId, {2, 7, 30});
  FvStatePtr s = State();
  ASSERT_TRUE(ReadPassParamList(*s, &env));
  EXPECT_EQ(s->run.compressThreshold, 7);
  EXPECT_EQ(s->params.topOffset, 60);
  EXPECT_EQ(s->params.bottomOffset, 0);
  EXPECT_EQ(s->params.choiceMode, 1);
  EXPECT_EQ(s->params.printStart, 0);
  EXPECT_EQ(s->params.modeTable, 0);
  EXPECT_EQ(s->params.offsetRow, -1);
  EXPECT_EQ(s->params.param10, 0);
  EXPECT_EQ(s->params.shiftRes, 720);
  EXPECT_EQ(s->params.shiftLimit, 0);
}

TEST_F(TablesTest, ParamListDefaultsAndEveryParameter) {
  Put(kParamListId, {0});
  FvStatePtr s = State();
  ASSERT_TRUE(ReadPassParamList(*s, &env));
  // The field is a signed byte in which 253 is held as -3, so the test casts it back before
  // comparing.
  EXPECT_EQ(static_cast<uint8_t>(s->run.compressThreshold), 253);

  // The value at index k + 1 is parameter k. Parameter 0 is wider than a byte to show that only
  // its low half, 0xFE, is kept. The distances double at 720 lines: 3 gives 6, 5 gives 10 and 6
  // gives 12. The shift limit is 8 times the two bits per dot, 16.
  const std::vector<int16_t> all = {13, 0x1FE, 1, 2, 3, 4, 5, 6, 1, 2, 9, 10, 1440, 8};
  Put(kParamListId, all);
  s = State();
  // These flags each open a branch of the reader: the second value of the bottom pair, the
  // replacement of a set edge mode, and the shift limit. The extended layout opens parameters 5
  // and 6.
  s->run.useGroup4 = 1;
  s->run.edgeMode = 3;
  s->run.hasPlaneShifts = 1;
  s->params.bitsPerDot = 2;
  s->params.extendedLayout = 1;
  ASSERT_TRUE(ReadPassParamList(*s, &env));
  EXPECT_EQ(static_cast<uint8_t>(s->run.compressThreshold), 0xFE);
  EXPECT_EQ(s->params.bottomOffset, 6);  // the second of the pair with the bottom group
  EXPECT_EQ(s->params.choiceMode, 4);
  EXPECT_EQ(s->params.topOffset, 10);    // parameter 5 replaces parameter 1 in the extended layout
  EXPECT_EQ(s->params.printStart, 12);
  EXPECT_EQ(s->params.modeTable, 1);
  EXPECT_EQ(s->params.offsetRow, 2);
  EXPECT_EQ(s->run.edgeMode, 9);
  EXPECT_EQ(s->params.param10, 10);
  EXPECT_EQ(s->params.shiftRes, 1440);
  EXPECT_EQ(s->params.shiftLimit, 16);

  // Reads the same table into a state without those flags, so each difference from the results
  // above comes from the state and not from the table.
  s = State();
  ASSERT_TRUE(ReadPassParamList(*s, &env));
  EXPECT_EQ(s->params.bottomOffset, 4);  // the first without it
  EXPECT_EQ(s->params.topOffset, 2);     // parameter 5 ignored
  EXPECT_EQ(s->params.printStart, 0);
  EXPECT_EQ(s->run.edgeMode, 0);         // parameter 9 replaces only a set edge mode
  EXPECT_EQ(s->params.shiftLimit, 0);    // no plane shifts

  // A count of 3 reaches parameter 2 but not parameter 3. The reader asks for more than three
  // values before it takes either of the pair, even though parameter 2 alone is the one this state
  // would use.
  Put(kParamListId, {3, 1, 2, 3});
  s = State();
  ASSERT_TRUE(ReadPassParamList(*s, &env));
  EXPECT_EQ(s->params.bottomOffset, 0);  // half a pair counts as none
}

TEST_F(TablesTest, ParamListRefusals) {
  struct Row {
    const char* name;
    std::vector<int16_t> values;
    uint16_t resY;
  };
  const Row rows[] = {
      {"absent", {}, 720},
      {"negative count", {-1}, 720},
      {"shorter than the count", {4, 1, 2}, 720},
      {"offset past 16 bits", {2, 0, 20000}, 1440},
      {"no vertical resolution", {2, 0, 1}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Put(kParamListId, row.values);
    FvStatePtr s = State(720, row.resY);
    EXPECT_FALSE(ReadPassParamList(*s, &env));
  }
  Put(kParamListId, {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // beyond 13 ignored, and not present
  FvStatePtr s = State();
  EXPECT_TRUE(ReadPassParamList(*s, &env));
}

// The rows fix the meaning of the codes. -1 fits both bits in both layouts; 0 and 1 ask for that
// bit. 4 and 5 ask for bit 0 or 1 outside the extended layout, 8 and 9 for the same bits inside
// it. -4 accepts bit 1 outside the extended layout, and -8 accepts bit 0 inside it. The other
// codes tried, 2, 3 and -2, match nothing.
TEST(DotMode, Codes) {
  struct Row {
    int32_t code;
    uint16_t bit;
    bool extended;
    bool match;
  };
  const Row rows[] = {
      {-1, 0, false, true}, {-1, 1, true, true},  {0, 0, false, true},  {0, 1, false, false}, {1, 1, true, true},
      {4, 0, false, true},  {4, 0, true, false},  {5, 1, false, true},  {5, 0, false, false}, {8, 0, true, true},
      {8, 0, false, false}, {9, 1, true, true},   {-4, 1, false, true}, {-4, 0, true, false}, {-8, 0, true, true},
      {-8, 1, false, false}, {2, 0, false, false}, {3, 1, true, false}, {-2, 0, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "code " << row.code << " bit " << row.bit << " extended " << row.extended);
    EXPECT_EQ(MatchDotMode(row.code, row.bit, row.extended), row.match);
  }
}

// ModeTableA row: kind, resX, resY, weave, dot mode, mode id, dot size, bits,
// pass res, sub id, id byte, edge test, plane mode.
std::vector<int16_t> TableA(const std::vector<std::vector<int16_t>>& rows) {
  // Writes the number of rows, then the rows end to end. No row length is stored, so a row with
  // more or fewer than thirteen columns would shift all the rows behind it.
  std::vector<int16_t> t = {static_cast<int16_t>(rows.size())};
  for (const auto& r : rows) t.insert(t.end(), r.begin(), r.end());
  return t;
}

// The first six rows each miss the starting state in one column, the seventh fits, and the eighth
// would fit too. Getting mode 17 and not 18 shows that the search stops at the first match. The
// tests after it change one property of the state at a time, so that an earlier row becomes the
// winner.
TEST_F(TablesTest, ModeTableAFirstMatchWins) {
  Put(1102, TableA({
                {5, 720, 720, 0, -1, 11, 1, 0, 360, 1, 0x21, -1, 4},     // kind 5 only
                {-1, 720, 360, 0, -1, 12, 1, 0, 360, 2, 0x22, -1, 4},    // other resolution
                {-1, 720, 720, 1, -1, 13, 1, 0, 360, 3, 0x23, -1, 4},    // other weave
                {-1, 720, 720, 0, -1, 14, 1, 2, 360, 4, 0x24, -1, 4},    // two bits only
                {-1, 720, 720, 0, 1, 15, 1, 0, 360, 5, 0x25, -1, 4},     // dot mode 1
                {-1, 720, 720, 0, -1, 16, 1, 0, 360, 6, 0x26, 1, 4},     // edge mode only
                {-1, 720, 720, 0, -1, 17, 0x1F3, 1, 180, 7, 0x127, 0, 5},  // the match
                {-1, 720, 720, 0, -1, 18, 1, 0, 360, 8, 0x28, -1, 4},
            }));
  FvStatePtr s = State();
  s->params.kind = 3;
  ModeChoice choice;
  ASSERT_TRUE(FindModeRowA(*s, &env, 1102, choice));
  EXPECT_EQ(choice.modeId, 17);
  EXPECT_EQ(choice.subId, 7);
  EXPECT_EQ(s->params.weaveMode, 1);
  // The interleave is the resolution over the row's pass resolution, 720 / 180 = 4. Dot size and
  // id byte keep only their low bytes: 0x1F3 becomes 0xF3 and 0x127 becomes 0x27.
  EXPECT_EQ(s->params.interleave, 4);
  EXPECT_EQ(s->params.dotSizeCode, 0xF3);
  EXPECT_EQ(s->params.idLength, 1);
  EXPECT_EQ(s->params.idBytes[0], 0x27);
  EXPECT_EQ(s->params.idBytes[1], 0);
  EXPECT_EQ(s->run.planeModeCode, 5);

  s = State();
  s->params.kind = 5;
  ASSERT_TRUE(FindModeRowA(*s, &env, 1102, choice));
  EXPECT_EQ(choice.modeId, 11);
  s = State();
  // With anyKind set the kind column is not compared: kind 99 appears in no row, yet the first
  // row, meant for kind 5, is taken.
  s->run.anyKind = 1;
  s->params.kind = 99;
  ASSERT_TRUE(FindModeRowA(*s, &env, 1102, choice));
  EXPECT_EQ(choice.modeId, 11);
  s = State();
  // 0x10005 without its upper bits is 5, so the row for kind 5 matches.
  s->params.kind = 0x10005;  // only the low 16 bits are compared
  ASSERT_TRUE(FindModeRowA(*s, &env, 1102, choice));
  EXPECT_EQ(choice.modeId, 11);
  s = State();
  s->params.bitsPerDot = 2;
  ASSERT_TRUE(FindModeRowA(*s, &env, 1102, choice));
  EXPECT_EQ(choice.modeId, 14);
  s = State();
  s->params.dotModeBit = 1;
  ASSERT_TRUE(FindModeRowA(*s, &env, 1102, choice));
  EXPECT_EQ(choice.modeId, 15);
  s = State();
  // Row six asks for an edge mode and comes before row seven, which the plain state matched.
  s->run.edgeMode = 3;
  ASSERT_TRUE(FindModeRowA(*s, &env, 1102, choice));
  EXPECT_EQ(choice.modeId, 16);
}

// Mode id 0 is the plain mode: weaving is off, the interleave is 1, and a pass resolution of 0 is
// accepted because nothing is divided by it. The refusals below then take away one condition at a
// time.
TEST_F(TablesTest, ModeTableAPlainModeAndRefusals) {
  Put(1101, TableA({{-1, 360, 360, 0, -1, 0, 2, 0, 0, 0, 0, -1, -1}}));
  FvStatePtr s = State(360, 360);
  ModeChoice choice;
  ASSERT_TRUE(FindModeRowA(*s, &env, 1101, choice));
  EXPECT_EQ(choice.modeId, 0);
  EXPECT_EQ(s->params.weaveMode, 0);
  EXPECT_EQ(s->params.interleave, 1);
  EXPECT_FALSE(FindModeRowA(*s, &env, 1103, choice));  // absent
  s = State();
  EXPECT_FALSE(FindModeRowA(*s, &env, 1101, choice));  // no row matches
  // Any mode id other than 0 needs a pass resolution to derive its interleave from; the 0 in that
  // column cannot serve as a divisor.
  Put(1101, TableA({{-1, 720, 720, 0, -1, 3, 2, 0, 0, 0, 0, -1, -1}}));
  EXPECT_FALSE(FindModeRowA(*s, &env, 1101, choice));  // a woven mode without a pass resolution
  std::vector<int16_t> cut = TableA({{-1, 720, 720, 0, -1, 0, 2, 0, 0, 0, 0, -1, -1}});
  // Dropping the last value leaves a row of twelve columns under a count of one. The columns
  // compared for the match are all still there, so the refusal comes from the missing end of the
  // row.
  cut.pop_back();
  Put(1101, cut);
  EXPECT_FALSE(FindModeRowA(*s, &env, 1101, choice));
  Put(1101, {-2});
  EXPECT_FALSE(FindModeRowA(*s, &env, 1101, choice));
}

// Table B rows: kind, resX, resY, weave, dot mode, bits, flag16, -, -, row.
class ModeTableBTest : public TableFixture {
 protected:
  // Table B rows do not hold a mode id; their last column is a row number in the mode row table.
  // The first row needs flag 16 and points at row 0, the second fits the usual state and points at
  // row 1, and the third would fit as well but comes too late.
  void SetUp() override {
    Put(1104, {3,
               -1, 720, 720, 0, -1, 0, 1, 0, 0, 0,    // flags bit 16 only
               -1, 720, 720, 0, -1, 0, -1, 0, 0, 1,   // the match
               -1, 720, 720, 0, -1, 0, -1, 0, 0, 0});
    // ModeRowTable rows of 12: plain, edge, sub, extended, pass res, -, -, -, ids, extra column.
    Put(kModeRowTableId, {12,
                          5, 6, 7, 8, 360, 0, 0, 0, 0, 1, 9, 0,
                          21, 22, 23, 24, 180, 0, 0, 0, 0, 1, 3, 0});
    // Rows here are four values long, and each starts with its own length. Row 0 holds three id
    // bytes and row 1 the dot size. Columns 8 and 9 of both mode rows, 0 and 1, select them.
    Put(kIdTableId, {4, 3, 0x1B1, 0x1B2, 0x1B3, 1, 0x155, 0, 0});
  }
};

// Shows which column supplies the mode id: 21 normally, 22 with an edge mode, 24 in the extended
// layout, and 22 when both are set. Flag 16 selects row 0 instead, whose pass resolution of 360
// gives an interleave of 720 / 360 = 2, against 720 / 180 = 4 for row 1.
TEST_F(ModeTableBTest, RowIdsAndWeave) {
  struct Row {
    const char* name;
    uint16_t edgeMode;
    int32_t extendedLayout;
    int32_t flag16;
    int32_t modeId;
    int32_t interleave;
  };
  const Row rows[] = {
      {"plain", 0, 0, 0, 21, 4},
      {"edge", 3, 0, 0, 22, 4},
      {"extended", 0, 1, 0, 24, 4},
      {"edge before extended", 3, 1, 0, 22, 4},
      {"flag 16", 0, 0, 1, 5, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FvStatePtr s = State();
    s->run.edgeMode = row.edgeMode;
    s->params.extendedLayout = row.extendedLayout;
    s->params.flag16 = row.flag16;
    ModeChoice choice;
    ASSERT_TRUE(FindModeRowB(*s, &env, 1104, choice));
    EXPECT_EQ(choice.modeId, row.modeId);
    EXPECT_EQ(s->params.weaveMode, 1);
    EXPECT_EQ(s->params.interleave, row.interleave);
  }
  FvStatePtr s = State();
  ModeChoice choice;
  ASSERT_TRUE(FindModeRowB(*s, &env, 1104, choice));
  // The sub id is column 2 of row 1, and the plane mode code is column 10. The id bytes and the
  // dot size come through the id table and lose their upper half, 0x1B1 becoming 0xB1 and 0x155
  // becoming 0x55.
  EXPECT_EQ(choice.subId, 23);
  EXPECT_EQ(s->params.idLength, 3);
  EXPECT_EQ(s->params.idBytes[0], 0xB1);
  EXPECT_EQ(s->params.idBytes[2], 0xB3);
  EXPECT_EQ(s->params.idBytes[3], 0);
  EXPECT_EQ(s->params.dotSizeCode, 0x55);
  EXPECT_EQ(s->run.planeModeCode, 3);
}

TEST_F(ModeTableBTest, Refusals) {
  ModeChoice choice;
  FvStatePtr s = State();
  Put(kModeRowTableId, {10, 5, 6, 7, 8, 360, 0, 0, 0, 0, 1});
  EXPECT_FALSE(FindModeRowB(*s, &env, 1104, choice)) << "rows shorter than 11";
  // Row 1 starts after the row length and the eleven values of row 0, so -4 is its plain mode id.
  Put(kModeRowTableId, {11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 9, -4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 9});
  s = State();
  EXPECT_FALSE(FindModeRowB(*s, &env, 1104, choice)) << "negative mode id";
  // Only row 0 is present, while the matching table B row asks for row 1.
  Put(kModeRowTableId, {11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 9});
  s = State();
  EXPECT_FALSE(FindModeRowB(*s, &env, 1104, choice)) << "row past the table";
}

// The first number is the row length, the second the id length of row 0. Sixteen id bytes are the
// most accepted. In the short tables a row of two has room for one byte, so a length of 3 is
// refused, while a length of 0 is a valid empty id. The last argument is the plane mode code and
// is expected back unchanged.
TEST_F(ModeTableBTest, IdRows) {
  struct Row {
    const char* name;
    std::vector<int16_t> table;
    int32_t s0, s1;
    bool ok;
    uint16_t idLength;
  };
  std::vector<int16_t> sixteen = {17, 16};
  for (int i = 0; i < 16; ++i) sixteen.push_back(static_cast<int16_t>(0x40 + i));
  std::vector<int16_t> seventeen = {18, 17};
  for (int i = 0; i < 17; ++i) seventeen.push_back(static_cast<int16_t>(0x40 + i));
  const Row rows[] = {
      {"sixteen bytes", sixteen, 0, 0, true, 16},
      {"seventeen refused", seventeen, 0, 0, false, 0},
      {"length past its row", {2, 3, 1, 1, 5}, 0, 1, false, 0},
      {"zero length", {2, 0, 1, 1, 5}, 0, 1, true, 0},
      {"negative length", {2, -1, 1, 1, 5}, 0, 1, false, 0},
      {"negative row", {2, 0, 1, 1, 5}, -1, 1, false, 0},
      {"rows of one value", {1, 0, 0}, 0, 1, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Put(kIdTableId, row.table);
    FvStatePtr s = State();
    EXPECT_EQ(ReadIdRow(*s, &env, row.s0, row.s1, 7), row.ok);
    if (row.ok) {
      EXPECT_EQ(s->params.idLength, row.idLength);
      if (row.idLength == 16) {
        EXPECT_EQ(s->params.idBytes[15], 0x4F);
      }
      EXPECT_EQ(s->run.planeModeCode, 7);
    }
  }
}

// Each row derives a position among the alternatives, counted from 1. In mode 1 an absent choice
// counts as 5, and the kind serves as a mask: 0xB with kind 12 gives 8, shifted right by 2 is 2,
// so 102. In the other modes kind 3 takes the remainder by 3, with 0 read as 3, and kind 12 takes
// the quotient plus 1: 7 / 3 + 1 is 3, so 103.
TEST_F(TablesTest, AliasChoices) {
  struct Row {
    const char* name;
    int16_t choice;
    uint16_t choiceMode;
    int16_t kind;
    int16_t alternatives;
    int32_t id;
    int16_t storedChoice;
  };
  // Entry 1500: alternatives 101, 102, 103, 104 (as many as the row asks).
  const Row rows[] = {
      {"absent choice, mode 1, kind 3: 5 AND 3", -1, 1, 3, 4, 101, 1},
      {"absent choice, mode 1, kind 12: (5 AND 12) >> 2", -1, 1, 12, 4, 101, 1},
      {"mode 1, kind -1 keeps the choice", 2, 1, -1, 4, 102, 2},
      {"mode 1, kind 12 high field", 0xB, 1, 12, 4, 102, 2},
      {"derived 3 with two alternatives takes the first", 3, 1, 3, 2, 101, 1},
      {"derived 0 takes the first", 4, 1, 3, 4, 101, 1},
      {"other mode, kind 3: 4 mod 3", 4, 0, 3, 4, 101, 1},
      {"other mode, kind 3: 6 mod 3 is 3", 6, 0, 3, 4, 103, 3},
      {"other mode, kind 12: 7 / 3 + 1", 7, 0, 12, 4, 103, 3},
      {"other mode, absent choice is 1", -1, 2, -1, 4, 101, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Entries are id, kind, number of alternatives and the alternatives. The entry for 900 stands
    // first so that the lookup has to step over it to reach 1500.
    std::vector<int16_t> table = {2, 900, -1, 1, 55, 1500, row.kind, row.alternatives};
    for (int i = 0; i < row.alternatives; ++i) table.push_back(static_cast<int16_t>(101 + i));
    Put(kModeAliasTableId, table);
    FvStatePtr s = State();
    s->params.choice = row.choice;
    s->params.choiceMode = row.choiceMode;
    int32_t id = 1500;
    ASSERT_TRUE(ResolveModeAlias(*s, &env, kModeAliasTableId, id));
    EXPECT_EQ(id, row.id);
    // The derived position is written back to the state. When it is 0 or beyond the alternatives,
    // as with 3 out of two, the stored choice becomes 1 along with the first id.
    EXPECT_EQ(s->params.choice, row.storedChoice);
  }
}

TEST_F(TablesTest, AliasRefusals) {
  struct Row {
    const char* name;
    std::vector<int16_t> table;
  };
  // The negative count belongs to entry 900, ahead of the wanted one: the step to the next entry
  // depends on it, so the search has to fail there. The row claiming three entries has only one,
  // and the search runs off the table while looking for the second.
  const Row rows[] = {
      {"no entry", {1, 900, -1, 1, 55}},
      {"unknown kind", {1, 1500, 5, 1, 55}},
      {"no alternatives", {1, 1500, -1, 0}},
      {"negative count", {2, 900, -1, -3, 1500, -1, 1, 55}},
      {"alternatives past the table", {1, 1500, -1, 3, 55}},
      {"entries past the table", {3, 900, -1, 1, 55}},
      {"absent", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Put(kSubAliasTableId, row.table);
    FvStatePtr s = State();
    int32_t id = 1500;
    EXPECT_FALSE(ResolveModeAlias(*s, &env, kSubAliasTableId, id));
  }
}

// Mostly distinct values, so that a swapped column shows up in the expectations. Lengths below 20
// cut the row from the right; columns 16 to 19, holding 9, 17, 18 and 19, exist only in the long
// form.
std::vector<int16_t> GeometryRow(int16_t length) {
  std::vector<int16_t> row = {16, 16, 1, 2, -2, 5, 3, 6, 7, 8, 9, -1, -1, 2, 14, -1, 9, 17, 18, 19};
  row.resize(static_cast<size_t>(length), 0);
  return row;
}

// Row 0 is all zeros, so reading the wrong row cannot pass. Group 1 has the program code -2 and
// therefore no feed pattern, id -1, whereas a feed id in groups 2 and 3 selects the feed pattern
// program.
TEST_F(TablesTest, GeometryRowColumns) {
  std::vector<int16_t> table = {20};
  table.insert(table.end(), 20, 0);  // row 0
  std::vector<int16_t> row = GeometryRow(20);
  table.insert(table.end(), row.begin(), row.end());  // row 1
  Put(kGeometryTableId, table);
  FvStatePtr s = State();
  s->run.edgeMode = 3;
  ASSERT_TRUE(ReadGeometryRow(*s, &env, 1));
  const FvGeometry& g = s->geometry[2];
  EXPECT_EQ(g.rows[0], 16);
  EXPECT_EQ(g.rows[1], 16);
  EXPECT_EQ(g.rows[2], 1);
  EXPECT_EQ(g.rows[3], 2);
  EXPECT_EQ(g.rows[4], 0);  // -1 means 0
  EXPECT_EQ(s->groups[1].program, -2);
  EXPECT_EQ(s->groups[1].feeds.id, -1);
  EXPECT_EQ(s->groups[1].masks.id, 5);
  EXPECT_EQ(s->groups[2].program, kProgramFeedPattern);
  EXPECT_EQ(s->groups[2].feeds.id, 3);
  EXPECT_EQ(s->groups[2].masks.id, 6);
  EXPECT_EQ(s->groups[3].program, kProgramFeedPattern);
  EXPECT_EQ(s->groups[3].feeds.id, 7);
  EXPECT_EQ(s->groups[3].masks.id, 8);
  EXPECT_EQ(s->groups[3].param, 9);
  EXPECT_EQ(g.splitRaw, -1);
  EXPECT_EQ(g.passesOverride, 2);
  EXPECT_EQ(s->groups[2].param, 14);
  EXPECT_EQ(s->groups[1].passLimit, kPassLimitComputed);
  EXPECT_EQ(s->groups[1].param, 100);
  EXPECT_EQ(s->groups[2].passLimit, kPassLimitUnbounded);
  EXPECT_EQ(s->groups[3].passLimit, kPassLimitComputed);
  EXPECT_EQ(s->run.edgeMode, 9);
  EXPECT_EQ(s->run.lineTracking, 17);
  EXPECT_EQ(s->params.topOverride, 18);
  EXPECT_EQ(s->params.topExtra, 19);

  table = {16};
  row = GeometryRow(16);
  // Column 6 is the feed id of group 2. With -1 there the group is expected to repeat and not to
  // follow a pattern.
  row[6] = -1;
  table.insert(table.end(), row.begin(), row.end());
  Put(kGeometryTableId, table);
  s = State();
  s->run.edgeMode = 3;
  ASSERT_TRUE(ReadGeometryRow(*s, &env, 0));
  EXPECT_EQ(s->groups[2].program, kProgramRepeat);
  EXPECT_EQ(s->run.edgeMode, 3);  // rows of 16 leave it
  EXPECT_EQ(s->run.lineTracking, 0);
  EXPECT_EQ(s->params.topOverride, 0);
}

TEST_F(TablesTest, GeometryRowRefusals) {
  std::vector<int16_t> row = GeometryRow(15);
  std::vector<int16_t> table = {15};
  table.insert(table.end(), row.begin(), row.end());
  Put(kGeometryTableId, table);
  FvStatePtr s = State();
  EXPECT_FALSE(ReadGeometryRow(*s, &env, 0)) << "rows shorter than 16";
  row = GeometryRow(16);
  table = {16};
  table.insert(table.end(), row.begin(), row.end());
  Put(kGeometryTableId, table);
  EXPECT_TRUE(ReadGeometryRow(*s, &env, 0));
  // With rows of 16, row 1 would start at value 17, and the table ends at value 16.
  EXPECT_FALSE(ReadGeometryRow(*s, &env, 1)) << "mode id past the table";
  EXPECT_FALSE(ReadGeometryRow(*s, &env, -1));
}

// Row 1 of ten columns: four row counts, feed id, mask id, parameter and a -1. The two 99 values
// lie past the eight columns a row must have, and none of the expected fields shows them.
TEST_F(TablesTest, Group4Row) {
  Put(kGroup4TableId, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                       8, 4, 2, 1, 5, 6, 7, -1, 99, 99});
  FvStatePtr s = State();
  ASSERT_TRUE(ReadGroup4Row(*s, &env, 1));
  const FvGeometry& g = s->geometry[4];
  EXPECT_EQ(g.rows[0], 8);
  EXPECT_EQ(g.rows[3], 1);
  EXPECT_EQ(g.rows[4], 0);
  EXPECT_EQ(g.splitRaw, -1);
  EXPECT_EQ(s->groups[4].feeds.id, 5);
  EXPECT_EQ(s->groups[4].masks.id, 6);
  EXPECT_EQ(s->groups[4].param, 7);
  EXPECT_EQ(g.passesOverride, -1);
  EXPECT_EQ(s->groups[4].passLimit, kPassLimitUnbounded);
  EXPECT_FALSE(ReadGroup4Row(*s, &env, 2));
  Put(kGroup4TableId, {7, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_FALSE(ReadGroup4Row(*s, &env, 0)) << "rows shorter than 8";
  // Clearing sets the pattern ids to -1 and not to 0, because 0 is a valid id, while -1 is the one
  // for which ReadPattern returns an empty pattern without opening a table.
  ClearGroup4(*s);
  EXPECT_EQ(s->geometry[4].rows[0], 0);
  EXPECT_EQ(s->groups[4].feeds.id, -1);
  EXPECT_EQ(s->groups[4].masks.id, -1);
  EXPECT_EQ(s->groups[4].param, 0);
  EXPECT_EQ(s->groups[4].passLimit, 0);
}

// An entry is a key, two sizes and as many values as their product. The values repeat from base
// for each group, so with base 0 a value equals its column: feed id 6 comes from column 6.
std::vector<int16_t> LayoutEntry(int16_t key, int16_t a, int16_t b, int16_t base) {
  std::vector<int16_t> entry = {key, a, b};
  for (int k = 0; k < a * b; ++k) entry.push_back(static_cast<int16_t>(base + k % kLayoutValuesPerGroup));
  return entry;
}

// Entry 29 with 2 * 3 values must be skipped to reach 2003, which has six groups of 15 values. The
// index 3 + group * 15 + column steps over the key and the two sizes; the -1 at the end closes the
// table.
TEST_F(TablesTest, GroupLayout) {
  std::vector<int16_t> table = LayoutEntry(29, 2, 3, 50);
  std::vector<int16_t> entry = LayoutEntry(2003, 6, 15, 0);
  entry[3 + 9] = -1;                        // group 0 passLimit computed
  entry[3 + 15 + 9] = -2;                   // group 1 unbounded
  entry[3 + 2 * 15 + 11] = -1;              // group 2 top override unset
  entry[3 + 5 * 15 + 11] = 33;              // the last group's top override is kept
  table.insert(table.end(), entry.begin(), entry.end());
  table.push_back(-1);
  Put(kGroupLayoutTableId, table);
  FvStatePtr s = State();
  // Set beforehand so that the 0 expected below shows the reader clearing it.
  s->params.topExtra = 5;
  ASSERT_TRUE(ReadGroupLayout(*s, &env, 2003));
  EXPECT_EQ(s->geometry[3].rows[4], 4);
  EXPECT_EQ(s->geometry[3].splitRaw, 5);
  EXPECT_EQ(s->groups[3].feeds.id, 6);
  EXPECT_EQ(s->groups[3].program, kProgramFeedPattern);
  EXPECT_EQ(s->groups[3].masks.id, 7);
  EXPECT_EQ(s->geometry[3].passesOverride, 8);
  EXPECT_EQ(s->groups[0].passLimit, kPassLimitComputed);
  EXPECT_EQ(s->groups[1].passLimit, kPassLimitUnbounded);
  EXPECT_EQ(s->groups[2].passLimit, 9);
  EXPECT_EQ(s->groups[4].param, 10);
  EXPECT_EQ(s->params.topOverride, 33);
  EXPECT_EQ(s->params.topExtra, 0);

  EXPECT_FALSE(ReadGroupLayout(*s, &env, 30)) << "missing key";
  // The product of the sizes decides: 89 * 1 falls one short of the 90 values needed for six
  // groups of 15. The next table has 9 * 10 = 90, which is enough, but its last value is cut off.
  table = LayoutEntry(7, 89, 1, 0);
  table.push_back(-1);
  Put(kGroupLayoutTableId, table);
  EXPECT_FALSE(ReadGroupLayout(*s, &env, 7)) << "fewer than 90 values";
  table = LayoutEntry(7, 9, 10, 0);
  table.resize(table.size() - 1);
  Put(kGroupLayoutTableId, table);
  EXPECT_FALSE(ReadGroupLayout(*s, &env, 7)) << "entry past the table";
  // The negative size is in the entry before the wanted one, where it would spoil the step to key
  // 7.
  Put(kGroupLayoutTableId, {3, -1, 5, 7, 1, 90});
  EXPECT_FALSE(ReadGroupLayout(*s, &env, 7)) << "negative size";
  Put(kGroupLayoutTableId, {3, 1, 1, 0});
  EXPECT_FALSE(ReadGroupLayout(*s, &env, 7)) << "no end key";
}

TEST_F(TablesTest, PlaneOffsetsKeepPlaneOrderOnEqualOffsets) {
  Put(kPlaneOffsetTableId, {14,
                            360, 0, 0, 1, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                            180, 0, 1, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0});
  struct Row {
    const char* name;
    int16_t offsetRow;
    uint16_t resY;
    int32_t planes;
    std::vector<int32_t> offsets;
    std::vector<int32_t> order;
  };
  const Row rows[] = {
      {"base 360 at 720", 0, 720, 4, {0, 2, 2, 0}, {1, 2, 0, 3}},
      {"six planes", 0, 720, 6, {0, 2, 2, 0, 4, 0}, {4, 1, 2, 0, 3, 5}},
      {"base 180 at 720", 1, 720, 4, {4, 0, 12, 12}, {2, 3, 0, 1}},
      {"below the base", 0, 180, 4, {0, 0, 0, 0}, {0, 1, 2, 3}},
      {"no row", -1, 720, 4, {0, 0, 0, 0}, {0, 1, 2, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FvStatePtr s = State(720, row.resY);
    s->params.offsetRow = row.offsetRow;
    s->params.planes = row.planes;
    ASSERT_TRUE(ReadPlaneOffsets(*s, &env));
    for (int32_t i = 0; i < row.planes; ++i) {
      EXPECT_EQ(s->params.planeOffset[i], row.offsets[static_cast<size_t>(i)]) << "plane " << i;
      EXPECT_EQ(s->params.planeOrder[i], row.order[static_cast<size_t>(i)]) << "position " << i;
    }
  }
}

TEST_F(TablesTest, PlaneOffsetRefusals) {
  FvStatePtr s = State();
  s->params.offsetRow = 0;
  EXPECT_FALSE(ReadPlaneOffsets(*s, &env)) << "absent";
  // The base is the divisor when offsets are scaled, so 0 has to be refused before the planes are
  // read.
  Put(kPlaneOffsetTableId, {14, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_FALSE(ReadPlaneOffsets(*s, &env)) << "base 0";
  Put(kPlaneOffsetTableId, {13, 360, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_FALSE(ReadPlaneOffsets(*s, &env)) << "rows shorter than 14";
  // One value short of the fourteen in a row: the base and the first offsets can be read, and the
  // failure comes at the last column.
  Put(kPlaneOffsetTableId, {14, 360, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_FALSE(ReadPlaneOffsets(*s, &env)) << "row cut";
  s->params.offsetRow = 1;
  // The row is complete, but row 1 would start at value 15 of a table that ends at value 14.
  Put(kPlaneOffsetTableId, {14, 360, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_FALSE(ReadPlaneOffsets(*s, &env)) << "row past the table";
}

TEST_F(TablesTest, Patterns) {
  // Three entries: id 4 with two values, id 0 with eight, and id 9 with none. Finding id 0 means
  // stepping from index 1 over 2 + 2 values to index 5. The same pattern object is reused
  // throughout, so each read must first drop what the previous one left.
  Put(kFeedPatternTableId, {3, 4, 2, 13, 21, 0, 8, 13, 21, 13, 13, 21, 13, 13, 21, 9, 0});
  FvPattern pattern;
  ASSERT_TRUE(ReadPattern(&env, kFeedPatternTableId, 0, pattern));
  ASSERT_EQ(pattern.count, 8);
  EXPECT_EQ(pattern.data()[0], 13);
  EXPECT_EQ(pattern.data()[7], 21);
  ASSERT_TRUE(ReadPattern(&env, kFeedPatternTableId, 4, pattern));
  EXPECT_EQ(pattern.count, 2);
  ASSERT_TRUE(ReadPattern(&env, kFeedPatternTableId, -1, pattern));
  EXPECT_EQ(pattern.count, 0);
  EXPECT_EQ(pattern.data(), nullptr);
  EXPECT_FALSE(ReadPattern(&env, kFeedPatternTableId, 9, pattern)) << "empty entry";
  EXPECT_FALSE(ReadPattern(&env, kFeedPatternTableId, 5, pattern)) << "no entry";
  EXPECT_FALSE(ReadPattern(&env, kMaskPatternTableId, 0, pattern)) << "absent table";
  // The broken count belongs to id 3, yet the read of id 0 fails, since the walk cannot tell where
  // the next entry starts.
  Put(kMaskPatternTableId, {2, 3, -1, 0, 2, 1, 2});
  EXPECT_FALSE(ReadPattern(&env, kMaskPatternTableId, 0, pattern)) << "negative count";
  Put(kMaskPatternTableId, {1, 0, 4, 1, 2, 3});
  EXPECT_FALSE(ReadPattern(&env, kMaskPatternTableId, 0, pattern)) << "values past the table";
  // The entry claims four values and has three. Those already copied are discarded and the count
  // stays 0.
  EXPECT_EQ(pattern.count, 0);

  Put(kMaskPatternTableId, {1, 0, 4, 0x88, 0x44, 0x22, 0x11});
  ASSERT_TRUE(ReadPattern(&env, kMaskPatternTableId, 0, pattern));
  DoubleMaskValues(pattern);
  // 0x88 combined with 0x88 shifted left by 8 gives 0x8888.
  EXPECT_EQ(pattern.data()[0], 0x8888);
  EXPECT_EQ(pattern.data()[3], 0x1111);
}

TEST(MaskTableSet, BlocksByPassesAndSplit) {
  struct Row {
    int32_t passes, split;
    bool ok;
    size_t offset, count;
  };
  // Offsets are in bytes and counts in 16-bit values, and the blocks follow one another after a
  // first value: 2 + 2 * 1024 is 2050, 2050 + 2 * 4096 is 10242, and 10242 + 2 * 512 is 11266.
  // Four and eight passes share a block. With one pass the split matters: 1 and 2 use the smaller
  // block, 4 the larger.
  const Row rows[] = {{1, 1, true, 10242, 512}, {1, 2, true, 10242, 512}, {1, 4, true, 11266, 1024},
                      {2, 2, true, 2, 1024},    {4, 4, true, 2050, 4096},  {8, 8, true, 2050, 4096},
                      {3, 4, false, 0, 0},      {0, 1, false, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.passes << " passes, split " << row.split);
    MaskBlock block{};
    ASSERT_EQ(MaskBlockFor(row.passes, row.split, block), row.ok);
    if (!row.ok) continue;
    EXPECT_EQ(block.byteOffset, row.offset);
    EXPECT_EQ(block.count, row.count);
  }
}

TEST(MaskTableSet, LowBytesWithinTheTable) {
  std::vector<uint8_t> bytes(2 + 2 * 1024);
  for (size_t k = 0; k < 1024; ++k) {
    // The low byte counts up and the high byte is a constant 0x7F, so a copy that took the wrong
    // half would show 127 everywhere. Entry 300 wraps to 300 - 256 = 44.
    bytes[2 + 2 * k] = static_cast<uint8_t>(k);
    bytes[3 + 2 * k] = 0x7F;
  }
  TableValues table(bytes.data(), bytes.size());
  std::vector<uint8_t> out(1024);
  ASSERT_TRUE(ReadMaskBlock(table, kMaskBlockTwoPasses, out.data()));
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[300], 300 & 0xFF);
  // One byte less leaves the last value of the block incomplete, and the whole block is refused.
  // The one-pass block starts at byte 10242, far past the 2050 bytes here.
  TableValues cut(bytes.data(), bytes.size() - 1);
  EXPECT_FALSE(ReadMaskBlock(cut, kMaskBlockTwoPasses, out.data()));
  EXPECT_FALSE(ReadMaskBlock(table, kMaskBlockOnePass, out.data()));
}

}  // namespace
