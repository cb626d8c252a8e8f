/*
 * Moves blocks between two fixed tables: tracked_ holds those handed out, kept_ those freed and
 * waiting for reuse. Take moves a block from kept_ to tracked_, and Release moves it back or lists
 * it for the caller to free. keptBytes_ must stay the sum of the sizes in kept_.
 */
#include "common/platform/block_recycler.h"

namespace common {

void* BlockRecycler::Take(size_t bytes) {
  for (size_t i = 0; i < keptCount_; ++i) {
    if (kept_[i].bytes != bytes) continue;
    const Block b = kept_[i];
    for (size_t j = i + 1; j < keptCount_; ++j) kept_[j - 1] = kept_[j];
    --keptCount_;
    keptBytes_ -= b.bytes;
    Track(b.data, b.bytes);
    return b.data;
  }
  return nullptr;
}

void BlockRecycler::Track(void* block, size_t bytes) {
  if (!block) return;
  Block* free = nullptr;
  for (Block& t : tracked_) {
    if (t.data == block) {
      // Cleared before the size test below, so an old size cannot survive for a reused address
      // even when the new block is not noted.
      t = Block{};
      if (!free) free = &t;
      break;
    }
    if (!t.data && !free) free = &t;
  }
  if (bytes < minBytes_ || bytes > maxBytes_) return;
  if (free) *free = {block, bytes};
}

// Needs a non-empty list. The loop in Release ensures it: Track notes no block above maxBytes_, so
// an empty list has room.
void BlockRecycler::DropOldest(Released& r) {
  r.toFree[r.count++] = kept_[0].data;
  keptBytes_ -= kept_[0].bytes;
  for (size_t j = 1; j < keptCount_; ++j) kept_[j - 1] = kept_[j];
  --keptCount_;
}

BlockRecycler::Released BlockRecycler::Release(void* block, size_t usableBytes) {
  Released r;
  Block* entry = nullptr;
  if (block) {
    for (Block& t : tracked_) {
      if (t.data == block) {
        entry = &t;
        break;
      }
    }
  }
  if (!entry) {
    if (block) r.toFree[r.count++] = block;
    return r;
  }
  const Block b = *entry;
  *entry = Block{};
  if (b.bytes > usableBytes) {
    r.toFree[r.count++] = block;
    return r;
  }
  while (keptCount_ == kMaxKept || keptBytes_ + b.bytes > maxBytes_) DropOldest(r);
  kept_[keptCount_++] = b;
  keptBytes_ += b.bytes;
  r.keptBlock = true;
  return r;
}

size_t BlockRecycler::Drain(void* out[kMaxKept]) {
  const size_t n = keptCount_;
  for (size_t i = 0; i < n; ++i) out[i] = kept_[i].data;
  keptCount_ = 0;
  keptBytes_ = 0;
  return n;
}

}  // namespace common
