// The AbwpBlock correction: targets by rule letter, the dot-weighted delta,
// the column lookup, and a whole pass over the curves with plain numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/byte_reader.h"
#include "render/halftone/mode7/abwp_block.h"
#include "render/halftone/mode7/mode7_separation.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using Bytes = std::vector<uint8_t>;

// n keys and columns of n values; column c maps key i to values(c, i).
struct AbwpBytes {
  Bytes keys, columns;
  AbwpBytes(const std::vector<int32_t>& k, int32_t columnCount, const std::function<int32_t(int32_t, int32_t)>& values) {
    for (int32_t key : k) common::AppendU16LE(keys, key);
    for (int32_t c = 0; c < columnCount; ++c) {
      for (size_t i = 0; i < k.size(); ++i) common::AppendU16LE(columns, values(c, static_cast<int32_t>(i)));
    }
  }
  AbwpBlock View() const {
    return AbwpBlock{BlockFields(keys.data(), keys.size()), BlockFields(columns.data(), columns.size())};
  }
};

TEST(AbwpTargetsTest, RuleLettersOnOneRecord) {
  struct Row {
    char letter;
    int32_t expected[3];
    uint32_t code;
  } rows[] = {{'a', {37, 47, 67}, kOk}, {'m', {37, 47, 67}, kOk}, {'n', {40, 50, 70}, kOk}, {'x', {}, kBadData}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.letter);
    IcData7State ic{};
    ic.inkNum = 3;
    ic.mode.kind = kIcSingle;
    ic.mode.letters[0] = row.letter;
    ic.mode.numbers[0] = 2;
    int32_t records[2][20] = {{}, {40, 50, 70}};
    int32_t targets[kAbwpTriples][3] = {};
    ASSERT_EQ(ComputeAbwpTargets(ic, records, 2, targets), row.code);
    if (row.code != kOk) continue;
    for (int i = 0; i < 3; ++i) {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(targets[i][c], row.expected[i]);
    }
  }
}

TEST(AbwpTargetsTest, DualTakesEachSizeFromItsOwnRecord) {
  IcData7State ic{};
  ic.inkNum = 2;
  ic.mode.kind = kIcDual;
  ic.mode.letters[0] = ic.mode.letters[1] = ic.mode.letters[2] = 'n';
  ic.mode.numbers[0] = 3;
  ic.mode.numbers[1] = 1;
  ic.mode.numbers[2] = 2;
  int32_t records[3][20] = {{1, 2}, {3, 4}, {5, 6}};
  int32_t targets[kAbwpTriples][3] = {};
  ASSERT_EQ(ComputeAbwpTargets(ic, records, 3, targets), kOk);
  EXPECT_EQ(targets[1][0], 6);
  EXPECT_EQ(targets[1][1], 2);
  EXPECT_EQ(targets[1][2], 4);
}

