/*
 * Turns a byte buffer into a tree of elements by recursive descent. Each level decodes a length,
 * checks it against the bytes its parent holds, then walks the children.
 */
#include "monitor/core/protocol/ber_element.h"

namespace pellark {
namespace {

bool ParseAt(const uint8_t* data, size_t offset, size_t end, size_t depth, BerElement& out) {
  if (depth > kMaxBerDepth) return false;
  if (end < offset || end - offset < 2) return false;
  out = BerElement();
  out.tag = data[offset];
  out.offset = offset;
  if (!DecodeBerLength(data + offset + 1, end - offset - 1, out.lengthBytes, out.length)) return false;
  // Subtraction form: header and length are both known to lie inside.
  const size_t available = end - offset - 1 - out.lengthBytes;
  if (out.length > available) return false;
  if (!out.constructed()) return true;
  const size_t valueEnd = out.valueOffset() + out.length;
  for (size_t pos = out.valueOffset(); pos < valueEnd;) {
    // The child is parsed in its final place. Each one takes at least two bytes, so pos always
    // advances.
    out.children.emplace_back();
    if (!ParseAt(data, pos, valueEnd, depth + 1, out.children.back())) return false;
    pos += out.children.back().size();
  }
  return true;
}

}  // namespace

bool DecodeBerLength(const uint8_t* data, size_t size, uint8_t& lengthBytes, uint32_t& length) {
  if (size == 0) return false;
  const uint8_t first = data[0];
  if (first < 0x80) {
    lengthBytes = 1;
    length = first;
    return true;
  }
  const size_t count = first & 0x7F;
  // A count of 0 is the indefinite form, which is refused. For 82 01 00 the count is 2, giving
  // length 256 and lengthBytes 3.
  if (count == 0 || count > 4 || count > size - 1) return false;
  uint32_t value = 0;
  for (size_t i = 1; i <= count; ++i) value = (value << 8) | data[i];
  lengthBytes = static_cast<uint8_t>(1 + count);
  length = value;
  return true;
}

// The root counts as depth 1. After a failure, out may hold a partly built tree.
bool ParseBerElement(const uint8_t* data, size_t size, BerElement& out) {
  if (!data) return false;
  return ParseAt(data, 0, size, 1, out);
}

}  // namespace pellark
