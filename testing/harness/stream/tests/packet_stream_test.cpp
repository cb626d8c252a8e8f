/*
 * Checks the packet framing reader on streams built by small helpers. Words are little-endian; a
 * word of 0 announces a marker code, other words give a packet's length, with the high bit set on
 * the last packet of a group. Some tests parse a whole stream into items, others feed it in pieces
 * through a listener, and the two readings must agree. Broken streams must be refused with a
 * reason.
 */
#include "testing/harness/stream/packet_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first: 9 is written as 09 00.
void PutWord(Bytes& out, uint16_t word) {
  out.push_back(static_cast<uint8_t>(word));
  out.push_back(static_cast<uint8_t>(word >> 8));
}

// Four bytes in all, such as 00 00 09 00 for code 9.
Bytes Marker(uint16_t code) {
  Bytes out;
  PutWord(out, 0);
  PutWord(out, code);
  return out;
}

// A packet of `length` bytes of `fill`, last of its group or not.
Bytes Packet(size_t length, uint8_t fill, bool last) {
  // The length is not checked here, so a test can also ask for packets the reader refuses. A last
  // packet of 3 bytes starts with the word 0x8003, stored as 03 80.
  Bytes out;
  PutWord(out, static_cast<uint16_t>(last ? 0x8000 + length : length));
  out.insert(out.end(), length, fill);
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}


// The incremental reader fed in pieces of one size: what it handed on.
struct PieceRead {
  // Becomes true only when the feeds and Finish all succeed.
  bool ok = false;
  std::vector<uint16_t> markers;
  Bytes payload;
  std::vector<size_t> groupPackets;
};

// Runs the incremental reader over the data and records its callbacks. The listener writes through
// a pointer into the local result, which is returned after Finish, when no more callbacks can
// come.
PieceRead ReadInPieces(const Bytes& data, size_t piece) {
  struct Listener : stream::PacketListener {
    PieceRead* read;
    // Appending makes the result independent of how many calls deliver the payload.
    void Payload(const uint8_t* p, size_t n, uint16_t) override { read->payload.insert(read->payload.end(), p, p + n); }
    void GroupEnd(size_t packets, uint16_t) override { read->groupPackets.push_back(packets); }
    void Marker(uint16_t code) override { read->markers.push_back(code); }
  };
  PieceRead read;
  Listener listener;
  listener.read = &read;
  stream::PacketReader reader(listener);
  bool ok = true;
  for (size_t at = 0; ok && at < data.size(); at += piece) {
    ok = reader.Feed(data.data() + at, std::min(piece, data.size() - at));
  }
  // A refused piece ends the loop, and Finish is then not called.
  read.ok = ok && reader.Finish();
  return read;
}

// Markers work in pairs: 9 with 10, 13 with 14, 1 with 2. Pair 0 stands for groups outside a pair.
// The middle group joins a full packet of 32765 bytes and a last one of 5, making 32770.
TEST(PacketStream, GroupsTakeTheirPairAndJoinTheirPackets) {
  const Bytes data = Join({Packet(3, 0xAA, true), Marker(9), Packet(32765, 0x11, false), Packet(5, 0x22, true),
                           Marker(10), Marker(13), Packet(1, 0x33, true), Marker(14), Marker(1), Marker(2)});
  stream::PacketStream parsed;
  std::string error;
  ASSERT_TRUE(stream::ReadPacketStream(data.data(), data.size(), parsed, &error)) << error;
  EXPECT_EQ(parsed.Markers(), (std::vector<uint16_t>{9, 10, 13, 14, 1, 2}));
  ASSERT_EQ(parsed.GroupsInside(0).size(), 1u);
  EXPECT_EQ(parsed.GroupsInside(0)[0], Bytes(3, 0xAA));
  const auto jobStart = parsed.GroupsInside(9);
  ASSERT_EQ(jobStart.size(), 1u);
  ASSERT_EQ(jobStart[0].size(), 32770u);
  // The two sides of the seam: the last byte of the first packet and the first byte of the second.
  EXPECT_EQ(jobStart[0][32764], 0x11);
  EXPECT_EQ(jobStart[0][32765], 0x22);
  // Item 0 is the first group and item 1 is marker 9, so item 2 is the joined group.
  EXPECT_EQ(parsed.items[2].packets, 2u);
  EXPECT_EQ(parsed.GroupsInside(13), (std::vector<Bytes>{Bytes{0x33}}));
  EXPECT_TRUE(parsed.GroupsInside(1).empty());
  EXPECT_EQ(parsed.Payload().size(), 3u + 32770u + 1u);
}

