// Decoder of BER type-length-value elements, parsed in place: an element
// records where its bytes lie in the buffer it was parsed from, and the
// buffer must outlive it. Lengths of up to four bytes are checked against
// the bytes really present without wrapping; nesting is limited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pellark {

constexpr size_t kMaxBerDepth = 16;

// The universal tags the SNMP messages use.
constexpr uint8_t kBerInteger = 0x02;
constexpr uint8_t kBerOctetString = 0x04;
constexpr uint8_t kBerNull = 0x05;
constexpr uint8_t kBerObjectIdentifier = 0x06;
constexpr uint8_t kBerSequence = 0x30;

struct BerElement {
  uint8_t tag = 0;
  uint8_t lengthBytes = 0;  // bytes of the length field: 1 short form, 2 to 5 long form
  uint32_t length = 0;      // bytes of the value
  size_t offset = 0;        // of the tag byte, in the parsed buffer
  std::vector<BerElement> children;

  // 0x30 (SEQUENCE) and every tag with the bits 0xA0 set hold elements.
  static bool IsConstructed(uint8_t tag) { return tag == 0x30 || (tag & 0xA0) == 0xA0; }
  bool constructed() const { return IsConstructed(tag); }
  size_t valueOffset() const { return offset + 1 + lengthBytes; }
  size_t size() const { return 1 + lengthBytes + static_cast<size_t>(length); }
};

// Parses the element at the start of data[0..size) and, recursively, its
// children. False when a length is invalid, an element does not fit in the
// bytes its parent holds, or nesting is deeper than kMaxBerDepth. Bytes
// after the element are not looked at.
bool ParseBerElement(const uint8_t* data, size_t size, BerElement& out);

// The short or long length form (lengths of up to four bytes).
bool DecodeBerLength(const uint8_t* data, size_t size, uint8_t& lengthBytes, uint32_t& length);

}  // namespace pellark
