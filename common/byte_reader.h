// Bounded reading of outside bytes: every read checks the bytes left first
// and reports failure instead of reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace common {

// A cursor over memory it does not own, so the bytes must outlive the reader. pos_ never passes
// size_, which keeps remaining() from wrapping below zero. A refused read changes neither the
// position nor the output, so the caller can try another layout from the same place.
class ByteReader {
 public:
  // A null pointer counts as zero bytes whatever size comes with it, so a non-empty read fails
  // instead of touching it.
  ByteReader(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

  size_t size() const { return size_; }
  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  const uint8_t* current() const { return data_ + pos_; }

  bool Seek(size_t pos) {
    // The end itself is a valid position: remaining() is 0 there.
    if (pos > size_) return false;
    pos_ = pos;
    return true;
  }
  bool Skip(size_t count) {
    if (count > remaining()) return false;
    pos_ += count;
    return true;
  }
  bool ReadBytes(void* out, size_t count) {
    // Comparing with the bytes left, not pos_ + count with size_, cannot overflow for a huge
    // count.
    if (count > remaining()) return false;
    // An empty reader may hold a null pointer, which memcpy must not get even for zero bytes.
    if (count) std::memcpy(out, data_ + pos_, count);
    pos_ += count;
    return true;
  }
  // Take has already moved on, so the byte lies just behind pos_; the comma makes the result true
  // even for a zero byte.
  bool U8(uint8_t& out) { return Take(1) && (out = data_[pos_ - 1], true); }
  bool U16LE(uint16_t& out) { return ReadLE(out); }
  bool U32LE(uint32_t& out) { return ReadLE(out); }
  bool U64LE(uint64_t& out) { return ReadLE(out); }
  bool U16BE(uint16_t& out) { return ReadBE(out); }
  bool U32BE(uint32_t& out) { return ReadBE(out); }
  bool I16LE(int16_t& out) { return ReadSigned<uint16_t>(out, false); }
  bool I32LE(int32_t& out) { return ReadSigned<uint32_t>(out, false); }
  bool I16BE(int16_t& out) { return ReadSigned<uint16_t>(out, true); }
  bool I32BE(int32_t& out) { return ReadSigned<uint32_t>(out, true); }

 private:
  bool Take(size_t count) {
    if (count > remaining()) return false;
    pos_ += count;
    return true;
  }
  template <typename U>
  bool ReadLE(U& out) {
    if (!Take(sizeof(U))) return false;
    U v = 0;
    // The value starts sizeof(U) bytes behind pos_. Bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
    // The inner cast widens the byte before the shift, which for 64 bits reaches 56 and would be
    // undefined on an int.
    for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(data_[pos_ - sizeof(U) + i]) << (8 * i));
    out = v;
    return true;
  }
  template <typename U>
  bool ReadBE(U& out) {
    if (!Take(sizeof(U))) return false;
    U v = 0;
    // Each step moves the earlier bytes up: 12 34 gives 0x12, then 0x1200 | 0x34 = 0x1234.
    for (size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>((v << 8) | data_[pos_ - sizeof(U) + i]);
    out = v;
    return true;
  }
  template <typename U, typename S>
  bool ReadSigned(S& out, bool bigEndian) {
    U v = 0;
    if (!(bigEndian ? ReadBE(v) : ReadLE(v))) return false;
    // Copies the bit pattern, so FF FE read big-endian is 0xFFFE and becomes -2. U and S must have
    // the same width.
    std::memcpy(&out, &v, sizeof(out));
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Little/big-endian loads and stores at a known-good position (the caller has
// already bounded the offset by the real size).
inline uint16_t LoadU16LE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LoadU32LE(const uint8_t* p) {
  // Without the casts the bytes would shift as signed int, and a top byte of 0x80 or more would
  // run into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t LoadU16BE(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t LoadU32BE(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
         static_cast<uint32_t>(p[3]);
}
inline void StoreU16LE(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32LE(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void StoreU16BE(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void StoreU32BE(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The same stores at the end of a growing buffer (file and block writers).
inline void AppendU16LE(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendU32LE(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void AppendU16BE(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void AppendU32BE(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
}

// UTF-16 LE text in `size` bytes, up to its first null unit or the last
// whole unit (an odd last byte is no unit).
inline std::u16string Utf16LeText(const uint8_t* p, size_t size) {
  std::u16string text;
  if (!p) return text;
  // Written as i + 1 < size so that size 0 cannot wrap; size 5 reads units at 0 and 2 and leaves
  // byte 4.
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(LoadU16LE(p + i));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace common
