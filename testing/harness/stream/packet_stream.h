// Reads back the packet framing of a back-end output stream. Every packet
// starts with a little-endian u16 word:
//   0x8000 + n (n = 1..32765)  last packet of a group, n payload bytes;
//   32765                      full packet of a group that goes on;
//   0                          marker packet, a u16 marker code follows.
// Markers come in pairs (1/2 job end, 3/4 page end, 9/10 job start, 13/14
// page start) that never nest. Written apart from the back end's writer so
// that it can check it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stream {

struct StreamItem {
  enum class Kind { kGroup, kMarker };
  Kind kind = Kind::kGroup;
  // kMarker: the code. kGroup: the opening code of the pair around the
  // group, 0 outside every pair.
  uint16_t marker = 0;
  std::vector<uint8_t> payload;  // kGroup: the joined payload of its packets
  size_t packets = 0;            // kGroup: how many packets carried it
};

struct PacketStream {
  std::vector<StreamItem> items;

  // The payloads of the groups inside the pair opened by `openCode`, in order.
  std::vector<std::vector<uint8_t>> GroupsInside(uint16_t openCode) const;
  // Every group's payload joined, markers left out.
  std::vector<uint8_t> Payload() const;
  // The marker codes in order.
  std::vector<uint16_t> Markers() const;
};

// False with a reason on a bad packet word, a truncated packet, a group cut
// off by a marker or by the end, an unknown marker, or a pair that is
// unbalanced or nested.
bool ReadPacketStream(const uint8_t* data, size_t size, PacketStream& out, std::string* error = nullptr);

}  // namespace stream
