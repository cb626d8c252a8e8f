// The ink tank view's rules: the condition tables and their order, the
// levels, the logo check and the chip summary.
#include <gtest/gtest.h>

#include <vector>

#include "monitor/ui/views/ink_tank/ink_tank_model.h"

namespace pellark {
namespace {

// The model's slots share the row evenly, each cell starting where the
// one before it ends; a model never gets more cells than there are meters,
// and the meters beyond its slots stay hidden.
TEST(InkTankModelTest, TheModelsSlotsShareTheRow) {
  struct Row {
    int slots;
    std::vector<int> edges;  // cell k runs from edges[k] to edges[k + 1]
  } rows[] = {
      {8, {10, 55, 100, 145, 190, 235, 280, 325, 370}},
      {7, {10, 61, 112, 164, 215, 267, 318, 370}},
      {4, {10, 100, 190, 280, 370}},
      {12, {10, 50, 90, 130, 170, 210, 250, 290, 330, 370}},  // nine meters at most
      {0, {}},
      {-3, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.slots);
    const std::vector<SlotCell> cells = SpreadSlots(10, 370, row.slots);
    ASSERT_EQ(cells.size(), row.edges.empty() ? 0u : row.edges.size() - 1);
    for (size_t k = 0; k < cells.size(); ++k) {
      EXPECT_EQ(cells[k].left, row.edges[k]) << k;
      EXPECT_EQ(cells[k].right, row.edges[k + 1]) << k;
    }
  }
  EXPECT_TRUE(SpreadSlots(50, 10, 4).size() == 4 && SpreadSlots(50, 10, 4)[3].right == 50);  // no room: empty cells
  const struct {
    int slot, slots;
    bool shown;
  } shown[] = {{7, 8, true}, {8, 8, false}, {0, 0, false}, {8, 12, true}, {9, 12, false}, {-1, 8, false}};
  for (const auto& s : shown) EXPECT_EQ(SlotShown(s.slot, s.slots), s.shown) << s.slot << " of " << s.slots;
}

TEST(InkTankModelTest, ConditionTablesInSendOrder) {
  const auto& errors = InkErrorTable();
  ASSERT_EQ(errors.size(), 36u);
  // Bit 4i+1 of all tanks, then 4i+2, then 4i, then 4i+3.
  EXPECT_EQ(errors[0].mask, uint64_t{1} << 1);
  EXPECT_EQ(errors[8].mask, uint64_t{1} << 33);
  EXPECT_EQ(errors[9].mask, uint64_t{1} << 2);
  EXPECT_EQ(errors[18].mask, uint64_t{1} << 0);
  EXPECT_EQ(errors[18].kind, kMeterKindOut);
  EXPECT_EQ(errors[18].useData, 0);
  EXPECT_EQ(errors[35].mask, uint64_t{1} << 35);
  EXPECT_EQ(errors[35].meterId, 398);
  EXPECT_EQ(errors[35].parameter2, 0);
  const auto& warnings = InkWarningTable();
  ASSERT_EQ(warnings.size(), 9u);
  EXPECT_EQ(warnings[4].mask, uint64_t{1} << 16);
  EXPECT_EQ(warnings[4].kind, kMeterKindLow);
  EXPECT_EQ(warnings[4].parameter2, 1);
  EXPECT_EQ(warnings[4].parameter3, 0);
}

// Every row of both tables: what each tank's meter receives for each bit.
TEST(InkTankModelTest, EveryConditionRow) {
  struct Block {
    const char* name;
    int bit;  // of the tank's four
    int32_t kind;
    int useData;
    int32_t parameter2, parameter3;
  } blocks[] = {
      {"0xFE: hatched with the ink-out badge", 1, kMeterKindHatched, 1, 1, 1},
      {"0xFF: hatched, keeping its ink-out badge", 2, kMeterKindHatched, 1, 1, 1},
      {"remaining 0: empty with the ink-out badge, no data", 0, kMeterKindOut, 0, 0, 1},
      {"0xFD: hatched without a badge", 3, kMeterKindHatched, 1, 0, 1},
  };
  const auto& errors = InkErrorTable();
  ASSERT_EQ(errors.size(), 36u);
  for (int b = 0; b < 4; ++b) {
    for (int tank = 0; tank < kInkMeters; ++tank) {
      SCOPED_TRACE(testing::Message() << blocks[b].name << ", tank " << tank);
      const InkConditionRow& row = errors[static_cast<size_t>(9 * b + tank)];
      EXPECT_EQ(row.mask, uint64_t{1} << (4 * tank + blocks[b].bit));
      EXPECT_EQ(row.meterId, 390 + tank);
      EXPECT_EQ(row.kind, blocks[b].kind);
      EXPECT_EQ(row.useData, blocks[b].useData);
      EXPECT_EQ(row.parameter2, blocks[b].parameter2);
      EXPECT_EQ(row.parameter3, blocks[b].parameter3);
    }
  }
  const auto& warnings = InkWarningTable();
  ASSERT_EQ(warnings.size(), 9u);
  for (int tank = 0; tank < kInkMeters; ++tank) {
    SCOPED_TRACE(testing::Message() << "low ink, tank " << tank);
    const InkConditionRow& row = warnings[static_cast<size_t>(tank)];
    EXPECT_EQ(row.mask, uint64_t{1} << (4 * tank));
    EXPECT_EQ(row.meterId, 390 + tank);
    EXPECT_EQ(row.kind, kMeterKindLow);
    EXPECT_EQ(row.useData, 1);
    EXPECT_EQ(row.parameter2, 1);
    EXPECT_EQ(row.parameter3, 0);
  }
}

TEST(InkTankModelTest, WarningThenErrorOfOneTank) {
  // Tank 2 low (warning bit 8) and reported 0xFE (error bit 9) and empty (bit 8).
  const auto warned = MatchingConditions(uint64_t{1} << 8, InkWarningTable());
  const auto failed = MatchingConditions((uint64_t{1} << 9) | (uint64_t{1} << 8), InkErrorTable());
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_EQ(warned[0].meterId, 392);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].kind, kMeterKindHatched);  // the 0xFE row comes before the remaining-0 row
  EXPECT_EQ(failed[1].kind, kMeterKindOut);
  EXPECT_TRUE(MatchingConditions(0, InkErrorTable()).empty());
  EXPECT_TRUE(MatchingConditions(uint64_t{1} << 40, InkErrorTable()).empty());  // beyond nine tanks
}

