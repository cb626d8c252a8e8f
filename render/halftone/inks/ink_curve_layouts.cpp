// The headerless table and block versions 0 to 4. Every count is checked
// before it sizes a read, and every read is bounded by the block.
#include "render/halftone/inks/ink_curve_layouts.h"

#include "render/halftone/inks/ink_curve_ops.h"
#include "render/halftone/inks/split_values.h"

namespace dithra {
namespace {

constexpr uint64_t kValuesAt = 32;  // values of the versions 0, 2 and 3

// The upper bound also limits every loop that indexes dotLevels by dot, so a count must pass here
// before it is used.
bool ValidDotCount(uint32_t dots) { return dots >= 1 && dots <= kDotSizeCount; }
bool ValidEntries(uint32_t entries) { return entries == 256 || entries == 512; }

// The whole set is one group behind one slot that serves every ink.
void UseSingleGroup(InkCurveSet& set, uint32_t dotCount, uint32_t maxValue) {
  // Sets the counts, the one slot and the group's header values only; the curves and dot levels
  // are left to the caller. FindInkSlot accepts this code for any ink asked for.
  set.slotCount = 1;
  set.groupCount = 1;
  set.slots[0].code = kEveryOtherInk;
  set.slots[0].group = 0;
  set.groups[0].dotCount = static_cast<int32_t>(dotCount);
  set.groups[0].maxValue = maxValue;
}

// maxValue from the shift and the range mode of versions 3 and 4.
bool RangeMaximum(uint32_t shift, uint32_t rangeMode, uint32_t& maxValue) {
  // At shift 23 the larger scale, 256 << 23, is 2^31 and fits. At 24 it would wrap to 0, and the
  // subtraction below would then give the largest 32-bit value.
  if (shift >= 24) return false;  // the scale must stay inside 32 bits
  if (rangeMode == 0) {
    // Mode 0 scales the byte maximum, while mode 1 takes the top of the widened range: shift 8
    // gives 65280 here and 65535 there. At shift 0 both give 255.
    maxValue = 255u << shift;
  } else if (rangeMode == 1) {
    maxValue = (256u << shift) - 1;
  } else {
    return false;
  }
  return true;
}

// Level-major values at `at`, then 4 bytes, then dotCount u16 dot levels.
bool ReadLevelMajorWithLevels(DotSplitGroup& group, const BlockFields& block, uint64_t at, const SplitLayout& layout) {
  // FillSplit gets a bare pointer and no block size, so the whole table has to be checked before
  // it is called.
  if (!block.Has(at, layout.TotalBytes())) return false;
  FillSplit(group, block.At(at), layout);
  // The 4 bytes between the values and the levels are skipped unread.
  const uint64_t levelsAt = at + layout.TotalBytes() + 4;
  for (uint32_t d = 0; d < layout.dotCount; ++d) {
    uint32_t level = 0;
    // A block that ends inside the levels fails here, after the curves have been filled, so on
    // false the set holds partial data.
    if (!block.U16(levelsAt + 2 * d, level)) return false;
    group.dotLevels[d] = level;
  }
  return true;
}

}  // namespace

bool ReadHeaderlessCurves(InkCurveSet& set, const BlockFields& block) {
  // With no header to read, the shape is fixed: 256 entries, three dots, one byte a value. Dot
  // levels are not part of this form and are not written.
  const SplitLayout layout{256, 3, 1, true};
  if (!block.Has(0, layout.TotalBytes())) return false;
  UseSingleGroup(set, 3, 255);
  FillSplit(set.groups[0], block.At(0), layout);
  return true;
}

bool ReadCurvesV0(InkCurveSet& set, const BlockFields& block) {
  uint32_t dots = 0, entries = 0;
  if (!block.U16(16, dots) || !block.U16(18, entries)) return false;
  if (!ValidDotCount(dots) || !ValidEntries(entries)) return false;
  UseSingleGroup(set, dots, 255);
  return ReadLevelMajorWithLevels(set.groups[0], block, kValuesAt, SplitLayout{entries, dots, 1, true});
}

// Two tables lie back to back, the colours' first and the black ink's after it, each with its own
// dot count and value width but with a common number of entries.
bool ReadCurvesV2(InkCurveSet& set, const BlockFields& block) {
  uint32_t colourDots = 0, blackDots = 0, entries = 0, colourBytes = 0, blackBytes = 0;
  if (!block.U8(16, colourDots) || !block.U8(17, blackDots) || !block.U16(18, entries) ||
      !block.U8(20, colourBytes) || !block.U8(21, blackBytes)) {
    return false;
  }
  if (!ValidDotCount(colourDots) || !ValidDotCount(blackDots) || blackDots > colourDots) return false;
  if (!ValidEntries(entries)) return false;
  if ((colourBytes != 1 && colourBytes != 2) || (blackBytes != 1 && blackBytes != 2)) return false;

  // Group 1 serves the colours, group 0 the black ink (code 0).
  set.slotCount = 2;
  set.groupCount = 2;
  // The slot for code 0 must stand before the one for every other ink. FindInkSlot returns the
  // first slot that fits, so in reverse order black would get the colour curves.
  set.slots[0].code = 0;
  set.slots[0].group = 0;
  set.slots[1].code = kEveryOtherInk;
  set.slots[1].group = 1;

  const SplitLayout colour{entries, colourDots, colourBytes, true};
  const SplitLayout black{entries, blackDots, blackBytes, true};
  // The black table has no offset of its own; its place follows from the size of the colour table,
  // so a wrong colour count would shift it.
  const uint64_t blackAt = kValuesAt + colour.TotalBytes();
  // Both tables are checked before either is filled.
  if (!block.Has(kValuesAt, colour.TotalBytes()) || !block.Has(blackAt, black.TotalBytes())) return false;
  DotSplitGroup& colourGroup = set.groups[1];
  DotSplitGroup& blackGroup = set.groups[0];
  colourGroup.dotCount = static_cast<int32_t>(colourDots);
  colourGroup.maxValue = colourBytes == 1 ? 255u : 65535u;
  blackGroup.dotCount = static_cast<int32_t>(blackDots);
  blackGroup.maxValue = blackBytes == 1 ? 255u : 65535u;
  FillSplit(colourGroup, block.At(kValuesAt), colour);
  FillSplit(blackGroup, block.At(blackAt), black);
  return true;
}

bool ReadCurvesV3(InkCurveSet& set, const BlockFields& block) {
  uint32_t dots = 0, entries = 0, bits = 0, shift = 0, rangeMode = 0, maxValue = 0;
  if (!block.U16(16, dots) || !block.U16(18, entries) || !block.U16(20, bits) || !block.U16(22, shift) ||
      !block.U16(24, rangeMode)) {
    return false;
  }
  // The division drops the remainder, so 8 to 15 bits count as one byte and 16 to 23 as two.
  // Version 4 takes exactly 8 or 16.
  const uint32_t bytes = bits / 8;
  if (!ValidDotCount(dots) || !ValidEntries(entries) || (bytes != 1 && bytes != 2)) return false;
  if (!RangeMaximum(shift, rangeMode, maxValue)) return false;
  UseSingleGroup(set, dots, maxValue);
  return ReadLevelMajorWithLevels(set.groups[0], block, kValuesAt, SplitLayout{entries, dots, bytes, true});
}

// Entries of 8 bytes from offset 48 each hold an ink code and the offset of a group record. The
// record has its dot count at +8, its levels from +32 and its values from +96.
bool ReadCurvesV4(InkCurveSet& set, const BlockFields& block) {
  constexpr uint64_t kSlotEntriesAt = 48;
  constexpr uint64_t kSlotEntryBytes = 8;
  // Levels are 4 bytes apart though only 2 are read; the 64 bytes up to the values have room for
  // 16 of them.
  constexpr uint64_t kGroupLevelsAt = 32;
  constexpr uint64_t kGroupValuesAt = 96;

  uint32_t entries = 0, bits = 0, shift = 0, rangeMode = 0, groupCount = 0, slotEntries = 0, maxValue = 0;
  if (!block.U16(18, entries) || !block.U16(20, bits) || !block.U8(22, shift) || !block.U16(24, rangeMode) ||
      !block.U16(32, groupCount) || !block.U16(34, slotEntries)) {
    return false;
  }
  if (!ValidEntries(entries) || (bits != 8 && bits != 16)) return false;
  if (!RangeMaximum(shift, rangeMode, maxValue)) return false;
  // One slot more than the entries stands for the inks they do not name.
  if (groupCount < 1 || groupCount > 15 || slotEntries > kInkSlotCount - 1) return false;

  // Holds the record offset of each group found so far, at the same index as the group in the set.
  uint32_t groupOffsets[kDotSplitGroupCount] = {};
  uint32_t groupsSeen = 0;
  for (uint32_t k = 0; k < slotEntries; ++k) {
    const uint64_t entryAt = kSlotEntriesAt + k * kSlotEntryBytes;
    uint32_t code = 0, recordAt = 0;
    // The offset follows the code byte directly and so is unaligned: entry 2 has its code at 64
    // and its offset at 65 to 68.
    if (!block.U8(entryAt, code) || !block.U32(entryAt + 1, recordAt)) return false;

    // Slots whose group records lie at one offset share one group.
    uint32_t group = 0;
    while (group < groupsSeen && groupOffsets[group] != recordAt) ++group;
    // No earlier group has this offset, so the record is read now. Offsets 200, 400, 200 give
    // groups 0, 1, 0, and the third entry reads no record.
    if (group == groupsSeen) {
      if (groupsSeen == groupCount) return false;  // more records than the header's groups
      uint32_t dots = 0;
      // Widening to 64 bits before adding keeps an offset near 2^32 from wrapping round to the
      // start of the block.
      if (!block.U16(uint64_t{recordAt} + 8, dots) || !ValidDotCount(dots)) return false;
      DotSplitGroup& g = set.groups[group];
      for (uint32_t d = 0; d < dots; ++d) {
        uint32_t level = 0;
        if (!block.U16(uint64_t{recordAt} + kGroupLevelsAt + 4 * d, level)) return false;
        g.dotLevels[d] = level;
      }
      // The last field is false here: these values are not level-major as in the other layouts of
      // this code.
      const SplitLayout layout{entries, dots, bits / 8, false};
      const uint64_t valuesAt = uint64_t{recordAt} + kGroupValuesAt;
      if (!block.Has(valuesAt, layout.TotalBytes())) return false;
      FillSplit(g, block.At(valuesAt), layout);
      g.dotCount = static_cast<int32_t>(dots);
      g.maxValue = maxValue;
      groupOffsets[groupsSeen++] = recordAt;
    }
    // Codes above 13 are stored as kEveryOtherInk.
    set.slots[k].code = static_cast<uint32_t>(CapInkCode(code));
    set.slots[k].group = static_cast<int32_t>(group);
  }
  // This also refuses a block with no entries, since groupCount is at least 1.
  if (groupsSeen != groupCount) return false;  // a group without data

  // The slot for the remaining inks comes last so that lookups meet the named codes first. It
  // shares group 0, the group of the first entry.
  set.slots[slotEntries].code = kEveryOtherInk;
  set.slots[slotEntries].group = 0;
  set.slotCount = static_cast<int32_t>(slotEntries + 1);
  set.groupCount = static_cast<int32_t>(groupCount);
  return true;
}

}  // namespace dithra
