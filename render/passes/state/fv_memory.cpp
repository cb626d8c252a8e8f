/*
 * Hands out blocks from the heap seam and reads the machine's memory size. AllocFlags goes through
 * FvAlloc, so zero bytes or a failed lock give null on both routes, and either block goes back
 * through FvFree, which unlocks before it frees. MemoryBudget asks the PhysicalMemory active in
 * its seam; a failed platform query yields 0 and so ends as the minimum budget.
 */
#include "render/passes/state/fv_memory.h"

#include <algorithm>
#include <cstring>

#include "common/platform/global_memory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace weftrun {
namespace {

class PlatformPhysicalMemory : public PhysicalMemory {
 public:
  uint64_t TotalBytes() override {
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx fails unless dwLength holds the structure's size.
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status)) return 0;
    return status.ullTotalPhys;
#else
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf reports -1 for a value it cannot give; the casts below would turn that into a huge
    // count.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
#endif
  }
};

}  // namespace

common::SeamSlot<PhysicalMemory>& PhysicalMemorySeam() {
  static PlatformPhysicalMemory platform;
  static common::SeamSlot<PhysicalMemory> slot(platform);
  return slot;
}

void* FvAlloc(size_t bytes) {
  if (bytes == 0) return nullptr;
  common::GlobalMemory& memory = common::Memory();
  void* block = memory.Allocate(bytes, true);
  if (!block) return nullptr;
  if (!memory.Lock(block)) {
    memory.Free(block);
    return nullptr;
  }
  return block;
}

bool FvFree(void* block) {
  if (!block) return false;
  common::GlobalMemory& memory = common::Memory();
  memory.Unlock(block);
  return memory.Free(block);
}

void* AllocFlags(size_t bytes, uint32_t options) {
  // The pool of option 1 is always empty: it never gives a block.
  if (!(options & kAllocGlobal)) return nullptr;
  void* block = FvAlloc(bytes);
  if (block && (options & kAllocZeroFill)) std::memset(block, 0, bytes);
  return block;
}

uint64_t MemoryBudget() { return std::max(PhysicalMemorySeam().Active().TotalBytes(), kMinimumMemoryBudget); }

}  // namespace weftrun
