// Freed blocks kept for a later request of exactly their size. A library
// that sets up and releases the same large buffers for every page would
// otherwise get fresh pages from the system each time and fault every one
// of them in again, which costs more than the work done in them. The list
// is bounded in blocks and bytes; when a newly freed block does not fit,
// the oldest kept ones make room, so sizes no longer asked for cannot fill
// it. Fixed arrays only: no call here allocates or throws. Not locked: the
// owner serialises the calls.
#pragma once

#include <cstddef>

namespace common {

class BlockRecycler {
 public:
  static constexpr size_t kMaxKept = 16;
  static constexpr size_t kMaxTracked = 64;

  // Blocks of at least minBytes are tracked; at most maxBytes are kept.
  BlockRecycler(size_t minBytes, size_t maxBytes) : minBytes_(minBytes), maxBytes_(maxBytes) {}
  BlockRecycler(const BlockRecycler&) = delete;
  BlockRecycler& operator=(const BlockRecycler&) = delete;

  // A kept block of exactly `bytes`, now handed out again (its old
  // contents left as they are); null when none is kept.
  void* Take(size_t bytes);
  // Notes a block of `bytes` fresh from the platform as handed out, so that
  // its release can keep it (too small, or the table full: not noted). A
  // note left for the same address (a block freed past this list) is
  // replaced.
  void Track(void* block, size_t bytes);

  // What the release of one block leaves the caller to free for real.
  struct Released {
    bool keptBlock = false;  // the block itself is kept
    size_t count = 0;
    void* toFree[kMaxKept + 1] = {};
  };
  // Keeps a block handed out here (making room if need be); a block it did
  // not hand out, or whose platform size (`usableBytes`, as far as the
  // caller can tell) is below the size noted, is returned to be freed.
  Released Release(void* block, size_t usableBytes);

  // Empties the list; the caller frees the blocks returned.
  size_t Drain(void* out[kMaxKept]);

  size_t KeptBlocks() const { return keptCount_; }
  size_t KeptBytes() const { return keptBytes_; }

 private:
  struct Block {
    void* data;
    size_t bytes;
  };
  void DropOldest(Released& r);

  size_t minBytes_;
  size_t maxBytes_;
  Block kept_[kMaxKept] = {};  // oldest first
  size_t keptCount_ = 0;
  size_t keptBytes_ = 0;
  Block tracked_[kMaxTracked] = {};  // handed out; empty entries have null data
};

}  // namespace common
