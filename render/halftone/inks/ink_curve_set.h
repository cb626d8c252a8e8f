// Per-ink curves of a separation: for each ink a tone table that places an
// ink value on its group's 256-level scale, and per group of inks a split
// table giving the amount of each dot size at every level of that scale.
// Filled from an ink curve block, corrected by the calibration, read by the
// first engine when it builds its dot tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

constexpr int32_t kInkSlotCount = 17;
constexpr int32_t kDotSplitGroupCount = 16;
constexpr int32_t kMaxDotSizes = 8;
constexpr int32_t kCurveLevels = 256;
// The code of a slot that stands for every ink no other slot names.
constexpr uint32_t kAnyInkCode = 254;

struct InkSlot {
  uint32_t code;   // ink code 0..13, or kAnyInkCode
  int32_t group;   // index of its DotSplitGroup
  uint32_t tone[kCurveLevels];  // ink value -> level in 8.8 fixed point; identity v * 256
};

struct DotSplitGroup {
  uint32_t maxValue;  // the largest split value, e.g. 4080
  int32_t dotCount;   // dot sizes in use, 1..8
  uint32_t split[kCurveLevels][kMaxDotSizes];  // amount of dot size d at a level
  uint32_t dotLevels[kMaxDotSizes];            // nominal level of each dot size
};

struct InkCurveSet {
  int32_t groupCount;  // groups in use
  int32_t slotCount;   // slots in use
  uint32_t levelMode;  // sectioned blocks only: how dot sizes are placed
  InkSlot slots[kInkSlotCount];
  DotSplitGroup groups[kDotSplitGroupCount];
};

static_assert(offsetof(InkSlot, code) == 0 && offsetof(InkSlot, group) == 4 && offsetof(InkSlot, tone) == 8,
              "InkSlot");
static_assert(sizeof(InkSlot) == 1032, "InkSlot");
static_assert(offsetof(DotSplitGroup, maxValue) == 0 && offsetof(DotSplitGroup, dotCount) == 4 &&
                  offsetof(DotSplitGroup, split) == 8 && offsetof(DotSplitGroup, dotLevels) == 8200,
              "DotSplitGroup");
static_assert(sizeof(DotSplitGroup) == 8232, "DotSplitGroup");
static_assert(offsetof(InkCurveSet, groupCount) == 0 && offsetof(InkCurveSet, slotCount) == 4 &&
                  offsetof(InkCurveSet, levelMode) == 8 && offsetof(InkCurveSet, slots) == 12 &&
                  offsetof(InkCurveSet, groups) == 17556,
              "InkCurveSet");
static_assert(sizeof(InkCurveSet) == 149268, "InkCurveSet");

}  // namespace dithra
