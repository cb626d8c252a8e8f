// A locked memory block handed out with its handle, for work areas that
// live for one call.
#pragma once

#include <cstdint>

#include "render/halftone/support/memory.h"

namespace dithra {

// The block's address, or null: *code 0; 257 (allocation) or 258 (lock,
// the block freed again); 512 when `handle` is null. *handle is null unless
// the call succeeded. `code` must not be null.
void* AllocLockedBlock(MemBlock* handle, uint32_t* code, uint64_t size, uint32_t zeroFill);

// Unlocks and frees: 0; 259 when the unlock fails (the block is freed
// anyway), else 260 when the free fails. A null handle: 0.
uint32_t FreeLockedBlock(MemBlock handle);

}  // namespace dithra
