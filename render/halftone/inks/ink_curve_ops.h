// Operations on a read ink curve set: the one-bit fold, the remap onto an
// ink set, and the look-up of an ink's slot and group.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/ink_curve_set.h"

namespace dithra {

// Ink codes 0..13 stay; every other value becomes kEveryOtherInk.
int32_t CapInkCode(uint32_t code);

// With one-bit output each group keeps a single dot size: a group of three
// keeps its third (largest) column as its only one. 1 ok; 0 when a group has
// a dot count other than 1 or 3. Other output depths: 1, nothing changed.
uint32_t FoldSmallDotCurves(InkCurveSet* set, uint32_t outBits);

// Gives every ink of `inkSet` (0..11) a slot: the codes no slot names go to
// the one slot that serves every ink, the first in place and the others as
// copies of it. 1 ok (also when no such slot exists); 0 for an ink set
// outside 0..11, more than one such slot, or more than 17 slots.
uint32_t RemapInkCurves(InkCurveSet* set, int32_t inkSet);

// The first slot in use whose code is `code` or kEveryOtherInk; null when none.
// Only slots below slotCount are searched, so an unused slot (code 0 when
// zero-filled) never stands in for a missing black.
InkSlot* FindInkSlot(InkCurveSet* set, int32_t code);
// The group of FindInkSlot's slot; null when there is none or its group is
// not one in use.
DotSplitGroup* FindInkGroup(InkCurveSet* set, int32_t code);

}  // namespace dithra
