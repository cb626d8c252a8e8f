// A large plain record that a fuzz target hands to a reader on every input.
// Allocating and zero-filling a fresh one per input costs more than the
// reader itself (fresh pages under the sanitizers); this one is allocated
// once and zero-filled in place before each use, so every input still
// starts from the all-zero record a reader is given in production.
#pragma once

#include <cstring>
#include <memory>
#include <type_traits>

namespace fuzzing {

template <typename T>
class ReusedRecord {
  static_assert(std::is_trivially_copyable<T>::value, "only plain records are zero-filled in place");

 public:
  ReusedRecord() : record_(new T()) {}

  // The record, all zero.
  T& Zeroed() {
    std::memset(static_cast<void*>(record_.get()), 0, sizeof(T));
    return *record_;
  }

 private:
  std::unique_ptr<T> record_;
};

}  // namespace fuzzing
