/*
 * Bends the tone tables of an ink curve set by curves that give, for an ink value, a fixed-point
 * position on the existing table. ApplyCalibrationItem checks a little-endian block, unpacks its
 * curves into a work area and passes them to ComposeInkCurves with 4 fraction bits. Tones change
 * after the whole block has been read, so a refused block leaves the set as it was.
 */
#include "render/halftone/calibration/compose_curves.h"

#include "render/halftone/calibration/calibration_chain.h"
#include "render/halftone/support/block_fields.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kItemMagic = 400;
constexpr uint32_t kItemLevels = 256;
constexpr uint32_t kItemMaxCurves = 12;
constexpr uint32_t kItemHeaderBytes = 128;
constexpr uint32_t kItemCurveBytes = 512;
constexpr uint64_t kItemListOffset = 32;
constexpr uint32_t kItemShift = 4;

enum ItemResult : uint32_t { kApplied = 0, kBadHeader = 1, kBadField = 2, kNoMemory = 3 };

InkSlot* SlotWithCode(InkCurveSet& set, uint32_t code) {
  const int32_t count = set.slotCount < kInkSlotCount ? set.slotCount : kInkSlotCount;
  for (int32_t i = 0; i < count; ++i) {
    if (set.slots[i].code == code) return &set.slots[i];
  }
  return nullptr;
}

struct ItemCurves {
  uint32_t codes[kItemMaxCurves];
  uint32_t curves[kItemMaxCurves][256];
};

}  // namespace

uint32_t ComposeInkCurves(InkCurveSet& set, const CurveList& list) {
  if (list.shift > 8) return kBadArgument;
  const uint32_t s = list.shift;
  for (uint32_t c = 0; c < list.count; ++c) {
    InkSlot* slot = SlotWithCode(set, list.codes[c]);
    if (!slot) continue;
    uint32_t old[256];
    // The old table is copied first because a position may point at an entry this loop has already
    // overwritten. A code listed twice bends the result of its first curve.
    for (uint32_t v = 0; v < 256; ++v) old[v] = slot->tone[v];
    for (uint32_t v = 0; v < 256; ++v) {
      const uint32_t p = list.curves[c][v];
      const uint32_t index = p >> s < 255 ? p >> s : 255;
      // The fraction is scaled to 256ths whatever the shift: with shift 4, p = 291 gives index 18
      // and f = 48, so old values 1000 and 1100 give 1000 + (4800 >> 8) = 1018.
      const uint32_t f = (p & ((1u << s) - 1)) << (8 - s);
      if (index == 255 || f == 0 || old[index + 1] == old[index]) {
        slot->tone[v] = old[index];
      } else {
        const int64_t step = (static_cast<int64_t>(old[index + 1]) - old[index]) * f;
        slot->tone[v] = static_cast<uint32_t>(static_cast<int64_t>(old[index]) + (step >> 8));
      }
    }
  }
  return kOk;
}

uint32_t ApplyCalibrationItem(InkCurveSet& set, const common::FileItemData* item) {
  if (!item || !item->bytes) return kBadHeader;
  const BlockFields b(item->bytes, static_cast<size_t>(item->size));
  uint32_t magic = 0, levels = 0, count = 0, total = 0, width = 0;
  if (!b.U32(8, magic) || magic != kItemMagic) return kBadHeader;
  if (!b.U32(16, levels) || !b.U32(24, count) || levels != kItemLevels || count > kItemMaxCurves) return kBadField;
  // The stated size must cover the curves and lie inside the bytes that came.
  if (!b.U32(0, total) || total < kItemHeaderBytes + kItemCurveBytes * count || total > b.size()) return kBadHeader;
  if (!b.U32(20, width) || width != kItemMaxCurves) return kBadField;
  // From here the bound is the stated size, so an offset reaching past it is refused even if more
  // bytes came along.
  const BlockFields block(item->bytes, total);

  MemBlock work = nullptr;
  void* address = nullptr;
  if (HtMemAllocLocked(sizeof(ItemCurves), 1, &work, &address) != kOk) return kNoMemory;
  auto* curves = static_cast<ItemCurves*>(address);
  uint32_t result = kApplied;
  for (uint32_t c = 0; c < count && result == kApplied; ++c) {
    uint32_t offset = 0;
    // List entries are 8 bytes, offset then ink code; twelve of them fill bytes 32 to 127 and so
    // end within the header.
    if (!block.U32(kItemListOffset + 8 * c, offset) || !block.U32(kItemListOffset + 8 * c + 4, curves->codes[c]) ||
        !block.Has(offset, kItemCurveBytes)) {
      result = kBadField;
      break;
    }
    for (uint32_t v = 0; v < 256; ++v) curves->curves[c][v] = common::LoadU16LE(block.At(offset + 2 * v));
  }
  // The result needs no check: the one refusal is a shift above 8.
  if (result == kApplied) ComposeInkCurves(set, CurveList{count, kItemShift, curves->codes, curves->curves});
  HtMemRelease(work);
  return result;
}

}  // namespace dithra
