// The engine object: creation from the configuration and the records, the
// page end, the work size and the release of every buffer.
#include <cstring>

#include "render/halftone/engine1/ht_engine1.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t CreateHtEngine1(const HtConfig& config, const HtParamRecord* const records[2], int32_t* firstId,
                         HtEngine1** out) {
  if (config.colourType == 0 || config.inkSet == 0 || config.inkSet == 5) return kBadArgument;
  if (config.outBits != 1 && config.outBits != 2) return kBadArgument;
  if (!records[0]) return kBadArgument;

  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(sizeof(HtEngine1), 1, &block, &address);
  if (code != kOk) return code;
  HtEngine1* e = static_cast<HtEngine1*>(address);
  e->block = block;
  std::memcpy(&e->config, &config, sizeof config);
  std::memcpy(&e->record1, records[0], sizeof(HtParamRecord));
  e->recordCount = 1;
  if (records[1]) {
    std::memcpy(&e->record2, records[1], sizeof(HtParamRecord));
    e->recordCount = 2;
  }
  for (SizedBuffer& slot : e->buffers) ClearSizedBuffer(&slot);
  e->readyCode = config.outBits == 1 ? kReadyOneBit : kReadyTwoBit;
  *firstId = static_cast<int32_t>(e->record1.htId);
  *out = e;
  return kOk;
}

uint32_t HtEngine1PageEnd(HtEngine1& e) {
  // An engine whose chain never ran (an HT id of -1) has no work block.
  if (!e.work) return kBadData;
  SeedRandom(&e.work->randomState);
  e.work->lastLine = -4;
  return kOk;
}

uint64_t HtEngine1WorkSize(const HtEngine1& e) {
  return SizeInUse(e.buffers, sizeof e.buffers / sizeof e.buffers[0]);
}

uint32_t DestroyHtEngine1(HtEngine1* e) {
  if (!e) return kOk;
  // Every block is freed even when its unlock fails, so a failed release
  // reports 259 but leaks nothing.
  bool unlockFailed = false;
  bool freeFailed = false;
  for (SizedBuffer& slot : e->buffers) {
    if (!slot.block) continue;
    if (HtMemUnlock(slot.block) != 0) unlockFailed = true;
    if (HtMemFree(slot.block) != 0) freeFailed = true;
    ClearSizedBuffer(&slot);
  }
  e->work = nullptr;
  uint32_t code = unlockFailed ? kUnlockFailed : freeFailed ? kFreeFailed : kOk;
  uint32_t own = HtMemRelease(e->block);
  return code != kOk ? code : own;
}

}  // namespace dithra
