#include "render/passes/kernels/run_length.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace weftrun {
namespace {

constexpr size_t kMaxBlock = 128;

size_t RunAt(const uint8_t* source, size_t pos, size_t length) {
  const size_t limit = std::min(kMaxBlock, length - pos);
  const uint8_t value = source[pos];
  size_t run = 1;
  if (limit > 1 && source[pos + 1] != value) return 1;
  // Long runs (mostly blank stretches) eight bytes at a time.
  const uint64_t pattern = 0x0101010101010101ull * value;
  while (run + 8 <= limit) {
    uint64_t word;
    std::memcpy(&word, source + pos + run, 8);
    if (word != pattern) break;
    run += 8;
  }
  while (run < limit && source[pos + run] == value) ++run;
  return run;
}

class Packer {
 public:
  Packer(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}
  void Literal(const uint8_t* bytes, size_t count) {
    Put(static_cast<uint8_t>(count - 1), bytes, count);
  }
  void Repeat(uint8_t byte, size_t count) { Put(static_cast<uint8_t>(1 - static_cast<int>(count)), &byte, 1); }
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
  size_t size_ = 0;
  bool overflow_ = false;
};

}  // namespace

size_t CompressRunLength(const uint8_t* source, size_t length, uint8_t* out, size_t capacity, int8_t threshold) {
  const size_t t = static_cast<size_t>(std::abs(static_cast<int>(threshold)));
  Packer pack(out, capacity);
  size_t pos = 0;
  size_t carried = 0;  // a run measured ahead, 0 when none
  while (pos < length) {
    const size_t remaining = length - pos;
    if (remaining < t) {
      pack.Literal(source + pos, remaining);
      break;
    }
    size_t run = carried ? carried : RunAt(source, pos, length);
    carried = 0;
    if (run >= t) {
      pack.Repeat(source[pos], run);
      pos += run;
      continue;
    }
    size_t literal = threshold > 0 ? t : run;
    while (pos + literal < length) {
      size_t next = RunAt(source, pos + literal, length);
      if (next >= t) {
        carried = next;
        break;
      }
      literal += next;
      if (literal >= kMaxBlock) {
        carried = literal - (kMaxBlock - 1);
        literal = kMaxBlock - 1;
        break;
      }
    }
    pack.Literal(source + pos, literal);
    pos += literal;
  }
  return pack.size();
}

}  // namespace weftrun
