// A colour table's bytes with their real size: every field is read through
// a check that it lies inside the table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"

namespace dithra {

class TableBytes {
 public:
  TableBytes(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  size_t size() const { return size_; }
  // True when `count` bytes from `offset` lie inside the table.
  bool Fits(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }
  // Only after Fits(offset, n) for the bytes read:
  const uint8_t* At(size_t offset) const { return data_ + offset; }
  uint8_t U8(size_t offset) const { return data_[offset]; }
  int8_t I8(size_t offset) const { return static_cast<int8_t>(data_[offset]); }
  int16_t I16LE(size_t offset) const { return static_cast<int16_t>(common::LoadU16LE(data_ + offset)); }
  int16_t I16BE(size_t offset) const { return static_cast<int16_t>(common::LoadU16BE(data_ + offset)); }
  uint16_t U16LE(size_t offset) const { return common::LoadU16LE(data_ + offset); }
  uint32_t U32LE(size_t offset) const { return common::LoadU32LE(data_ + offset); }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace dithra
