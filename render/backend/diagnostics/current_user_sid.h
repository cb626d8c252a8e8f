// The current user's security identifier, for the events that name who was
// printing. The block comes from the back end's global heap and is freed
// with it.
#pragma once

#include <cstdint>

namespace chromel {

class SidBlock {
 public:
  SidBlock() = default;
  SidBlock(void* block, uint32_t size) : block_(block), size_(size) {}
  SidBlock(const SidBlock&) = delete;
  SidBlock& operator=(const SidBlock&) = delete;
  SidBlock(SidBlock&& other) noexcept;
  SidBlock& operator=(SidBlock&& other) noexcept;
  ~SidBlock();

  const void* get() const { return block_; }
  uint32_t size() const { return size_; }

 private:
  void* block_ = nullptr;
  uint32_t size_ = 0;
};

// Looks the current user's name up in the local account database. An empty
// block when any step fails; nothing else is left allocated.
SidBlock CurrentUserSid();

}  // namespace chromel
