// The global-heap seam for fuzz targets whose readers allocate large
// zero-filled work areas on every call. Under the sanitizers each fresh
// block is new memory (freed ones wait in quarantine), so faulting its pages
// in costs more than the reader's work. This heap keeps a few freed blocks
// and hands one back for a request of exactly its size, zero-filled when
// asked: the reader sees the same memory as from the platform heap, and a
// read or write past the requested size is still caught.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "common/platform/global_memory.h"

namespace fuzzing {

class RecyclingMemory : public common::GlobalMemory {
 public:
  RecyclingMemory() = default;
  RecyclingMemory(const RecyclingMemory&) = delete;
  RecyclingMemory& operator=(const RecyclingMemory&) = delete;
  ~RecyclingMemory() override {
    for (const Block& b : kept_) Platform().Free(b.data);
  }

  void* Allocate(size_t bytes, bool zeroFill) override {
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (kept_[i].size != bytes) continue;
      void* data = kept_[i].data;
      kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
      if (zeroFill) std::memset(data, 0, bytes);
      sizes_.emplace_back(data, bytes);
      return data;
    }
    void* data = Platform().Allocate(bytes, zeroFill);
    if (data) sizes_.emplace_back(data, bytes);
    return data;
  }
  bool Lock(void*) override { return true; }
  bool Unlock(void*) override { return true; }
  bool Free(void* block) override {
    for (size_t i = 0; i < sizes_.size(); ++i) {
      if (sizes_[i].first != block) continue;
      const size_t bytes = sizes_[i].second;
      sizes_.erase(sizes_.begin() + static_cast<std::ptrdiff_t>(i));
      // The oldest kept block makes room: blocks of sizes no longer asked
      // for must not fill the list and turn the recent ones away.
      if (kept_.size() == kKept) {
        Platform().Free(kept_.front().data);
        kept_.erase(kept_.begin());
      }
      kept_.push_back({block, bytes});
      return true;
    }
    return Platform().Free(block);
  }

 private:
  static constexpr size_t kKept = 16;
  struct Block {
    void* data;
    size_t size;
  };
  static common::GlobalMemory& Platform() { return common::MemorySeam().Platform(); }

  std::vector<Block> kept_;
  std::vector<std::pair<void*, size_t>> sizes_;  // the blocks handed out, by address
};

// Installs a RecyclingMemory for the whole run of a fuzz target.
inline void UseRecyclingMemory() {
  static RecyclingMemory memory;
  static common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
}

}  // namespace fuzzing
