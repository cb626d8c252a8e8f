/*
 * Wraps the global memory seam in helpers that turn failures into result codes. HtMemAllocLocked
 * allocates and then locks, AllocSizedBuffer keeps the outcome in a slot, and HtMemRelease undoes
 * the two steps in reverse order.
 */
#include "render/halftone/support/memory.h"

#include <cstddef>
#include <limits>

#include "common/platform/global_memory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

MemBlock HtMemAlloc(uint64_t size, uint32_t zeroFill) {
  // Where size_t is narrower than 64 bits, the cast below would cut a larger size short and yield
  // too small a block.
  if (size > std::numeric_limits<size_t>::max()) return nullptr;
  return common::Memory().Allocate(static_cast<size_t>(size), zeroFill != 0);
}

void* HtMemLock(MemBlock block) { return block && common::Memory().Lock(block) ? block : nullptr; }

uint32_t HtMemUnlock(MemBlock block) { return common::Memory().Unlock(block) ? 0u : 1u; }

uint32_t HtMemFree(MemBlock block) {
  if (!block) return 0;
  return common::Memory().Free(block) ? 0u : kRefused;
}

uint32_t HtMemAllocLocked(uint64_t size, uint32_t zeroFill, MemBlock* block, void** address) {
  *block = nullptr;
  *address = nullptr;
  MemBlock b = HtMemAlloc(size, zeroFill);
  if (!b) return kAllocFailed;
  void* p = HtMemLock(b);
  if (!p) {
    // The caller gets no handle on this path, so the block would be lost if it were not freed
    // here.
    HtMemFree(b);
    return kLockFailed;
  }
  *block = b;
  *address = p;
  return kOk;
}

uint32_t HtMemRelease(MemBlock block) {
  if (!block) return kOk;
  uint32_t unlock = HtMemUnlock(block);
  uint32_t freed = HtMemFree(block);
  // When both steps fail, the unlock failure is the one reported.
  if (unlock != 0) return kUnlockFailed;
  return freed != 0 ? kFreeFailed : kOk;
}

uint32_t AllocSizedBuffer(SizedBuffer* slot, uint64_t size, uint32_t zeroFill) {
  MemBlock block = nullptr;
  void* data = nullptr;
  uint32_t code = HtMemAllocLocked(size, zeroFill, &block, &data);
  if (code != kOk) {
    // Only `block` is reset; `size` and `data` keep their old values, so test `block` to see
    // whether the slot is in use.
    slot->block = nullptr;
    return code;
  }
  slot->size = size;
  slot->data = data;
  slot->block = block;
  return kOk;
}

void ClearSizedBuffer(SizedBuffer* slot) { *slot = SizedBuffer{}; }

uint64_t SizeInUse(const SizedBuffer* slots, size_t count) {
  uint64_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    if (slots[i].block) total += slots[i].size;
  }
  return total;
}

}  // namespace dithra
