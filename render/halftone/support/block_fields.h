// Fields at fixed offsets of a block of outside bytes (ink curve blocks,
// colour tables, calibration blocks). Every read is bounded by the block's
// real size: the checked reads report failure instead, and the loads serve
// offsets that Has() has already bounded.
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

  // Checked little-endian reads.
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

  // Loads; only after Has() covered the bytes read.
  uint8_t LoadU8(uint64_t offset) const { return data_[offset]; }
  int8_t LoadI8(uint64_t offset) const { return static_cast<int8_t>(data_[offset]); }
  uint16_t LoadU16LE(uint64_t offset) const { return common::LoadU16LE(data_ + offset); }
  int16_t LoadI16LE(uint64_t offset) const { return static_cast<int16_t>(common::LoadU16LE(data_ + offset)); }
  int16_t LoadI16BE(uint64_t offset) const { return static_cast<int16_t>(common::LoadU16BE(data_ + offset)); }
  uint32_t LoadU32LE(uint64_t offset) const { return common::LoadU32LE(data_ + offset); }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace dithra