TEST(InkTankModelTest, LevelsAndTheSlotsTheyCover) {
  const uint8_t remain[kInkMeters] = {0xFF, 0xFE, 0xFD, 150, 42, 0, 7, 8, 9};
  const InkLevels levels = LevelsOf(remain, 6);
  const int32_t expected[] = {100, 100, 0, 100, 42, 0, 0, 0, 0};
  const bool sent[] = {false, false, false, true, true, true, false, false, false};
  for (int i = 0; i < kInkMeters; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(levels.level[i], expected[i]);
    EXPECT_EQ(levels.sendLevel[i], sent[i]);
  }
  EXPECT_EQ(ClampInkSlots(12), 9);  // a model's count never reaches past the nine meters
  EXPECT_EQ(ClampInkSlots(-1), 0);
  EXPECT_FALSE(LevelsOf(remain, 40).sendLevel[0]);
}

TEST(InkTankModelTest, LogoAndChipSummary) {
  EXPECT_FALSE(LogoError(0xFFFFFFFFu));
  EXPECT_FALSE(LogoError(0));
  EXPECT_TRUE(LogoError(1u << 8));
  EXPECT_TRUE(LogoError(1u << 24));
  EXPECT_FALSE(LogoError(1u << 9));  // not a tank bit
  struct Row {
    const char* name;
    std::vector<int32_t> values;
    ChipSummaryKind kind;
    int32_t lowest;
    int firstEmpty;
  } rows[] = {
      {"all full", {100, 120, 100}, ChipSummaryKind::kFull, 100, -1},
      {"the scan stops at a 0", {50, 0, 20}, ChipSummaryKind::kEmpty, 50, 1},
      {"lowest of the low", {50, 30, 99}, ChipSummaryKind::kLow, 30, -1},
      {"a tank without a value", {50, -1, 0}, ChipSummaryKind::kNone, 50, -1},
      {"a tank at 99 is low", {100, 99, 100}, ChipSummaryKind::kLow, 99, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChipSummary s = SummariseChips(row.values.data(), static_cast<int>(row.values.size()));
    EXPECT_EQ(s.kind, row.kind);
    if (s.kind == ChipSummaryKind::kLow) {
      EXPECT_EQ(s.lowest, row.lowest);
    }
    EXPECT_EQ(s.firstEmpty, row.firstEmpty);
  }
  EXPECT_EQ(SummariseChips(nullptr, 4).kind, ChipSummaryKind::kFull);
}

}  // namespace
}  // namespace pellark
