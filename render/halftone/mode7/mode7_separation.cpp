/*
 * Creates and destroys the separation, a single locked memory block that also stores its own
 * handle. Creation checks its other arguments before allocating, so only a failed tone check has
 * to release the block. The object it returns is at stage 1, ready for the first resource given to
 * Mode7Stage.
 */
#include "render/halftone/mode7/mode7_separation.h"

#include <cstring>

#include "render/halftone/support/result_codes.h"

namespace dithra {

constexpr int32_t kDefaultDensityScale = 1024;

uint32_t CreateMode7Separation(const SepParams& params, const HtConfig& config, int32_t* firstCodeId,
                               Mode7Separation** object) {
  *object = nullptr;
  if (params.kind != kMode7Kind) return kBadData;
  if (!params.toneParams) return kBadArgument;
  if (CheckKind7Config(config) != kOk) return kBadArgument;
  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(kMode7SeparationSize, 1, &block, &address);
  if (code != kOk) return code;
  Mode7Separation* s = static_cast<Mode7Separation*>(address);
  s->block = block;
  s->stage = 1;
  s->docTypeKey = params.kind;
  s->mediaKey = params.mediaCode;
  s->subTypeKey = params.subType;
  s->densityScale = kDefaultDensityScale;
  std::memcpy(&s->tone, params.toneParams, sizeof s->tone);
  // Only the pointer is kept, so the caller's list has to outlive the chain.
  s->paramList = params.paramList;
  s->config = MakeHt2Config(config);
  if (CheckToneParams(&s->tone) != kOk) {
    HtMemRelease(block);
    return kBadArgument;
  }
  *object = s;
  *firstCodeId = 0;
  return kOk;
}

const Mode7ParamRecord* Mode7ParamRecordOf(const Mode7Separation* s) { return &s->record; }

uint64_t Mode7SeparationSize() { return kMode7SeparationSize; }

uint32_t DestroyMode7Separation(Mode7Separation* s) {
  // Taken out first, because the handle lies inside the block that is about to be unlocked.
  MemBlock block = s->block;
  uint32_t code = HtMemUnlock(block);
  if (code != kOk) return code;
  return HtMemFree(block);
}

}  // namespace dithra
