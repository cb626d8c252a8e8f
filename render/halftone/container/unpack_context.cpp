#include "render/halftone/container/unpack_context.h"

#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t CreateUnpackContext(UnpackContext** out) {
  if (!out) return kAllocFailed;
  *out = nullptr;
  MemBlock block = nullptr;
  void* address = nullptr;
  // The block is not zero-filled: each unpacking clears what it uses.
  uint32_t code = HtMemAllocLocked(sizeof(UnpackContext), 0, &block, &address);
  if (code != kOk) return code;
  UnpackContext* ctx = static_cast<UnpackContext*>(address);
  ctx->ownBlock = block;
  // The output buffer is grown on demand, so it must start empty.
  ctx->outputBlock = nullptr;
  ctx->output = nullptr;
  ctx->outputCapacity = 0;
  ctx->outputEnd = nullptr;
  ctx->outputCursor = nullptr;
  ctx->lastSize = 0;
  ctx->unpacked = 0;
  *out = ctx;
  return kOk;
}

uint32_t ReleaseUnpackContext(UnpackContext* ctx) {
  if (!ctx) return kFreeFailed;
  uint32_t result = HtMemRelease(ctx->outputBlock);
  ctx->outputBlock = nullptr;
  ctx->output = nullptr;
  uint32_t own = HtMemRelease(ctx->ownBlock);
  return result != kOk ? result : own;
}

}  // namespace dithra
