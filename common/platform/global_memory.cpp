#include "common/platform/global_memory.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace common {
namespace {

class PlatformMemory : public GlobalMemory {
 public:
  void* Allocate(size_t bytes, bool zeroFill) override {
#ifdef _WIN32
    return ::GlobalAlloc(zeroFill ? GPTR : GMEM_FIXED, bytes);
#else
    return zeroFill ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
#endif
  }
  bool Lock(void*) override { return true; }
  bool Unlock(void*) override { return true; }
  bool Free(void* block) override {
#ifdef _WIN32
    return ::GlobalFree(block) == nullptr;
#else
    std::free(block);
    return true;
#endif
  }
};

}  // namespace

SeamSlot<GlobalMemory>& MemorySeam() {
  static PlatformMemory platform;
  static SeamSlot<GlobalMemory> slot(platform);
  return slot;
}

void* FailPointMemory::Allocate(size_t bytes, bool zeroFill) {
  if (++allocations == failAllocation) return nullptr;
  void* block = MemorySeam().Platform().Allocate(bytes, zeroFill);
  if (block) ++live;
  return block;
}

bool FailPointMemory::Lock(void*) { return ++locks != failLock; }

bool FailPointMemory::Unlock(void*) { return ++unlocks != failUnlock; }

FailPointMemory::~FailPointMemory() {
  for (void* block : refused_) MemorySeam().Platform().Free(block);
}

bool FailPointMemory::Free(void* block) {
  if (++frees == failFree) {
    if (block) refused_.push_back(block);
    return false;
  }
  if (block) --live;
  return MemorySeam().Platform().Free(block);
}

}  // namespace common
