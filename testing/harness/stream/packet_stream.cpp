#include "testing/harness/stream/packet_stream.h"

namespace stream {
namespace {

constexpr uint16_t kFullPacket = 32765;
constexpr uint16_t kLastBit = 0x8000;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool IsOpening(uint16_t code) { return code == 1 || code == 3 || code == 9 || code == 13; }
bool IsClosing(uint16_t code) { return code == 2 || code == 4 || code == 10 || code == 14; }

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Run(PacketStream& out, std::string& error) {
    while (pos_ < size_) {
      if (size_ - pos_ < 2) return Fail(error, "a packet word is cut off");
      const uint16_t word = Word(data_ + pos_);
      pos_ += 2;
      if (word == 0) {
        if (!Marker(out, error)) return false;
      } else if (word == kFullPacket) {
        if (!Payload(kFullPacket, error)) return false;
      } else if (word > kLastBit && word - kLastBit <= kFullPacket) {
        if (!Payload(word - kLastBit, error)) return false;
        group_.kind = StreamItem::Kind::kGroup;
        group_.marker = open_;
        out.items.push_back(std::move(group_));
        group_ = StreamItem{};
      } else {
        return Fail(error, "bad packet word " + std::to_string(word));
      }
    }
    if (group_.packets != 0) return Fail(error, "the stream ends inside a group");
    if (open_ != 0) return Fail(error, "marker " + std::to_string(open_) + " is never closed");
    return true;
  }

 private:
  bool Fail(std::string& error, const std::string& what) {
    error = what + " (at byte " + std::to_string(pos_) + ")";
    return false;
  }

  bool Payload(size_t length, std::string& error) {
    if (size_ - pos_ < length) return Fail(error, "a packet is cut off");
    group_.payload.insert(group_.payload.end(), data_ + pos_, data_ + pos_ + length);
    ++group_.packets;
    pos_ += length;
    return true;
  }

  bool Marker(PacketStream& out, std::string& error) {
    if (size_ - pos_ < 2) return Fail(error, "a marker code is cut off");
    const uint16_t code = Word(data_ + pos_);
    pos_ += 2;
    if (group_.packets != 0) return Fail(error, "marker " + std::to_string(code) + " cuts a group");
    if (IsOpening(code)) {
      if (open_ != 0) return Fail(error, "marker " + std::to_string(code) + " inside pair " + std::to_string(open_));
      open_ = code;
    } else if (IsClosing(code)) {
      if (open_ + 1 != code) return Fail(error, "marker " + std::to_string(code) + " closes no open pair");
      open_ = 0;
    } else {
      return Fail(error, "unknown marker " + std::to_string(code));
    }
    StreamItem item;
    item.kind = StreamItem::Kind::kMarker;
    item.marker = code;
    out.items.push_back(std::move(item));
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  uint16_t open_ = 0;
  StreamItem group_;
};

}  // namespace

std::vector<std::vector<uint8_t>> PacketStream::GroupsInside(uint16_t openCode) const {
  std::vector<std::vector<uint8_t>> groups;
  for (const StreamItem& item : items) {
    if (item.kind == StreamItem::Kind::kGroup && item.marker == openCode) groups.push_back(item.payload);
  }
  return groups;
}

std::vector<uint8_t> PacketStream::Payload() const {
  std::vector<uint8_t> joined;
  for (const StreamItem& item : items) {
    if (item.kind == StreamItem::Kind::kGroup) joined.insert(joined.end(), item.payload.begin(), item.payload.end());
  }
  return joined;
}

std::vector<uint16_t> PacketStream::Markers() const {
  std::vector<uint16_t> codes;
  for (const StreamItem& item : items) {
    if (item.kind == StreamItem::Kind::kMarker) codes.push_back(item.marker);
  }
  return codes;
}

bool ReadPacketStream(const uint8_t* data, size_t size, PacketStream& out, std::string* error) {
  out = PacketStream{};
  std::string reason;
  Reader reader(data, data ? size : 0);
  if (reader.Run(out, reason)) return true;
  if (error) *error = reason;
  return false;
}

}  // namespace stream
