// A byte buffer that a fuzz target hands to the code under test on every
// input, sized by the input. A fresh allocation per input is fresh memory
// under the sanitizers (freed blocks wait in quarantine), and faulting its
// pages in costs more than the code it feeds. This one is allocated once at
// the largest size a target uses; each use hands out its first `size` bytes
// with every byte after them poisoned, so a read or write past the end is
// still caught (reported as a use of poisoned memory), as it would be past
// an allocation of exactly that size. Bytes before the start are the
// allocation's own red zone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define FUZZING_POISON(address, size) __asan_poison_memory_region((address), (size))
#define FUZZING_UNPOISON(address, size) __asan_unpoison_memory_region((address), (size))
#endif
#endif
#ifndef FUZZING_POISON
#define FUZZING_POISON(address, size) ((void)(address), (void)(size))
#define FUZZING_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace fuzzing {

class ReusedBuffer {
 public:
  explicit ReusedBuffer(size_t capacity) : capacity_(capacity), data_(new uint8_t[capacity > 0 ? capacity : 1]) {
    FUZZING_POISON(data_.get(), capacity_);
  }
  ReusedBuffer(const ReusedBuffer&) = delete;
  ReusedBuffer& operator=(const ReusedBuffer&) = delete;
  ~ReusedBuffer() { FUZZING_UNPOISON(data_.get(), capacity_); }

  // `size` bytes (at most the capacity) of whatever the last use left.
  uint8_t* Take(size_t size) {
    if (size > capacity_) std::abort();  // a harness fault, not a finding
    FUZZING_UNPOISON(data_.get(), capacity_);
    FUZZING_POISON(data_.get() + size, capacity_ - size);
    return data_.get();
  }
  // Poisons every byte again once the bytes handed out are done with: a
  // pointer kept past its use is caught as it would be after a free.
  void Withdraw() { FUZZING_POISON(data_.get(), capacity_); }
  // `size` bytes, all zero.
  uint8_t* TakeZeroed(size_t size) {
    uint8_t* data = Take(size);
    if (size > 0) std::memset(data, 0, size);
    return data;
  }

 private:
  size_t capacity_;
  std::unique_ptr<uint8_t[]> data_;
};

}  // namespace fuzzing
