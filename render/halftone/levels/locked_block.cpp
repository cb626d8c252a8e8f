/*
 * Forwards to the shared memory calls, but returns the address itself, so a failure shows as null
 * with its reason left in `*code`.
 */
#include "render/halftone/levels/locked_block.h"

#include "render/halftone/support/result_codes.h"

namespace dithra {

void* AllocLockedBlock(MemBlock* handle, uint32_t* code, uint64_t size, uint32_t zeroFill) {
  if (!handle) {
    *code = kBadArgument;
    return nullptr;
  }
  void* address = nullptr;
  *code = HtMemAllocLocked(size, zeroFill, handle, &address);
  return address;
}

uint32_t FreeLockedBlock(MemBlock handle) { return HtMemRelease(handle); }

}  // namespace dithra
