// Owner of one fixed block from the global-heap seam, zero-filled.
#pragma once

#include <cstddef>
#include <utility>

#include "common/platform/global_memory.h"

namespace chromel {

class GlobalBlock {
 public:
  GlobalBlock() = default;
  // Empty (get() null) when the heap refuses the block.
  explicit GlobalBlock(size_t bytes) : data_(common::Memory().Allocate(bytes, true)) {}
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  GlobalBlock(GlobalBlock&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
  GlobalBlock& operator=(GlobalBlock&& other) noexcept {
    if (this != &other) {
      reset();
      data_ = std::exchange(other.data_, nullptr);
    }
    return *this;
  }
  ~GlobalBlock() { reset(); }

  void* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }
  void reset() {
    if (data_) common::Memory().Free(std::exchange(data_, nullptr));
  }

 private:
  void* data_ = nullptr;
};

}  // namespace chromel
