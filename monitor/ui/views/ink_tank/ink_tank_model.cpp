/*
 * Turns a model's ink count and a status record's raw bytes and masks into plain values that the
 * ink tank view sends to its meters. Nothing here touches a window or keeps state, apart from two
 * condition tables built once and then only read. Slot counts pass through ClampInkSlots before
 * they bound a loop, so a count from outside cannot run past the nine-element arrays.
 */
#include "monitor/ui/views/ink_tank/ink_tank_model.h"

#include <algorithm>

namespace pellark {

int ClampInkSlots(int inkColourNum) { return std::clamp(inkColourNum, 0, kInkMeters); }

std::vector<SlotCell> SpreadSlots(int left, int right, int slots) {
  std::vector<SlotCell> cells;
  const int n = ClampInkSlots(slots);
  // The 64-bit width keeps width * k from overflowing, and a reversed range becomes 0, giving
  // empty cells. From 10 to 370 with 7 slots, cell 1 runs from 10 + 360 / 7 = 61 to 10 + 720 / 7 =
  // 112.
  const int64_t width = std::max(right - left, 0);
  for (int k = 0; k < n; ++k) {
    cells.push_back({left + static_cast<int>(width * k / n), left + static_cast<int>(width * (k + 1) / n)});
  }
  return cells;
}

namespace {

// The shift needs a 64-bit one: tank 8 with bit 3 is bit 35.
uint64_t TankBit(int tank, int bit) { return uint64_t{1} << (4 * tank + bit); }

std::vector<InkConditionRow> MakeErrorTable() {
  struct Kind {
    int bit;
    int32_t kind;
    int useData;
    int32_t parameter2;
    int32_t parameter3;
  };
  // The order here is the send order. A tank with bits 0 and 1 both set gets kind 32 first and
  // kind 31 after it.
  const Kind order[] = {{1, 32, 1, 1, 1}, {2, 32, 1, 1, 1}, {0, 31, 0, 0, 1}, {3, 32, 1, 0, 1}};
  std::vector<InkConditionRow> rows;
  for (const Kind& k : order) {
    for (int tank = 0; tank < kInkMeters; ++tank) {
      rows.push_back({TankBit(tank, k.bit), kInkMeterFirstId + tank, k.kind, k.useData, k.parameter2, k.parameter3});
    }
  }
  return rows;
}

std::vector<InkConditionRow> MakeWarningTable() {
  std::vector<InkConditionRow> rows;
  for (int tank = 0; tank < kInkMeters; ++tank) {
    rows.push_back({TankBit(tank, 0), kInkMeterFirstId + tank, kMeterKindLow, 1, 1, 0});
  }
  return rows;
}

}  // namespace

const std::vector<InkConditionRow>& InkErrorTable() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<InkConditionRow> table = MakeErrorTable();
  return table;
}

const std::vector<InkConditionRow>& InkWarningTable() {
  static const std::vector<InkConditionRow> table = MakeWarningTable();
  return table;
}

std::vector<InkConditionRow> MatchingConditions(uint64_t mask, const std::vector<InkConditionRow>& table) {
  std::vector<InkConditionRow> rows;
  if (mask == 0) return rows;
  for (const InkConditionRow& row : table) {
    if (row.mask & mask) rows.push_back(row);
  }
  return rows;
}

InkLevels LevelsOf(const uint8_t remain[kInkMeters], int slots) {
  InkLevels levels;
  for (int i = 0; i < ClampInkSlots(slots); ++i) {
    const uint8_t r = remain[i];
    levels.sendLevel[i] = true;
    if (r == 0xFF || r == 0xFE) {
      levels.level[i] = 100;
      levels.sendLevel[i] = false;
    } else if (r == 0xFD) {
      levels.level[i] = 0;
      levels.sendLevel[i] = false;
    } else {
      levels.level[i] = std::min<int32_t>(r, 100);
    }
  }
  return levels;
}

bool LogoError(uint32_t value24) { return value24 != 0xFFFFFFFFu && (value24 & 0x01FF01FFu) != 0; }

// The first 0 or -1 in slot order decides: {50, 0, 20} gives kEmpty with tank 1, while {50, -1, 0}
// gives kNone and never reaches the 0. A null array gives the default, kFull.
ChipSummary SummariseChips(const int32_t* values, int slots) {
  ChipSummary summary;
  if (!values) return summary;
  for (int i = 0; i < ClampInkSlots(slots); ++i) {
    const int32_t v = values[i];
    if (v == 0) {
      summary.kind = ChipSummaryKind::kEmpty;
      summary.firstEmpty = i;
      return summary;
    }
    if (v == -1) {
      summary.kind = ChipSummaryKind::kNone;
      return summary;
    }
    if (v >= 1 && v <= 99) {
      summary.kind = ChipSummaryKind::kLow;
      summary.lowest = std::min(summary.lowest, v);
    }
  }
  return summary;
}

}  // namespace pellark
