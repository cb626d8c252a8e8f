// Per-ink tone tables and per-group dot-split tables: how an ink value of the
// colour table becomes amounts of up to eight dot sizes. Read from the ink
// curve block, corrected by the calibration, copied by the first engine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

constexpr int32_t kInkSlotCount = 17;
constexpr int32_t kDotSplitGroupCount = 16;
constexpr int32_t kDotSizeCount = 8;
constexpr uint32_t kEveryOtherInk = 254;  // a slot code: every ink no other slot names

struct InkSlot {
  uint32_t code;       // ink code 0..13, or kEveryOtherInk
  int32_t group;       // index of its DotSplitGroup
  uint32_t tone[256];  // ink value -> position on the group's level scale, 8.8 fixed point
};

struct DotSplitGroup {
  uint32_t maxValue;                   // the largest split value, e.g. 4080
  int32_t dotCount;                    // dot sizes in use, 1..8
  uint32_t split[256][kDotSizeCount];  // split[level][d]: amount of dot size d at that level
  uint32_t dotLevels[kDotSizeCount];   // nominal level of each dot size
};

struct InkCurveSet {
  int32_t groupCount;  // at most 16
  int32_t slotCount;   // at most 17
  uint32_t levelMode;  // the newest block form's dot-level placement switch
  InkSlot slots[kInkSlotCount];
  DotSplitGroup groups[kDotSplitGroupCount];
};

static_assert(sizeof(InkSlot) == 1032, "InkSlot");
static_assert(offsetof(DotSplitGroup, split) == 8, "DotSplitGroup");
static_assert(offsetof(DotSplitGroup, dotLevels) == 8200, "DotSplitGroup");
static_assert(sizeof(DotSplitGroup) == 8232, "DotSplitGroup");
static_assert(offsetof(InkCurveSet, slots) == 12, "InkCurveSet");
static_assert(offsetof(InkCurveSet, groups) == 12 + 17 * 1032, "InkCurveSet");
static_assert(sizeof(InkCurveSet) == 12 + 17 * 1032 + 16 * 8232, "InkCurveSet");

}  // namespace dithra
