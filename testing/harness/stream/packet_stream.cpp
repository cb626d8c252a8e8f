#include "testing/harness/stream/packet_stream.h"

namespace stream {
namespace {

constexpr uint16_t kFullPacket = 32765;
constexpr uint16_t kLastBit = 0x8000;

uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool IsOpening(uint16_t code) { return code == 1 || code == 3 || code == 9 || code == 13; }
bool IsClosing(uint16_t code) { return code == 2 || code == 4 || code == 10 || code == 14; }

// The whole stream's items, for callers that keep them.
class ItemCollector : public PacketListener {
 public:
  explicit ItemCollector(PacketStream& out) : out_(out) {}

  void Payload(const uint8_t* data, size_t size, uint16_t) override {
    group_.payload.insert(group_.payload.end(), data, data + size);
  }
  void GroupEnd(size_t packets, uint16_t openMarker) override {
    group_.kind = StreamItem::Kind::kGroup;
    group_.marker = openMarker;
    group_.packets = packets;
    out_.items.push_back(std::move(group_));
    group_ = StreamItem{};
  }
  void Marker(uint16_t code) override {
    StreamItem item;
    item.kind = StreamItem::Kind::kMarker;
    item.marker = code;
    out_.items.push_back(std::move(item));
  }

 private:
  PacketStream& out_;
  StreamItem group_;
};

}  // namespace

bool PacketReader::Fail(const std::string& what) {
  broken_ = true;
  error_ = what + " (at byte " + std::to_string(pos_) + ")";
  return false;
}

bool PacketReader::Word(uint16_t word) {
  if (word == 0) {
    state_ = State::kMarkerCode;
  } else if (word == kFullPacket || (word > kLastBit && word - kLastBit <= kFullPacket)) {
    lastPacket_ = word != kFullPacket;
    payloadLeft_ = lastPacket_ ? word - kLastBit : kFullPacket;
    state_ = State::kPayload;
  } else {
    return Fail("bad packet word " + std::to_string(word));
  }
  return true;
}

bool PacketReader::MarkerCode(uint16_t code) {
  state_ = State::kWord;
  if (packets_ != 0) return Fail("marker " + std::to_string(code) + " cuts a group");
  if (IsOpening(code)) {
    if (open_ != 0) return Fail("marker " + std::to_string(code) + " inside pair " + std::to_string(open_));
    open_ = code;
  } else if (IsClosing(code)) {
    if (open_ + 1 != code) return Fail("marker " + std::to_string(code) + " closes no open pair");
    open_ = 0;
  } else {
    return Fail("unknown marker " + std::to_string(code));
  }
  listener_.Marker(code);
  return true;
}

bool PacketReader::Feed(const uint8_t* data, size_t size) {
  if (broken_) return false;
  if (!data) size = 0;
  size_t at = 0;
  while (at < size) {
    if (state_ == State::kPayload) {
      const size_t n = size - at < payloadLeft_ ? size - at : payloadLeft_;
      listener_.Payload(data + at, n, open_);
      at += n;
      pos_ += n;
      payloadLeft_ -= n;
      if (payloadLeft_ != 0) continue;
      ++packets_;
      state_ = State::kWord;
      if (lastPacket_) {
        listener_.GroupEnd(packets_, open_);
        packets_ = 0;
      }
      continue;
    }
    // A word (packet word or marker code), perhaps cut between two pieces.
    half_[halfBytes_++] = data[at++];
    if (halfBytes_ < 2) continue;
    halfBytes_ = 0;
    pos_ += 2;
    const uint16_t word = ReadWord(half_);
    if (!(state_ == State::kWord ? Word(word) : MarkerCode(word))) return false;
  }
  return true;
}

bool PacketReader::Finish() {
  if (broken_) return false;
  pos_ += halfBytes_;
  if (halfBytes_ != 0) return Fail(state_ == State::kWord ? "a packet word is cut off" : "a marker code is cut off");
  if (state_ == State::kMarkerCode) return Fail("a marker code is cut off");
  if (state_ == State::kPayload) return Fail("a packet is cut off");
  if (packets_ != 0) return Fail("the stream ends inside a group");
  if (open_ != 0) return Fail("marker " + std::to_string(open_) + " is never closed");
  return true;
}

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
  ItemCollector collector(out);
  PacketReader reader(collector);
  if (reader.Feed(data, size) && reader.Finish()) return true;
  if (error) *error = reader.error();
  return false;
}

}  // namespace stream