TEST(AbwpTargetsTest, RefusedRows) {
  struct Row {
    const char* name;
    std::function<void(IcData7State&)> change;
  } rows[] = {
      {"record 0", [](IcData7State& ic) { ic.mode.numbers[0] = 0; }},
      {"record past the rows", [](IcData7State& ic) { ic.mode.numbers[0] = 3; }},
      {"negative target", [](IcData7State& ic) { ic.mode.numbers[0] = 2; }},
      {"kind 3", [](IcData7State& ic) { ic.mode.kind = kIcNoMode; }},
      {"ten inks", [](IcData7State& ic) { ic.inkNum = 10; }},
      {"no inks", [](IcData7State& ic) { ic.inkNum = 0; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    IcData7State ic{};
    ic.inkNum = 3;
    ic.mode.kind = kIcSingle;
    ic.mode.letters[0] = 'n';
    ic.mode.numbers[0] = 1;
    row.change(ic);
    int32_t records[2][20] = {{1, 2, 3}, {1, -2, 3}};
    int32_t targets[kAbwpTriples][3] = {};
    EXPECT_EQ(ComputeAbwpTargets(ic, records, 2, targets), kBadData);
  }
}

TEST(AbwpDeltaTest, WeightedByMixAndDotWeights) {
  AbwpTargets t{};
  const int32_t a0[3] = {10, 20, 30}, b0[3] = {12, 26, 30}, a1[3] = {0, 0, 100}, b1[3] = {0, 0, 80};
  std::memcpy(t.a[0], a0, sizeof a0);
  std::memcpy(t.b[0], b0, sizeof b0);
  std::memcpy(t.a[1], a1, sizeof a1);
  std::memcpy(t.b[1], b1, sizeof b1);
  const int32_t w[3] = {1, 2, 4}, mix[3] = {100, 100, 100};
  // W(B0) = (1200 + 5200 + 12000) / 700 = 26, W(A0) = (1000 + 4000 + 12000) / 700 = 24.
  EXPECT_EQ(AbwpLevelDelta(0, 0, w, mix, t), 2);
  // W(B1) = 32000 / 700 = 45, W(A1) = 40000 / 700 = 57: (26 + 45) / 2 - (24 + 57) / 2 = 35 - 40.
  EXPECT_EQ(AbwpLevelDelta(0, 1, w, mix, t), -5);
  const int32_t none[3] = {0, 0, 0};
  EXPECT_EQ(AbwpLevelDelta(0, 1, w, none, t), 0);
  const int32_t hundred[3] = {100, 100, 100}, half[3] = {50, 50, 50};
  EXPECT_EQ(AbwpLevelDeltaScaled(0, 0, w, mix, t, hundred), 2);
  // Halved rates halve the numerator only: 9200 / 700 - 8500 / 700 = 13 - 12.
  EXPECT_EQ(AbwpLevelDeltaScaled(0, 0, w, mix, t, half), 1);
}

TEST(AbwpDeltaTest, ProductsPast32BitsStayExact) {
  AbwpTargets t{};
  t.b[0][2] = 2000000;
  const int32_t w[3] = {0, 0, 3000}, mix[3] = {0, 0, 4080};
  // T x L x w = 2.4e13: the weighted target is T itself.
  EXPECT_EQ(AbwpLevelDelta(0, 0, w, mix, t), 2000000);
}

TEST(AbwpLookupTest, LinearBetweenKeysAndBoundedByTheBlock) {
  const AbwpBytes b({0, 1000, 3000}, 2, [](int32_t c, int32_t i) { return c * 5000 + i * 1000 + (i == 2 ? 1000 : 0); });
  struct Row {
    uint16_t value;
    int64_t column;
    uint32_t code;
    uint16_t out;
  } rows[] = {
      {0, 0, kOk, 0},        {500, 0, kOk, 500},    {1000, 0, kOk, 1000}, {2000, 0, kOk, 2000},
      {3000, 0, kOk, 3000},  {2999, 1, kOk, 7999},  {3001, 0, kBadData, 0}, {10, 2, kBadData, 0},
      {10, -1, kBadData, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    uint16_t out = 77;
    EXPECT_EQ(LookupAbwpValue(b.View(), row.value, row.column, &out), row.code);
    EXPECT_EQ(out, row.out);
  }
}

// A separation whose every ink has only large dots rising with the row,
// reference targets 50 and caller targets `cw`, and a block that maps each
// value v of column c to v - 1000 c.
class AbwpLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IcData7State& ic = s->icData;
    ic.inkNum = 8;
    ic.idRow = 1;
    ic.mode.kind = kIcSingle;
    ic.mode.letters[0] = 'n';
    ic.mode.numbers[0] = 1;
    const int32_t defaults[5] = {2, 0, 0, 8, 3};  // step, lowest, lower, upper, nc range
    std::memcpy(ic.defaults, defaults, sizeof defaults);
    for (int32_t k = 0; k < 8; ++k) {
      ic.idRows[0][k] = 50;
      s->cwRecords.records[0][k] = cw;
      for (int32_t r = 0; r < 512; ++r) s->dotTables.tables[k][3 * r + 2] = r * 8;
    }
    const int32_t w[3] = {1, 1, 1};
    std::memcpy(s->dotTables.dotWeights, w, sizeof w);
    for (size_t i = 0; i < kInkCurveValues; ++i) s->record.ink.inkCurves[i] = static_cast<uint16_t>(1000 + i * 15);
  }
  uint32_t Load(const AbwpBytes& b) { return LoadAbwpBlock(*s, b.View()); }

  std::unique_ptr<Mode7Separation> s{new Mode7Separation()};
  int32_t cw = 56;
  const AbwpBytes shifted{{0, 65535}, 5, [](int32_t c, int32_t i) { return i == 0 ? 0 : 65535 - 1000 * c; }};
};

TEST_F(AbwpLoadTest, ALargeDeltaReplacesEveryCurveValueThroughItsColumn) {
  // d = 56 - 50 = 6; column (6 + 0) / 2 = 3.
  ASSERT_EQ(Load(shifted), kOk);
  for (int32_t i : {0, 100, 2047}) {
    SCOPED_TRACE(i);
    const double v = 1000 + i * 15;
    EXPECT_EQ(s->record.ink.inkCurves[i], static_cast<uint16_t>(v * (65535 - 3000) / 65535));
  }
}

TEST_F(AbwpLoadTest, ASmallDeltaLeavesTheCurves) {
  s->cwRecords.records[0][3] = 52;  // ink 3 reads target 3: d = 2
  s->icData.pairFirst[3] = s->icData.pairSecond[3] = 3;
  ASSERT_EQ(Load(shifted), kOk);
  EXPECT_EQ(s->record.ink.inkCurves[3], 1000 + 3 * 15);
  EXPECT_NE(s->record.ink.inkCurves[2], 1000 + 2 * 15);
}

TEST_F(AbwpLoadTest, TheTopCurveValuesReadTheLastRowOnly) {
  // Slot 1's first row follows slot 0's last in memory; it must not count.
  s->dotTables.tables[1][2] = 1 << 20;
  s->record.ink.inkCurves[0] = 65500;
  ASSERT_EQ(Load(shifted), kOk);
  EXPECT_EQ(s->record.ink.inkCurves[0], static_cast<uint16_t>(65500.0 * (65535 - 3000) / 65535));
}

// Id rows 1..3 exist whatever id_row says: the text gave one, and record 2
// is a row of zeros, so the reference target is 0 and the caller's 56 is
// far from it: d = 56, limited to 8, column 4.
TEST_F(AbwpLoadTest, AnIdRowTheTextDidNotGiveIsZero) {
  s->icData.mode.numbers[0] = 2;
  for (int32_t k = 0; k < 8; ++k) s->cwRecords.records[1][k] = cw;
  ASSERT_EQ(Load(shifted), kOk);
  EXPECT_EQ(s->record.ink.inkCurves[0], static_cast<uint16_t>(1000.0 * (65535 - 4000) / 65535));
}

// |d| equal to the range replaces the value: the test is |d| >= range.
TEST_F(AbwpLoadTest, ADeltaOfExactlyTheRangeReplaces) {
  s->icData.defaults[4] = 6;  // d = 56 - 50 = 6
  ASSERT_EQ(Load(shifted), kOk);
  EXPECT_EQ(s->record.ink.inkCurves[0], static_cast<uint16_t>(1000.0 * (65535 - 3000) / 65535));
  SetUp();
  s->icData.defaults[4] = 7;
  ASSERT_EQ(Load(shifted), kOk);
  EXPECT_EQ(s->record.ink.inkCurves[0], 1000);
}

TEST_F(AbwpLoadTest, RefusedSetUps) {
  struct Row {
    const char* name;
    std::function<void(Mode7Separation&)> change;
    AbwpBytes block;
  } rows[] = {
      {"six inks", [](Mode7Separation& m) { m.icData.inkNum = 6; }, shifted},
      {"id record 4", [](Mode7Separation& m) { m.icData.mode.numbers[0] = 4; }, shifted},
      {"id record 0", [](Mode7Separation& m) { m.icData.mode.numbers[0] = 0; }, shifted},
      {"pair 9", [](Mode7Separation& m) { m.icData.pairSecond[4] = 9; }, shifted},
      {"negative pair", [](Mode7Separation& m) { m.icData.pairFirst[4] = -1; }, shifted},
      {"step 0", [](Mode7Separation& m) { m.icData.defaults[0] = 0; }, shifted},
      {"kind 3", [](Mode7Separation& m) { m.icData.mode.kind = 3; }, shifted},
      {"one key", nullptr, AbwpBytes({0}, 5, [](int32_t, int32_t) { return 0; })},
      {"keys not rising", nullptr, AbwpBytes({0, 0, 65535}, 5, [](int32_t, int32_t) { return 0; })},
      {"column 3 of 3", nullptr, AbwpBytes({0, 65535}, 3, [](int32_t, int32_t) { return 0; })},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    if (row.change) row.change(*s);
    EXPECT_EQ(Load(row.block), kBadData);
  }
}

TEST_F(AbwpLoadTest, AValuePastTheLastKeyFailsAndBecomesZero) {
  const AbwpBytes shortKeys({0, 2000}, 5, [](int32_t, int32_t i) { return i * 2000; });
  EXPECT_EQ(Load(shortKeys), kBadData);
  EXPECT_EQ(s->record.ink.inkCurves[0], 1000);  // changed before the failure: stays
  EXPECT_EQ(s->record.ink.inkCurves[67], 0);    // 1000 + 67 x 15 = 2005 is past the last key
  EXPECT_EQ(s->record.ink.inkCurves[68], 1000 + 68 * 15);
}

}  // namespace
}  // namespace dithra
