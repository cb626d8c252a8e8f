// The pass library's memory: every block comes from the common global-heap
// seam (zero-filled, locked while in use), so a test can fail any single
// allocation. FvBlock owns one block and gives it back on destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/platform/seam.h"

namespace weftrun {

// A zero-filled, locked block; null for 0 bytes or when the allocator fails.
void* FvAlloc(size_t bytes);
// Unlocks and frees a block of FvAlloc; true when freed (null: false).
bool FvFree(void* block);

// Allocation with options: 2 allocates with FvAlloc, 4 also zero-fills
// (FvAlloc blocks already are); 1 asks an empty pool first, which never has
// memory. Null without option 2.
constexpr uint32_t kAllocFromPool = 1;
constexpr uint32_t kAllocGlobal = 2;
constexpr uint32_t kAllocZeroFill = 4;
void* AllocFlags(size_t bytes, uint32_t options);

// The machine's total physical memory as the bound on line records: the
// full 64-bit count (machines with 4 GB or more are not cut to their low 32
// bits), but never below 0x0EFFFFFF bytes.
constexpr uint64_t kMinimumMemoryBudget = 0x0EFFFFFFu;
uint64_t MemoryBudget();

// The memory-status seam: total physical memory in bytes.
class PhysicalMemory {
 public:
  virtual ~PhysicalMemory() = default;
  virtual uint64_t TotalBytes() = 0;
};
common::SeamSlot<PhysicalMemory>& PhysicalMemorySeam();

class FixedPhysicalMemory : public PhysicalMemory {
 public:
  explicit FixedPhysicalMemory(uint64_t bytes) : bytes_(bytes) {}
  uint64_t TotalBytes() override { return bytes_; }

 private:
  uint64_t bytes_;
};

// Move-only owner of one FvAlloc block.
class FvBlock {
 public:
  FvBlock() = default;
  explicit FvBlock(void* block) : block_(block) {}
  ~FvBlock() { reset(); }
  FvBlock(FvBlock&& other) noexcept : block_(other.release()) {}
  FvBlock& operator=(FvBlock&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  FvBlock(const FvBlock&) = delete;
  FvBlock& operator=(const FvBlock&) = delete;

  void* get() const { return block_; }
  template <typename T>
  T* as() const {
    return static_cast<T*>(block_);
  }
  explicit operator bool() const { return block_ != nullptr; }
  void* release() { return std::exchange(block_, nullptr); }
  void reset(void* block = nullptr) {
    void* old = std::exchange(block_, block);
    if (old) FvFree(old);
  }

 private:
  void* block_ = nullptr;
};

}  // namespace weftrun
