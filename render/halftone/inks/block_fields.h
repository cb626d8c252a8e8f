// Little-endian fields at fixed offsets of a block of outside bytes. Every
// read is bounded by the block's real size and reports failure instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/byte_reader.h"

namespace dithra {

class BlockFields {
 public:
  BlockFields(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  size_t size() const { return size_; }
  // True when [offset, offset + length) lies inside the block.
  bool Has(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }
  // The address of `offset`; only after Has() said the bytes are there.
  const uint8_t* At(uint64_t offset) const { return data_ + offset; }

  bool U8(uint64_t offset, uint32_t& out) const {
    if (!Has(offset, 1)) return false;
    out = data_[offset];
    return true;
  }
  bool U16(uint64_t offset, uint32_t& out) const {
    if (!Has(offset, 2)) return false;
    out = common::LoadU16LE(data_ + offset);
    return true;
  }
  bool U32(uint64_t offset, uint32_t& out) const {
    if (!Has(offset, 4)) return false;
    out = common::LoadU32LE(data_ + offset);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace dithra
