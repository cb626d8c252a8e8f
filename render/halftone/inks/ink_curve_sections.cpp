// Version 5 ink curve blocks: a list of typed sections whose entries are
// offsets of records inside the block. The format's numbered checks all end
// in a refusal; every record is bounded by the block.
#include <cstdint>

#include "render/halftone/inks/ink_curve_layouts.h"
#include "render/halftone/inks/ink_curve_ops.h"
#include "render/halftone/inks/split_values.h"

namespace dithra {
namespace {

enum SectionType : uint32_t { kSlots = 0, kSplitDescriptors = 1, kSwitch = 2, kGroups = 3, kFormats = 4, kTones = 5 };
constexpr uint32_t kSectionTypes = 6;

// One entry of the section list. A section the block leaves out stays at count 0, so loops over it
// do nothing and every index into it is out of range.
struct Section {
  bool present = false;
  uint32_t count = 0;
  uint32_t entrySize = 0;
  uint64_t entriesAt = 0;  // first entry
};

// The record offset held by entry i (slot entries start with their ink code).
bool EntryOffset(const BlockFields& block, const Section& section, uint32_t i, uint32_t& offset) {
  // Widening i before the multiplication keeps the product from wrapping at 32 bits. The callers
  // make sure that i is below section.count.
  const uint64_t at = section.entriesAt + uint64_t{i} * section.entrySize;
  return block.U32(at + (section.entrySize == 5 ? 1 : 0), offset);
}

// Walks the list found through the offset at byte 12: a count byte, then per section a five-byte
// header (type, 16-bit count, 16-bit entry size) with its entries right behind. With a header at
// 100 and eight slot entries of 5 bytes, the entries start at 105 and the next header is at 145.
bool ReadSectionList(const BlockFields& block, Section (&sections)[kSectionTypes]) {
  uint32_t listAt = 0, sectionCount = 0;
  if (!block.U32(12, listAt) || !block.U8(listAt, sectionCount)) return false;
  if (sectionCount < 4 || sectionCount > 6) return false;
  uint64_t at = uint64_t{listAt} + 1;
  for (uint32_t n = 0; n < sectionCount; ++n) {
    uint32_t type = 0, count = 0, entrySize = 0;
    if (!block.U8(at, type) || !block.U16(at + 1, count) || !block.U16(at + 3, entrySize)) return false;
    const uint64_t entriesAt = at + 5;
    const uint64_t length = uint64_t{count} * entrySize;
    if (!block.Has(entriesAt, length)) return false;
    at = entriesAt + length;
    // By now `at` is past the entries, so a skipped section must still fit the block, and it still
    // counts toward the limit of six.
    if (type >= kSectionTypes) continue;  // sections of other types are skipped
    if (entrySize != (type == kSlots ? 5u : 4u)) return false;
    // A repeated section of types 0..3 is refused; a repeated list of formats or tones replaces
    // the one before it.
    if (type <= kGroups && sections[type].present) return false;
    sections[type] = Section{true, count, entrySize, entriesAt};
  }
  for (uint32_t type = 0; type <= kGroups; ++type) {
    if (!sections[type].present) return false;
  }
  return true;
}

struct SplitDescriptor {
  uint32_t maxValue;
  uint32_t levelCount;
  uint64_t levelsAt;  // six-byte level records
};

// Reads a four-byte head (kind, 16-bit maximum, level count) and bounds the level records behind
// it: 3 levels need 4 + 18 bytes.
bool ReadDescriptor(const BlockFields& block, uint32_t at, SplitDescriptor& out) {
  uint32_t kind = 0, maxValue = 0, levelCount = 0;
  if (!block.U8(at, kind) || !block.U16(uint64_t{at} + 1, maxValue) || !block.U8(uint64_t{at} + 3, levelCount)) {
    return false;
  }
  if (kind != 2 || levelCount > 7) return false;
  out = SplitDescriptor{maxValue, levelCount, uint64_t{at} + 4};
  return block.Has(out.levelsAt, uint64_t{levelCount} * 6);
}

bool CheckSwitchAndFormats(const BlockFields& block, const Section (&sections)[kSectionTypes]) {
  const Section& flag = sections[kSwitch];
  uint32_t at = 0, value = 0;
  // There must be exactly one switch and its byte must be 1, so the only switch index a group can
  // carry is 0.
  if (flag.count != 1 || !EntryOffset(block, flag, 0, at) || !block.U8(at, value) || value != 1) return false;
  const Section& formats = sections[kFormats];
  // Formats are checked even when no tone table refers to them.
  for (uint32_t i = 0; i < formats.count; ++i) {
    uint32_t b2 = 0, b3 = 0;
    if (!EntryOffset(block, formats, i, at) || !block.U8(uint64_t{at} + 2, b2) || !block.U8(uint64_t{at} + 3, b3)) {
      return false;
    }
    if (b2 != 2 || b3 != 8) return false;
  }
  return true;
}

// Needs set.levelMode to be set already, and stores groupCount at the end for ReadSlots to check
// slot groups against.
bool ReadGroups(InkCurveSet& set, const BlockFields& block, const Section (&sections)[kSectionTypes]) {
  const Section& groups = sections[kGroups];
  const Section& descriptors = sections[kSplitDescriptors];
  if (groups.count > static_cast<uint32_t>(kDotSplitGroupCount)) return false;
  // Levels 1..4 place each dot size by its position, any other by its level record.
  const bool byPosition = set.levelMode - 1 < 4;
  for (uint32_t g = 0; g < groups.count; ++g) {
    uint32_t at = 0, descriptorIndex = 0, dots = 0, switchIndex = 0, descriptorAt = 0;
    if (!EntryOffset(block, groups, g, at) || !block.U8(uint64_t{at} + 2, descriptorIndex) ||
        !block.U8(uint64_t{at} + 3, dots) || !block.U8(uint64_t{at} + 4, switchIndex)) {
      return false;
    }
    if (descriptorIndex >= descriptors.count || dots < 1 || dots >= 8 || switchIndex >= sections[kSwitch].count) {
      return false;
    }
    SplitDescriptor descriptor{};
    if (!EntryOffset(block, descriptors, descriptorIndex, descriptorAt) ||
        !ReadDescriptor(block, descriptorAt, descriptor)) {
      return false;
    }
    // A group record is a six-byte head, a 512-byte column of 16-bit values per dot size, then one
    // level record index per dot size. With 3 dots the columns take 1536 bytes, so the indices
    // start 1542 bytes into the record.
    const uint64_t valuesAt = uint64_t{at} + 6;
    const SplitLayout layout{256, dots, 2, false};
    const uint64_t recordsAt = valuesAt + layout.TotalBytes();
    // This one bound covers the columns and the indices, so the At calls below need no check of
    // their own.
    if (!block.Has(valuesAt, layout.TotalBytes() + dots)) return false;

    DotSplitGroup& group = set.groups[g];
    group.maxValue = descriptor.maxValue;
    group.dotCount = static_cast<int32_t>(dots);
    for (uint32_t d = 0; d < dots; ++d) {
      const uint32_t record = *block.At(recordsAt + d);
      if (record >= descriptor.levelCount) return false;
      // With records 2, 1, 0 and level mode 0, column 0 lands at index 2; modes 1..4 leave it at
      // index 0. Mode 0 fails the byPosition test because 0 - 1 wraps to the largest unsigned
      // value. A record is below levelCount, which is at most 7, so the index stays inside the 8
      // columns.
      const uint32_t index = byPosition ? d : record;
      uint32_t level = 0;
      if (!block.U16(descriptor.levelsAt + 6 * uint64_t{record}, level)) return false;
      group.dotLevels[index] = level;
      const uint8_t* column = block.At(valuesAt + uint64_t{d} * 512);
      for (uint32_t v = 0; v < kToneLevels; ++v) group.split[v][index] = common::LoadU16LE(column + 2 * v);
    }
  }
  set.groupCount = static_cast<int32_t>(groups.count);
  return true;
}

bool ReadSlots(InkCurveSet& set, const BlockFields& block, const Section (&sections)[kSectionTypes]) {
  const Section& slots = sections[kSlots];
  const Section& tones = sections[kTones];
  const Section& formats = sections[kFormats];
  // One fewer than the 17 slots the set has room for.
  if (slots.count > 16) return false;
  for (uint32_t s = 0; s < slots.count; ++s) {
    uint32_t code = 0, at = 0, group = 0, toneIndex = 0;
    if (!block.U8(slots.entriesAt + uint64_t{s} * slots.entrySize, code) || !EntryOffset(block, slots, s, at) ||
        !block.U8(at, group) || !block.U8(uint64_t{at} + 1, toneIndex)) {
      return false;
    }
    if (group >= static_cast<uint32_t>(set.groupCount)) return false;
    InkSlot& slot = set.slots[s];
    slot.code = static_cast<uint32_t>(CapInkCode(code));
    slot.group = static_cast<int32_t>(group);
    // 255 means no tone table: the slot keeps the identity that ReadInkCurves stored before it
    // called the reader.
    if (toneIndex == 255) continue;

    uint32_t toneAt = 0, formatIndex = 0, toneGroup = 0;
    if (toneIndex >= tones.count || !EntryOffset(block, tones, toneIndex, toneAt) ||
        !block.U8(toneAt, formatIndex) || !block.U8(uint64_t{toneAt} + 1, toneGroup)) {
      return false;
    }
    // A tone table names a group of its own, and a slot may use it only when that is the slot's
    // group too.
    if (formatIndex >= formats.count || toneGroup != group) return false;
    const uint64_t valuesAt = uint64_t{toneAt} + 2;
    if (!block.Has(valuesAt, 2 * kToneLevels)) return false;
    for (uint32_t v = 0; v < kToneLevels; ++v) slot.tone[v] = common::LoadU16LE(block.At(valuesAt + 2 * v));
  }
  set.slotCount = static_cast<int32_t>(slots.count);
  return true;
}

}  // namespace

// The order of the steps matters: the level mode and the section list feed ReadGroups, and
// ReadSlots needs its group count. A failure part way can leave groups filled and counted;
// ReadInkCurves then sets both counts back to 0.
bool ReadCurvesV5(InkCurveSet& set, const BlockFields& block) {
  uint32_t levels = 0, levelMode = 0;
  if (!block.U16(16, levels) || !block.U8(18, levelMode)) return false;
  if (levels != 256 || levelMode > 4) return false;
  set.levelMode = levelMode;

  Section sections[kSectionTypes];
  return ReadSectionList(block, sections) && CheckSwitchAndFormats(block, sections) &&
         ReadGroups(set, block, sections) && ReadSlots(set, block, sections);
}

}  // namespace dithra
