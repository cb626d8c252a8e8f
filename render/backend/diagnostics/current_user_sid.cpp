/*
 * Turns the current user's name into an owned block holding that user's identifier. The name comes
 * first, then a look-up that yields only sizes, then two heap blocks, then the look-up that fills
 * them. Guards own both blocks until the end, so an early return frees them; on success the
 * identifier passes to the result and the domain text is dropped.
 */
#include "render/backend/diagnostics/current_user_sid.h"

#include <utility>

#include "common/platform/global_memory.h"
#include "render/backend/diagnostics/user_accounts.h"

namespace chromel {
namespace {

constexpr uint32_t kUserNameChars = 257;  // the longest user name and its zero

// A zero-filled block of the global heap, freed unless handed on.
class HeapBlock {
 public:
  // A size of 0 allocates nothing and leaves null, which the caller treats like a refused
  // allocation.
  explicit HeapBlock(uint32_t bytes) : block_(bytes ? common::Memory().Allocate(bytes, true) : nullptr) {}
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  ~HeapBlock() {
    if (block_) common::Memory().Free(block_);
  }
  void* get() const { return block_; }
  void* release() { return std::exchange(block_, nullptr); }

 private:
  void* block_;
};

}  // namespace

SidBlock::SidBlock(SidBlock&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SidBlock& SidBlock::operator=(SidBlock&& other) noexcept {
  if (this != &other) {
    if (block_) common::Memory().Free(block_);
    block_ = std::exchange(other.block_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SidBlock::~SidBlock() {
  if (block_) common::Memory().Free(block_);
}

SidBlock CurrentUserSid() {
  UserAccounts& accounts = ActiveUserAccounts();
  char name[kUserNameChars] = {};
  uint32_t nameChars = kUserNameChars;
  if (!accounts.CurrentUserName(name, &nameChars)) return {};
  name[kUserNameChars - 1] = '\0';

  // The first look-up only asks how large the two blocks must be.
  uint32_t sidSize = 0;
  uint32_t domainSize = 0;
  // The result is ignored because a size query fails even for a known name; an unknown one leaves
  // both sizes at 0 and ends at the null check below.
  accounts.LookupAccount(name, nullptr, &sidSize, nullptr, &domainSize);
  HeapBlock sid(sidSize);
  HeapBlock domain(domainSize);
  if (!sid.get() || !domain.get()) return {};
  uint32_t sidBytes = sidSize;
  uint32_t domainChars = domainSize;
  if (!accounts.LookupAccount(name, sid.get(), &sidBytes, static_cast<char*>(domain.get()), &domainChars)) {
    return {};
  }
  return SidBlock(sid.release(), sidSize);
}

}  // namespace chromel
