// The output buffering: bit packing and stuffing, the overflow area that
// carries bytes into the next chunk, and the 16-byte trims.
#include <gtest/gtest.h>

#include <numeric>

#include "render/backend/tagged/jpeg/jpeg_error.h"
#include "render/backend/tagged/jpeg/jpeg_output.h"
#include "render/backend/tagged/jpeg/tests/bit_string.h"

namespace chromel::jpeg_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Cuts the chunk to the bytes the output reports as written, leaving out the unused rest.
Bytes Written(const JpegOutput& out, const Bytes& chunk) {
  return Bytes(chunk.begin(), chunk.begin() + out.fill());
}

TEST(JpegOutput, PacksBitsMostSignificantFirstAndStuffsFF) {
  struct Row {
    const char* name;
    std::vector<std::pair<uint32_t, int>> puts;
    Bytes expected;
  };
  // In the first row 101 and 11111 join to 10111111 = 0xBF. A data byte 0xFF gets a zero after it
  // so that a decoder does not read it as the start of a marker, and this applies wherever the
  // byte came from: one put, several puts or the final padding.
  const Row rows[] = {
      {"two codes make one byte", {{0b101, 3}, {0b11111, 5}}, {0xBF}},
      {"a full FF byte is stuffed", {{0xFF, 8}}, {0xFF, 0x00}},
      {"FF across two puts", {{0x7, 3}, {0x1F, 5}, {0x00, 8}}, {0xFF, 0x00, 0x00}},
      {"bits above count are ignored", {{0xFFFFFF01, 8}}, {0x01}},
      {"32 bits at once", {{0x12FF3456, 32}}, {0x12, 0xFF, 0x00, 0x34, 0x56}},
      {"pending bits padded with ones", {{0b101, 3}}, {0xBF}},
      {"padding that completes FF is stuffed", {{0x7F, 7}}, {0xFF, 0x00}},
      {"padding after whole bytes adds nothing", {{0x1234, 16}}, {0x12, 0x34}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes chunk(64);
    JpegOutput out;
    out.BeginChunk(chunk.data(), 64);
    for (const auto& put : row.puts) out.PutBits(put.first, put.second);
    // Bits short of a whole byte stay pending until this call, so the comparison has to come after
    // it.
    out.FlushBitsWithOnes();
    EXPECT_EQ(Written(out, chunk), row.expected);
  }
}

TEST(JpegOutput, BitStringHelperAgreesWithTheOutput) {
  Bytes chunk(64);
  JpegOutput out;
  out.BeginChunk(chunk.data(), 64);
  // Seven bits and one bit complete 0xFF across two puts, while the helper gets the same eight as
  // one code. Both must give FF 00 AF, the last byte being 1010 padded with ones.
  out.PutBits(0b1111111, 7);
  out.PutBits(0b1, 1);
  out.PutBits(0b1010, 4);
  out.FlushBitsWithOnes();
  EXPECT_EQ(Written(out, chunk), BitString().Code("11111111").Code("1010").Bytes());
}

TEST(JpegOutput, BytesBeyondTheChunkStartTheNextChunk) {
  Bytes first(8);
  JpegOutput out;
  out.BeginChunk(first.data(), 8);
  for (int i = 0; i < 13; ++i) out.PutByte(static_cast<uint8_t>(i));
  EXPECT_TRUE(out.ChunkFull());
  EXPECT_EQ(first, (Bytes{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(out.overflowFill(), 5u);

  Bytes second(16);
  // Carried bytes are copied in first, so the fill starts at 5 and the next byte written follows
  // them in stream order.
  out.BeginChunk(second.data(), 16);
  EXPECT_EQ(out.fill(), 5u);
  EXPECT_EQ(out.overflowFill(), 0u);
  out.PutByte(13);
  EXPECT_EQ(Written(out, second), (Bytes{8, 9, 10, 11, 12, 13}));
}

TEST(JpegOutput, MoreCarriedBytesThanTheNextChunkHoldsStayInOrder) {
  Bytes first(4);
  JpegOutput out;
  out.BeginChunk(first.data(), 4);
  for (int i = 0; i < 14; ++i) out.PutByte(static_cast<uint8_t>(i));
  Bytes second(4);
  // Of the 14 bytes 4 fit the first chunk and 10 are carried. This call moves 4 of them, so the
  // chunk is full before anything new is written and 6 wait for the third chunk.
  out.BeginChunk(second.data(), 4);
  EXPECT_EQ(second, (Bytes{4, 5, 6, 7}));
  EXPECT_TRUE(out.ChunkFull());
  Bytes third(16);
  out.BeginChunk(third.data(), 16);
  EXPECT_EQ(Written(out, third), (Bytes{8, 9, 10, 11, 12, 13}));
}

TEST(JpegOutput, OverflowAreaHolds9216BytesThenFails) {
  Bytes chunk(16);
  JpegOutput out;
  out.BeginChunk(chunk.data(), 16);
  // Fills the chunk and then the overflow area to its last byte, which must still succeed; only
  // the next byte may throw.
  for (uint32_t i = 0; i < 16 + JpegOutput::kOverflowBytes; ++i) out.PutByte(0x11);
  EXPECT_EQ(out.overflowFill(), 9216u);
  try {
    out.PutByte(0x22);
    FAIL() << "no overflow reported";
  } catch (const JpegError& e) {
    EXPECT_TRUE(e.Is(ERR::kOverflow));
    EXPECT_EQ(e.value(), 2);
  }
}

TEST(JpegOutput, TrimMovesTheTailToTheNextChunk) {
  Bytes first(64);
  JpegOutput out;
  out.BeginChunk(first.data(), 64);
  for (int i = 0; i < 37; ++i) out.PutByte(static_cast<uint8_t>(i));
  // Of 37 bytes 32 stay, and the 5 behind them go to the overflow area, from where the next
  // BeginChunk fetches them.
  out.TrimToMultipleOf16();
  EXPECT_EQ(out.fill(), 32u);
  EXPECT_EQ(out.overflowFill(), 5u);

  Bytes second(64);
  out.BeginChunk(second.data(), 64);
  EXPECT_EQ(Written(out, second), (Bytes{32, 33, 34, 35, 36}));

  // A fill already on a multiple of 16 stays.
  for (int i = 0; i < 11; ++i) out.PutByte(0);
  // The 5 carried bytes and 11 new ones make exactly 16, so nothing moves.
  out.TrimToMultipleOf16();
  EXPECT_EQ(out.fill(), 16u);
  EXPECT_EQ(out.overflowFill(), 0u);
}

}  // namespace
}  // namespace chromel::jpeg_test