// No bytes means no items, and a null pointer is accepted along with size 0.
TEST(PacketStream, EmptyStreamIsValid) {
  stream::PacketStream parsed;
  EXPECT_TRUE(stream::ReadPacketStream(nullptr, 0, parsed));
  EXPECT_TRUE(parsed.items.empty());
}

// Each row breaks one framing rule. Both a false result and a filled error text are required.
TEST(PacketStream, RefusesBrokenFraming) {
  struct Row {
    std::string name;
    Bytes data;
  };
  Bytes oddWord;
  PutWord(oddWord, 100);  // neither a full packet nor a last one
  oddWord.insert(oddWord.end(), 100, 0);
  Bytes emptyLast;
  PutWord(emptyLast, 0x8000);
  Bytes tooLong;
  PutWord(tooLong, 0x8000 + 32766);
  // The payload is there in full, so the length, one above the 32765 of a full packet, is what
  // gets refused and not a cut.
  tooLong.insert(tooLong.end(), 32766, 0);
  // The word still promises 10 bytes but 9 follow.
  Bytes shortPacket = Packet(10, 1, true);
  shortPacket.pop_back();
  const Row rows[] = {
      {"a lone byte", Bytes{0x01}},
      {"a word that is no packet", oddWord},
      {"a last packet without payload", emptyLast},
      {"a last packet longer than a full one", tooLong},
      {"a packet cut short", shortPacket},
      {"a marker code cut off", Bytes{0, 0, 9}},
      {"a group without its last packet", Packet(32765, 1, false)},
      {"a marker inside a group", Join({Packet(32765, 1, false), Marker(9), Packet(1, 1, true), Marker(10)})},
      {"an unknown marker", Marker(5)},
      {"a close without an open", Marker(10)},
      {"a close of another pair", Join({Marker(9), Marker(14)})},
      {"nested pairs", Join({Marker(9), Marker(13), Marker(14), Marker(10)})},
      {"a pair never closed", Join({Marker(3), Packet(2, 0, true)})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    stream::PacketStream parsed;
    std::string error;
    EXPECT_FALSE(stream::ReadPacketStream(row.data.data(), row.data.size(), parsed, &error));
    EXPECT_FALSE(error.empty());
  }
}

// Pieces cut anywhere (inside words, marker codes and payloads) read as the
// whole stream does.
TEST(PacketStream, PiecesOfAnySizeReadAsTheWhole) {
  const Bytes data = Join({Packet(3, 0xAA, true), Marker(9), Packet(32765, 0x11, false), Packet(5, 0x22, true),
                           Marker(10), Marker(13), Packet(1, 0x33, true), Marker(14)});
  stream::PacketStream whole;
  ASSERT_TRUE(stream::ReadPacketStream(data.data(), data.size(), whole));
  // Small sizes split words and marker codes, 4096 splits the long payload, and the last size
  // passes the stream whole.
  for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}, data.size()}) {
    SCOPED_TRACE(piece);
    const PieceRead read = ReadInPieces(data, piece);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.markers, whole.Markers());
    EXPECT_EQ(read.payload, whole.Payload());
    EXPECT_EQ(read.groupPackets, (std::vector<size_t>{1, 2, 1}));
  }
  // Cut off inside a word, a marker code and a packet: only the end tells.
  for (size_t cut : {size_t{1}, size_t{7}, size_t{10}, size_t{100}}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(ReadInPieces(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut)), 1).ok);
  }
}

}  // namespace
