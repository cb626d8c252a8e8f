// The global-heap seam for fuzz targets whose readers allocate large
// zero-filled work areas on every call. Under the sanitizers each fresh
// block is new memory (freed ones wait in quarantine), so faulting its pages
// in costs more than the reader's work. This heap keeps a few freed blocks
// and hands one back for a request of exactly its size, zero-filled when
// asked: the reader sees the same memory as from the platform heap, and a
// read or write past the requested size is still caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/platform/block_recycler.h"
#include "common/platform/global_memory.h"

namespace fuzzing {

class RecyclingMemory : public common::GlobalMemory {
 public:
  RecyclingMemory() = default;
  RecyclingMemory(const RecyclingMemory&) = delete;
  RecyclingMemory& operator=(const RecyclingMemory&) = delete;
  ~RecyclingMemory() override {
    void* kept[common::BlockRecycler::kMaxKept];
    const size_t n = recycler_.Drain(kept);
    for (size_t i = 0; i < n; ++i) Platform().Free(kept[i]);
  }

  void* Allocate(size_t bytes, bool zeroFill) override {
    if (void* data = recycler_.Take(bytes)) {
      if (zeroFill) std::memset(data, 0, bytes);
      return data;
    }
    void* data = Platform().Allocate(bytes, zeroFill);
    recycler_.Track(data, bytes);
    return data;
  }
  bool Lock(void*) override { return true; }
  bool Unlock(void*) override { return true; }
  bool Free(void* block) override {
    const common::BlockRecycler::Released r = recycler_.Release(block, SIZE_MAX);
    bool freed = true;
    for (size_t i = 0; i < r.count; ++i) freed = Platform().Free(r.toFree[i]) && freed;
    return freed;
  }

 private:
  static common::GlobalMemory& Platform() { return common::MemorySeam().Platform(); }

  common::BlockRecycler recycler_{1, SIZE_MAX};
};

// Installs a RecyclingMemory for the whole run of a fuzz target.
inline void UseRecyclingMemory() {
  static RecyclingMemory memory;
  static common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
}

}  // namespace fuzzing
