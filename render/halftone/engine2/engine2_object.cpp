// Making, loading, page end and release of the second engine.
#include <cstring>

#include "render/halftone/engine2/ht_engine2.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// The ratio class of hRes : vRes, tested in this order; -1 when none fits.
int32_t RatioClass(uint32_t hRes, uint32_t vRes) {
  // In 32 bits the products below could wrap: a vRes of 0x80000000 doubled would become 0. For
  // example 1440 by 720 gives class 1, 2880 by 720 class 2 and 720 by 1440 class 3.
  const uint64_t a = hRes;
  const uint64_t b = vRes;
  if (a == b) return 0;
  if (a == 2 * b) return 1;
  if (a == 4 * b) return 2;
  if (2 * a == b) return 3;
  return -1;
}

// Releases the buffers and the object block; the first failure.
uint32_t ReleaseAll(HtEngine2* e) {
  // The handle is copied out first because the engine lies inside the block that it names, and is
  // gone once that block is freed. The three steps run whatever the earlier ones return, so one
  // failure does not keep the rest allocated.
  MemBlock block = e->block;
  uint32_t buffers = ReleaseHt2Buffers(*e);
  uint32_t unlock = HtMemUnlock(block);
  uint32_t freed = HtMemFree(block);
  if (buffers != kOk) return buffers;
  if (unlock != kOk) return unlock;
  return freed;
}

}  // namespace

uint32_t FillHtEngine2(HtEngine2& e, const Ht2Config& config, const Mode7ParamRecord& record) {
  e.config = config;
  e.inkCodes = record.ink.inkCodes;
  std::memcpy(&e.calibration, &record.calibration, sizeof e.calibration);
  e.ozarDither = record.ink.ozarDither;
  e.interleaveCode = config.interleaveCode;
  e.lineWidth = config.lineWidth;
  e.configWord14 = config.configWord14;
  e.outBits = config.outBits;
  e.mode = config.mode;
  e.inputFormat = config.inputFormat;
  // The allocation refuses a slot already in use, so an engine can be filled only once. A failure
  // here or at the ratio test leaves cleanup to CreateHtEngine2.
  if (AllocInkCurveTable(e) != kOk) return kBadData;
  std::memcpy(e.inkCurveTable, record.ink.inkCurves, kInkCurveTableBytes);
  const int32_t ratio = RatioClass(config.hRes, config.vRes);
  if (ratio < 0) return kBadData;
  e.ratioClass = static_cast<uint32_t>(ratio);
  e.kernel = ChooseHt2Kernel(e.outBits, e.ratioClass);
  return kOk;
}

uint32_t CreateHtEngine2(const Ht2Config& config, const Mode7ParamRecord& record, HtEngine2** slot) {
  *slot = nullptr;
  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(kHtEngine2Size, 1, &block, &address);
  if (code != kOk) return code;
  HtEngine2* e = static_cast<HtEngine2*>(address);
  // ReleaseAll finds the block through the engine, so this must be set before any step that can
  // fail.
  e->block = block;
  ClearSizedBuffer(&e->slots[kHt2SlotErrorRows]);
  code = FillHtEngine2(*e, config, record);
  if (code != kOk) {
    ReleaseAll(e);
    return code;
  }
  e->loadState = 0;
  *slot = e;
  return kOk;
}

uint32_t OpenHtEngine2(const HtConfig& config, const Mode7ParamRecord* const records[2], int32_t* firstCodeId,
                       HtEngine2** engine) {
  *engine = nullptr;
  // One engine serves one separation; it never silently drops the second.
  if (records[1] || !records[0]) return kBadData;
  // The configuration is tested before anything is allocated, so this refusal has nothing to
  // release.
  if (CheckKind7Config(config) != kOk) return kBadArgument;
  uint32_t code = CreateHtEngine2(MakeHt2Config(config), *records[0], engine);
  if (code != kOk) return code;
  *firstCodeId = records[0]->ink.smbId;
  return kOk;
}

uint32_t Ht2PageEnd(HtEngine2& e) {
  // The rows are cleared so that no error is carried into the next page; the pointer is null until
  // the line buffers exist.
  if (e.errorBlock) std::memset(e.errorBlock, 0, e.errorBlockBytes);
  SeedRandom(&e.random);
  return kOk;
}

uint64_t Ht2WorkSize(const HtEngine2& e) { return SizeInUse(e.slots, kHt2Slots); }

uint32_t DestroyHtEngine2(HtEngine2* e) { return ReleaseAll(e); }

}  // namespace dithra
