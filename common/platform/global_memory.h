// The global-heap seam: every block of the rendering libraries comes from
// here (GlobalAlloc family under Windows, the C heap natively), so a test can
// make any single allocation, lock, unlock or free fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/platform/seam.h"

namespace common {

class GlobalMemory {
 public:
  virtual ~GlobalMemory() = default;
  // A fixed block, zero-filled when asked; null when out of memory.
  virtual void* Allocate(size_t bytes, bool zeroFill) = 0;
  // Fixed blocks need no locking; the steps exist so their failures can be tested.
  virtual bool Lock(void* block) = 0;
  virtual bool Unlock(void* block) = 0;
  // False when the platform refuses to free the block.
  virtual bool Free(void* block) = 0;
};

SeamSlot<GlobalMemory>& MemorySeam();
inline GlobalMemory& Memory() { return MemorySeam().Active(); }

// Test double: forwards to the platform heap, fails the chosen calls
// (1-based per operation; 0 never fails) and counts live blocks.
class FailPointMemory : public GlobalMemory {
 public:
  FailPointMemory() = default;
  FailPointMemory(const FailPointMemory&) = delete;
  FailPointMemory& operator=(const FailPointMemory&) = delete;
  ~FailPointMemory() override;  // frees the blocks whose free it refused
  int failAllocation = 0;
  int failLock = 0;
  int failUnlock = 0;
  int failFree = 0;

  int allocations = 0;
  int locks = 0;
  int unlocks = 0;
  int frees = 0;
  int live = 0;

  void* Allocate(size_t bytes, bool zeroFill) override;
  bool Lock(void* block) override;
  bool Unlock(void* block) override;
  bool Free(void* block) override;

 private:
  std::vector<void*> refused_;
};

}  // namespace common
