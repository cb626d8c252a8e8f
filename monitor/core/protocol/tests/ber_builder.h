// A small BER writer for the tests: builds responses the way an agent would
// (long-form lengths where needed).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pellark::test_ber {

using Bytes = std::vector<uint8_t>;

// Lengths below 0x80 take one byte. Longer ones get a count byte and then the length, high byte
// first: 200 bytes give 81 C8, 300 give 82 01 2C.
inline Bytes Tlv(uint8_t tag, const Bytes& content) {
  Bytes out{tag};
  const size_t n = content.size();
  if (n < 0x80) {
    out.push_back(static_cast<uint8_t>(n));
  } else {
    Bytes len;
    // Inserting at the front puts the lowest byte last.
    for (size_t v = n; v; v >>= 8) len.insert(len.begin(), static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(0x80 | len.size()));
    for (uint8_t b : len) out.push_back(b);
  }
  for (uint8_t b : content) out.push_back(b);
  return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) {
    for (uint8_t b : p) out.push_back(b);
  }
  return out;
}

inline Bytes Seq(std::initializer_list<Bytes> parts) { return Tlv(0x30, Concat(parts)); }
// One content byte, so values from 0x80 up are negative to a decoder: Int(0xFF) reads as -1.
inline Bytes Int(uint8_t v) { return Tlv(0x02, {v}); }
inline Bytes Str(const std::string& s) { return Tlv(0x04, Bytes(s.begin(), s.end())); }
inline Bytes Raw(std::initializer_list<uint8_t> b) { return Bytes(b); }

// message { version 0, community, pdu { id, status, index, list } }
inline Bytes Message(uint8_t pduTag, uint8_t requestId, uint8_t errorStatus, uint8_t errorIndex, const Bytes& list,
                     const std::string& community = "public") {
  // Int(0) is the version field, the value that stands for SNMP version 1.
  return Seq({Int(0), Str(community),
              Tlv(pduTag, Concat({Int(requestId), Int(errorStatus), Int(errorIndex), list}))});
}

inline Bytes Binding(const Bytes& value) { return Seq({Tlv(0x06, {0x2B, 0x06, 0x01}), value}); }

}  // namespace pellark::test_ber
