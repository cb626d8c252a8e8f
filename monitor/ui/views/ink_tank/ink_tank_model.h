// The ink tank view's rules without a window: which meters a model shows
// and where, the tank levels and which meters get a level message, the warning and error condition tables and
// the meter messages they give for a status's masks, the cartridge logo
// check and the chip-remaining summary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "monitor/resources/resource_ids.h"

namespace pellark {

constexpr int kInkMeters = 9;
constexpr int kInkMeterFirstId = IDC_INK_METER_FIRST;
constexpr int kInkLabelFirstId = IDC_INK_LABEL_FIRST;

// Meter kinds the view sends (the meter's own numbering).
constexpr int32_t kMeterKindBackground = 26;
constexpr int32_t kMeterKindBind = 28;
constexpr int32_t kMeterKindLevel = 29;
constexpr int32_t kMeterKindLow = 30;
constexpr int32_t kMeterKindOut = 31;
constexpr int32_t kMeterKindHatched = 32;

// The ink slots a model names, never more than there are meters.
int ClampInkSlots(int inkColourNum);

// The meters and labels of the model's slots show; the others (a ninth
// meter on an eight-ink model) stay hidden.
inline bool SlotShown(int slot, int slots) { return slot >= 0 && slot < ClampInkSlots(slots); }

// The row of meters the model's slots share evenly between `left` and
// `right` (pixels): slot k's cell runs from left + (right - left) * k /
// slots up to where slot k + 1's begins, so that fewer inks get wider
// labels. None for no slots.
struct SlotCell {
  int left;
  int right;
};
std::vector<SlotCell> SpreadSlots(int left, int right, int slots);

// One condition row: the mask bit of one tank and what its meter receives.
struct InkConditionRow {
  uint64_t mask;
  int meterId;
  int32_t kind;
  int useData;
  int32_t parameter2;
  int32_t parameter3;
};

// The error table (36 rows: bit 4i+1, then 4i+2, then 4i, then 4i+3 of all
// nine tanks) and the warning table (9 rows, bit 4i), each in send order.
const std::vector<InkConditionRow>& InkErrorTable();
const std::vector<InkConditionRow>& InkWarningTable();

// The rows of `table` that share a bit with `mask`, in table order.
std::vector<InkConditionRow> MatchingConditions(uint64_t mask, const std::vector<InkConditionRow>& table);

struct InkLevels {
  int32_t level[kInkMeters] = {};
  bool sendLevel[kInkMeters] = {};  // false for 0xFD, 0xFE, 0xFF and slots beyond the model's
};

// Levels of the model's slots: 0xFF and 0xFE full without a level message,
// 0xFD empty without one, anything else the remaining value up to 100.
InkLevels LevelsOf(const uint8_t remain[kInkMeters], int slots);

// A cartridge logo flag word naming any tank (bits 0..8 or 16..24), unless
// it is 0xFFFFFFFF (not reported).
bool LogoError(uint32_t value24);

enum class ChipSummaryKind { kFull, kLow, kNone, kEmpty };
struct ChipSummary {
  ChipSummaryKind kind = ChipSummaryKind::kFull;
  int32_t lowest = 100;   // for kLow
  int firstEmpty = -1;    // for kEmpty: the tank index
};

// Scans the per-tank chip values in slot order: 0 ends with empty, -1 with
// none, 1..99 makes it low (lowest kept), 100 and above change nothing.
ChipSummary SummariseChips(const int32_t* values, int slots);

}  // namespace pellark
