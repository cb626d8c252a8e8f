// Memory blocks of the halftone library. Every block comes from the global
// memory seam, so a test can fail any single allocation, lock, unlock or free.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

using MemBlock = void*;

// A fixed block of `size` bytes, zero-filled when `zeroFill` is non-zero; null on failure.
MemBlock HtMemAlloc(uint64_t size, uint32_t zeroFill);
// The block's usable address (the block itself); null when the lock fails.
void* HtMemLock(MemBlock block);
// 0, or non-zero when the unlock fails.
uint32_t HtMemUnlock(MemBlock block);
// null -> 0; frees the block: 0, or 0xFFFFFFFF when the system refuses.
uint32_t HtMemFree(MemBlock block);

// Allocates and locks: the address in `*address`, 0; or 257 / 258 (the block
// freed again after a failed lock) with `*block` null.
uint32_t HtMemAllocLocked(uint64_t size, uint32_t zeroFill, MemBlock* block, void** address);

// Unlocks and frees `block`: 0, 259 when the unlock fails, else 260 when the
// free is refused. The free is tried even after a failed unlock, so a
// failed release never leaks the block.
uint32_t HtMemRelease(MemBlock block);

struct SizedBuffer {
  uint64_t size;
  void* data;
  MemBlock block;  // non-null while the slot is in use
};

// block = HtMemAlloc; null -> slot block null, 257; a failed lock frees the
// block, slot block null, 258; else the slot is filled, 0. A block already in
// the slot is not released.
uint32_t AllocSizedBuffer(SizedBuffer* slot, uint64_t size, uint32_t zeroFill);
void ClearSizedBuffer(SizedBuffer* slot);
// The bytes held by the slots in use.
uint64_t SizeInUse(const SizedBuffer* slots, size_t count);

}  // namespace dithra
