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

// What the incremental reader hands on as soon as it has read it whole.
class PacketListener {
 public:
  // Payload bytes of the group being read (a packet may come in pieces);
  // `openMarker` is the opening code of the pair around it, 0 outside.
  virtual void Payload(const uint8_t* data, size_t size, uint16_t openMarker) = 0;
  // The group's last packet is complete.
  virtual void GroupEnd(size_t packets, uint16_t openMarker) = 0;
  virtual void Marker(uint16_t code) = 0;

 protected:
  ~PacketListener() = default;
};

// The framing read as the stream arrives, in pieces of any size, keeping
// nothing but the packet in hand: a long stream is checked in bounded
// memory. Feed returns false, with a reason, once the framing is broken;
// Finish checks that the stream may end where it ended.
class PacketReader {
 public:
  explicit PacketReader(PacketListener& listener) : listener_(listener) {}

  bool Feed(const uint8_t* data, size_t size);
  bool Finish();
  const std::string& error() const { return error_; }

 private:
  enum class State { kWord, kPayload, kMarkerCode };
  bool Fail(const std::string& what);
  bool Word(uint16_t word);
  bool MarkerCode(uint16_t code);

  PacketListener& listener_;
  State state_ = State::kWord;
  uint64_t pos_ = 0;          // bytes consumed
  uint8_t half_[2] = {};      // a word cut between two pieces
  size_t halfBytes_ = 0;
  size_t payloadLeft_ = 0;    // of the packet being read
  bool lastPacket_ = false;
  size_t packets_ = 0;        // of the group being read
  uint16_t open_ = 0;
  bool broken_ = false;
  std::string error_;
};

// False with a reason on a bad packet word, a truncated packet, a group cut
// off by a marker or by the end, an unknown marker, or a pair that is
// unbalanced or nested.
bool ReadPacketStream(const uint8_t* data, size_t size, PacketStream& out, std::string* error = nullptr);

}  // namespace stream
