#include "common/platform/global_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

#include "common/platform/block_recycler.h"

namespace common {
namespace {

// Large blocks are kept when freed and handed out again for a request of
// the same size: the libraries set up and release the same buffers for
// every page, and fresh pages from the system cost a fault each on first
// touch. What is kept is bounded and released when the module unloads.
class PlatformMemory : public GlobalMemory {
 public:
  static constexpr size_t kRecycledFrom = 64 * 1024;
  static constexpr size_t kKeptAtMost = 32 * 1024 * 1024;

  ~PlatformMemory() override {
    void* kept[BlockRecycler::kMaxKept];
    const size_t n = recycler_.Drain(kept);
    for (size_t i = 0; i < n; ++i) FreeBlock(kept[i]);
  }

  void* Allocate(size_t bytes, bool zeroFill) override {
    if (bytes < kRecycledFrom) return AllocateBlock(bytes, zeroFill);
    void* block = nullptr;
    {
      std::lock_guard<std::mutex> hold(lock_);
      block = recycler_.Take(bytes);
    }
    if (block) {
      if (zeroFill) std::memset(block, 0, bytes);
      return block;
    }
    block = AllocateBlock(bytes, zeroFill);
    if (block) {
      std::lock_guard<std::mutex> hold(lock_);
      recycler_.Track(block, bytes);
    }
    return block;
  }
  bool Lock(void*) override { return true; }
  bool Unlock(void*) override { return true; }
  bool Free(void* block) override {
    BlockRecycler::Released r;
    {
      std::lock_guard<std::mutex> hold(lock_);
      r = recycler_.Release(block, UsableBytes(block));
    }
    bool freed = true;
    for (size_t i = 0; i < r.count; ++i) {
      // Only the block being freed reports; an older kept one that makes
      // room was released by its caller long ago.
      if (!FreeBlock(r.toFree[i]) && r.toFree[i] == block) freed = false;
    }
    return freed;
  }

 private:
  static void* AllocateBlock(size_t bytes, bool zeroFill) {
#ifdef _WIN32
    return ::GlobalAlloc(zeroFill ? GPTR : GMEM_FIXED, bytes);
#else
    return zeroFill ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
#endif
  }
  // What the platform says the block holds, so that a block freed past
  // this heap and handed out again elsewhere is never kept under an old
  // size; SIZE_MAX where it cannot tell.
  static size_t UsableBytes(void* block) {
    if (!block) return 0;
#ifdef _WIN32
    return ::GlobalSize(block);
#elif defined(__GLIBC__)
    return ::malloc_usable_size(block);
#else
    return SIZE_MAX;
#endif
  }
  static bool FreeBlock(void* block) {
#ifdef _WIN32
    return ::GlobalFree(block) == nullptr;
#else
    std::free(block);
    return true;
#endif
  }

  std::mutex lock_;
  BlockRecycler recycler_{kRecycledFrom, kKeptAtMost};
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
