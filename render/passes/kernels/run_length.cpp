#include "render/passes/kernels/run_length.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "render/passes/kernels/run_maps.h"

namespace weftrun {
namespace {

constexpr size_t kMaxBlock = 128;

class Packer {
 public:
  Packer(uint8_t* out, size_t capacity, const uint8_t* sourceEnd)
      : out_(out), capacity_(capacity), sourceEnd_(sourceEnd) {}
  void Literal(const uint8_t* bytes, size_t count) {
    if (out_ && !overflow_ && capacity_ - size_ > kMaxBlock && static_cast<size_t>(sourceEnd_ - bytes) >= kMaxBlock) {
      // Room on both sides for a whole block: copy in fixed 16-byte pieces,
      // which compilers turn into plain moves; the spare bytes written past
      // the block are inside `capacity` and overwritten by what follows.
      out_[size_] = static_cast<uint8_t>(count - 1);
      for (size_t k = 0; k < count; k += 16) std::memcpy(out_ + size_ + 1 + k, bytes + k, 16);
      size_ += count + 1;
      return;
    }
    Put(static_cast<uint8_t>(count - 1), bytes, count);
  }
  // Two bytes stored as they are, with no copy of a length known only here.
  void Repeat(uint8_t byte, size_t count) {
    if (out_ && !overflow_) {
      if (capacity_ - size_ < 2) {
        overflow_ = true;
        return;
      }
      out_[size_] = static_cast<uint8_t>(1 - static_cast<int>(count));
      out_[size_ + 1] = byte;
    }
    size_ += 2;
  }
  size_t size() const { return overflow_ ? kPackFailed : size_; }

 private:
  void Put(uint8_t head, const uint8_t* bytes, size_t count) {
    if (out_ && !overflow_) {
      if (capacity_ - size_ < count + 1) {
        overflow_ = true;
        return;
      }
      out_[size_] = head;
      std::memcpy(out_ + size_ + 1, bytes, count);
    }
    size_ += count + 1;
  }
  uint8_t* out_;
  size_t capacity_;
  const uint8_t* sourceEnd_;
  size_t size_ = 0;
  bool overflow_ = false;
};

}  // namespace

size_t CompressRunLength(const uint8_t* source, size_t length, uint8_t* out, size_t capacity, int8_t threshold) {
  const size_t t = static_cast<size_t>(std::abs(static_cast<int>(threshold)));
  Packer pack(out, capacity, source + length);
  RunMaps maps(source, length, t);
  size_t pos = 0;
  while (pos < length) {
    const size_t remaining = length - pos;
    if (remaining < t) {
      pack.Literal(source + pos, remaining);
      break;
    }
    if (maps.StartsRun(pos)) {
      // The run's last byte is the first that differs from its successor.
      const size_t cap = std::min(remaining, kMaxBlock);
      const size_t run = maps.NextChange(pos, pos + cap - 1) - pos + 1;
      pack.Repeat(source[pos], run);
      pos += run;
      continue;
    }
    // A literal block runs up to the next start of a run, at the earliest
    // after the threshold's count of bytes when that is positive (no run can
    // start inside the short run at `pos`), and at most to the block limit.
    const size_t cut = pos + std::min(remaining, kMaxBlock - 1);
    const size_t end = maps.NextStart(pos + (threshold > 0 ? t : 1), cut);
    pack.Literal(source + pos, end - pos);
    pos = end;
  }
  return pack.size();
}

}  // namespace weftrun
