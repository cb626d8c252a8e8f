// One-bit output words: bit order, word stores and the band's last bytes.
#include <gtest/gtest.h>

#include <vector>

#include "render/halftone/kernels/one_bit_output.h"

namespace dithra {
namespace {

// Position p counts pixels from the left, and its bit is p with the low three bits flipped, so
// that a word stored low byte first reads left to right: position 9 is bit 14, mask 0x4000.
TEST(OneBitOutput, TablesOfPositions) {
  OneBitTables t;
  BuildOneBitTables(&t);
  EXPECT_EQ(t.bitPosition[0], 7);
  EXPECT_EQ(t.bitPosition[7], 0);
  EXPECT_EQ(t.bitPosition[8], 15);
  EXPECT_EQ(t.bitPosition[31], 24);
  // Positions from 32 on lie past the word; their masks are 0, which sets no bit.
  EXPECT_EQ(t.bitPosition[32], -1);
  EXPECT_EQ(t.positionMask[0], 0x80u);
  EXPECT_EQ(t.positionMask[9], 0x4000u);
  EXPECT_EQ(t.positionMask[32], 0u);
  EXPECT_EQ(t.positionMask[33], 0u);
  EXPECT_EQ(t.bitTable[5], 32u);
  EXPECT_EQ(t.bitTable[32], 0u);
}

TEST(OneBitOutput, WordsReadAsAPlainBitStream) {
  OneBitTables t;
  BuildOneBitTables(&t);
  std::vector<uint8_t> line0(12, 0xEE), line1(12, 0xEE);
  OneBitPlaneOutput out(line0.data(), line1.data(), t, 0);
  // 20 pairs: line 0 gets a dot on every first pixel, line 1 on pixel 9 only.
  for (int32_t pair = 0; pair < 20; ++pair) out.PutPair(1, pair == 4 ? 2 : 0);
  // The first 32 pixels fill a whole word, so 8 remain here: one more byte is stored and bytes 5
  // to 11 keep their fill.
  out.Finish(0, 40);
  EXPECT_EQ(line0, (std::vector<uint8_t>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(line1, (std::vector<uint8_t>{0x00, 0x40, 0x00, 0x00, 0x00, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(OneBitOutput, OneLineBandKeepsLineZero) {
  OneBitTables t;
  BuildOneBitTables(&t);
  std::vector<uint8_t> line(8, 0xEE);
  OneBitPlaneOutput out(line.data(), line.data(), t, 0);
  // Sixteen pairs fill the word exactly, and it is stored without a Finish call.
  for (int32_t pair = 0; pair < 16; ++pair) out.PutPair(3, 0);
  EXPECT_EQ(line, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(OneBitOutput, LastBytesFollowBitOffsetAndWidth) {
  OneBitTables t;
  BuildOneBitTables(&t);
  struct Row {
    uint32_t bitOffset, width;
    // Bits used, rounded up to bytes: 6 + 4 = 10 bits take 2. At 32 bits nothing is left over,
    // hence 0.
    size_t bytes;  // bytes of the last word stored
  } rows[] = {{0, 2, 1}, {0, 8, 1}, {0, 10, 2}, {6, 4, 2}, {0, 26, 4}, {2, 30, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.bitOffset << "+" << r.width);
    std::vector<uint8_t> line0(8, 0xEE), line1(8, 0xEE);
    OneBitPlaneOutput out(line0.data(), line1.data(), t, static_cast<int32_t>(r.bitOffset));
    for (uint32_t pair = 0; pair < (r.width + 1) / 2; ++pair) out.PutPair(3, 3);
    out.Finish(r.bitOffset, r.width);
    const size_t stored = r.bitOffset + r.width == 32 ? 4 : r.bytes;
    // Stored bytes here are 0xFF or partly filled, such as 0x03 and 0xC0 for 6+4, so none can
    // equal the fill.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(line0[i] != 0xEE, i < stored) << i;
  }
}

}  // namespace
}  // namespace dithra
