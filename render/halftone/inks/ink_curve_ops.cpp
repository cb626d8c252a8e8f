/*
 * Adapts a filled curve set in place to the output depth and ink set, and finds the curves of an
 * ink. A slot ties an ink code to a group by index, and slots may share a group, so folding one
 * group changes every ink that points to it. Remapping adds slots but no groups. Lookups go from
 * code to slot to group and take the first slot that fits.
 */
#include "render/halftone/inks/ink_curve_ops.h"

#include "render/halftone/inks/split_values.h"
#include "render/halftone/support/ink_tables.h"

namespace dithra {
namespace {

// The inks each ink set needs curves for are the ink set's own, except that
// set 11 asks only for the four inks of set 1.
const InkSetRow& RemapRow(int32_t inkSet) { return kInkSetTable[inkSet == 11 ? 1 : inkSet]; }

// Limits the stored count to the array, so the slot loops stay in bounds whatever the count says.
int32_t SlotsInUse(const InkCurveSet& set) {
  return set.slotCount < 0 ? 0 : (set.slotCount > kInkSlotCount ? kInkSlotCount : set.slotCount);
}

bool HasCode(const InkCurveSet& set, uint32_t code) {
  for (int32_t s = 0; s < SlotsInUse(set); ++s) {
    if (set.slots[s].code == code) return true;
  }
  return false;
}

}  // namespace

int32_t CapInkCode(uint32_t code) { return code <= 13 ? static_cast<int32_t>(code) : static_cast<int32_t>(kEveryOtherInk); }

uint32_t FoldSmallDotCurves(InkCurveSet* set, uint32_t outBits) {
  if (!set || outBits != 1 || set->groupCount <= 0) return 1;
  const int32_t groups = set->groupCount > kDotSplitGroupCount ? kDotSplitGroupCount : set->groupCount;
  for (int32_t g = 0; g < groups; ++g) {
    DotSplitGroup& group = set->groups[g];
    // A group already folded is skipped, so a second call changes nothing.
    if (group.dotCount == 1) continue;
    if (group.dotCount != 3) return 0;
    for (uint32_t level = 0; level < kToneLevels; ++level) {
      // The third dot's share moves to the first place and the others are cleared: 10, 20, 30
      // becomes 30, 0, 0.
      group.split[level][0] = group.split[level][2];
      group.split[level][1] = 0;
      group.split[level][2] = 0;
    }
    group.dotLevels[0] = group.dotLevels[2];
    group.dotLevels[1] = 0;
    group.dotLevels[2] = 0;
    group.dotCount = 1;
  }
  return 1;
}

uint32_t RemapInkCurves(InkCurveSet* set, int32_t inkSet) {
  if (!set || inkSet < 0 || inkSet > 11) return 0;
  int32_t anySlot = -1;
  int32_t anyCount = 0;
  for (int32_t s = 0; s < SlotsInUse(*set); ++s) {
    if (set->slots[s].code == kEveryOtherInk) {
      if (anyCount++ == 0) anySlot = s;
    }
  }
  if (anyCount == 0) return 1;
  if (anyCount > 1) return 0;

  const InkSetRow& row = RemapRow(inkSet);
  bool anyTaken = false;
  for (uint32_t i = 0; i < row.count; ++i) {
    const uint32_t code = row.codes[i];
    if (HasCode(*set, code)) continue;
    if (!anyTaken) {
      // The first ink without a slot takes over the catch-all slot; later ones copy it and so
      // share its group.
      set->slots[anySlot].code = code;
      anyTaken = true;
      continue;
    }
    if (set->slotCount >= kInkSlotCount) return 0;
    InkSlot& copy = set->slots[set->slotCount];
    copy = set->slots[anySlot];
    copy.code = code;
    ++set->slotCount;
  }
  return 1;
}

InkSlot* FindInkSlot(InkCurveSet* set, int32_t code) {
  if (!set) return nullptr;
  for (int32_t s = 0; s < SlotsInUse(*set); ++s) {
    const uint32_t slotCode = set->slots[s].code;
    if (slotCode == static_cast<uint32_t>(code) || slotCode == kEveryOtherInk) return &set->slots[s];
  }
  return nullptr;
}

DotSplitGroup* FindInkGroup(InkCurveSet* set, int32_t code) {
  const InkSlot* slot = FindInkSlot(set, code);
  // The index must lie below both the stated group count and the array size.
  if (!slot || slot->group < 0 || slot->group >= set->groupCount || slot->group >= kDotSplitGroupCount) return nullptr;
  return &set->groups[slot->group];
}

}  // namespace dithra
