// The engine's buffer slots: each block is allocated once, zero-filled, while
// the engine loads, and released only here.
#include <cstring>

#include "render/halftone/engine2/ht_engine2.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// The widest line the buffers are sized for: beyond it a single block would
// pass 2 GiB.
constexpr int64_t kMaxLineWidth = 0x0FFFFFFF;

// The next multiple of 4 strictly above v (a multiple of 4 gains 4).
uint64_t NextMultipleOf4Above(uint64_t v) { return (v + 4) & ~uint64_t{3}; }

bool InUse(const SizedBuffer& s) { return s.block != nullptr; }

}  // namespace

// Two blocks are made: the mask with eight lines behind it, then sixteen error rows. If the second
// allocation fails, the first stays in its slot until ReleaseHt2Buffers frees it.
uint32_t AllocHt2LineBuffers(HtEngine2& e, int32_t lineWidth) {
  if (lineWidth < 0 || lineWidth > kMaxLineWidth) return kBadArgument;
  if (InUse(e.slots[kHt2SlotLineBuffers]) || InUse(e.slots[kHt2SlotErrorRows])) return kBadArgument;
  const uint64_t width = static_cast<uint64_t>(lineWidth);
  // For a width of 100 a line takes 404 bytes and the mask 16, since 100 / 8 + 1 = 13 rounds up to
  // 16, so the block is 16 + 8 * 404 = 3248 bytes.
  const uint64_t lineBytes = 4 * width + 4;
  const uint64_t maskBytes = NextMultipleOf4Above(width / 8 + 1);
  uint32_t code = AllocSizedBuffer(&e.slots[kHt2SlotLineBuffers], maskBytes + 8 * lineBytes, 1);
  if (code != kOk) return code;
  uint8_t* lines = static_cast<uint8_t*>(e.slots[kHt2SlotLineBuffers].data);
  e.maskBlock = lines;
  for (int i = 0; i < 8; ++i) e.lineBuffers[i] = lines + maskBytes + static_cast<uint64_t>(i) * lineBytes;

  const uint64_t rowEntries = NextMultipleOf4Above(width + 60);
  code = AllocSizedBuffer(&e.slots[kHt2SlotErrorRows], 16 * rowEntries * sizeof(int32_t), 1);
  if (code != kOk) return code;
  e.errorBlock = static_cast<int32_t*>(e.slots[kHt2SlotErrorRows].data);
  e.errorBlockBytes = e.slots[kHt2SlotErrorRows].size;
  for (int i = 0; i < 8; ++i) {
    // Each row starts 30 entries into its share, and at least 31 entries follow the width, so
    // reads a little to either side stay in the row. At width 100 a share is 164 entries, and
    // errorRows[3][1] starts at 7 * 164 + 30 = 1178.
    for (int l = 0; l < 2; ++l) e.errorRows[i][l] = e.errorBlock + static_cast<uint64_t>(2 * i + l) * rowEntries + 30;
  }
  return kOk;
}

uint32_t AllocMatrixBuffer(HtEngine2& e, int32_t w, int32_t h) {
  if (w < 1 || h < 1 || InUse(e.slots[kHt2SlotMatrixCells])) return kBadArgument;
  const uint64_t cells = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) + 2;
  return AllocSizedBuffer(&e.slots[kHt2SlotMatrixCells], cells * sizeof(uint16_t), 1);
}

uint32_t AllocInkCurveTable(HtEngine2& e) {
  if (InUse(e.slots[kHt2SlotInkCurves])) return kBadArgument;
  uint32_t code = AllocSizedBuffer(&e.slots[kHt2SlotInkCurves], kInkCurveTableBytes, 1);
  if (code == kOk) e.inkCurveTable = static_cast<uint16_t*>(e.slots[kHt2SlotInkCurves].data);
  return code;
}

uint32_t ReleaseHt2Slot(HtEngine2& e, int slot) {
  SizedBuffer& s = e.slots[slot];
  // An empty slot counts as released, so a repeated call does no harm.
  if (!s.block) return kOk;
  const uint32_t code = HtMemRelease(s.block);
  ClearSizedBuffer(&s);
  return code;
}

uint32_t ReleaseHt2Buffers(HtEngine2& e) {
  // Every block is unlocked before the first is freed. A failure does not stop either pass, and
  // only the first failure's code is kept.
  uint32_t result = kOk;
  for (SizedBuffer& s : e.slots) {
    if (s.data && s.block) {
      if (HtMemUnlock(s.block) != kOk && result == kOk) result = kUnlockFailed;
      s.data = nullptr;
    }
  }
  for (SizedBuffer& s : e.slots) {
    if (s.block) {
      if (HtMemFree(s.block) != kOk && result == kOk) result = kFreeFailed;
      ClearSizedBuffer(&s);
    }
  }
  // These point into the blocks just freed; Ht2PageEnd relies on a null errorBlock to skip its
  // clearing.
  e.maskBlock = nullptr;
  std::memset(e.lineBuffers, 0, sizeof e.lineBuffers);
  e.errorBlock = nullptr;
  e.errorBlockBytes = 0;
  std::memset(e.errorRows, 0, sizeof e.errorRows);
  e.inkCurveTable = nullptr;
  return result;
}

}  // namespace dithra
