/*
 * Checks how parameters are placed in a block: by id relative to a base, as single bytes, and as a
 * checksum at the end of a given length. Writes that would fall outside the block must return
 * false and leave it unchanged. The tests start from blocks filled with 0xFF and compare whole
 * blocks where a stray write matters.
 */
#include "render/backend/settings/parameter_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace chromel {
namespace {

// The 0xFF fill makes written bytes stand out and matches the untouched state expected in the
// block mode tests.
struct Block {
  Block() { std::memset(bytes, 0xFF, sizeof bytes); }
  ParameterBlock bytes;
};

// The id range picks the width and k is the offset in it. With base 19, id 22001 goes to 19 + 1 +
// 1 = 21; with base -1, id 23025 goes to -1 + 50 = 49. Words are stored low byte first.
TEST(ParameterBlock, PlacesValuesByTheirId) {
  struct Case {
    const char* name;
    int32_t base;
    int16_t id;
    int16_t value;
    bool ok;
    int32_t position;  // first byte written
    std::vector<uint8_t> bytes;
  };
  // The refused rows lie just outside a rule: base 1 with 22099 gives byte 101, and base -2 with
  // 22000 gives byte -1. A value of -1 means a missing item and is refused too.
  const Case cases[] = {
      {"u16 at p+1+2k, first", -1, 21000, 0x1234, true, 0, {0x34, 0x12}},
      {"u16 at p+1+2k, last", -1, 21049, 0x0102, true, 98, {0x02, 0x01}},
      {"byte at p+1+k", -1, 22000, 0x1AB, true, 0, {0xAB}},
      {"byte at p+1+k, last", -1, 22099, 7, true, 99, {7}},
      {"u16 at p+2k, first", -1, 23001, 0x0506, true, 1, {0x06, 0x05}},
      {"u16 at p+2k, last", -1, 23025, 0x0708, true, 49, {0x08, 0x07}},
      {"base moves everything", 19, 22001, 9, true, 21, {9}},
      {"past the end with a base", 49, 21049, 1, false, 0, {}},
      {"byte past the end", 1, 22099, 1, false, 0, {}},
      {"before the start", -2, 22000, 1, false, 0, {}},
      {"value -1", -1, 22000, -1, false, 0, {}},
      {"id 23000 is not placed", -1, 23000, 1, false, 0, {}},
      {"id 21050", -1, 21050, 1, false, 0, {}},
      {"id 22100", -1, 22100, 1, false, 0, {}},
      {"id 23026", -1, 23026, 1, false, 0, {}},
      {"other ids", -1, 12000, 1, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block block;
    EXPECT_EQ(WriteParameter(block.bytes, c.base, c.id, c.value), c.ok);
    Block expected;
    // Refused rows list no bytes, so the comparison then demands a block that is still all 0xFF.
    for (size_t i = 0; i < c.bytes.size(); ++i) expected.bytes[c.position + static_cast<int32_t>(i)] = c.bytes[i];
    EXPECT_EQ(0, std::memcmp(block.bytes, expected.bytes, kParameterBlockBytes));
  }
}

// The sum covers only the bytes before the checksum itself, and byte 10 shows that nothing past
// the length is touched.
TEST(ParameterBlock, ChecksumOverTheFirstLengthMinusTwoBytes) {
  Block block;
  for (int i = 0; i < kParameterBlockBytes; ++i) block.bytes[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(StoreChecksum(block.bytes, 10));
  EXPECT_EQ(block.bytes[8], 28);  // 0 + 1 + ... + 7
  EXPECT_EQ(block.bytes[9], 0);
  EXPECT_EQ(block.bytes[10], 10);

  Block full;  // 98 bytes of 0xFF: 98 x 255 = 24990 = 0x619E
  ASSERT_TRUE(StoreChecksum(full.bytes, 100));
  EXPECT_EQ(full.bytes[98], 0x9E);
  EXPECT_EQ(full.bytes[99], 0x61);

  // Length 2 is the smallest accepted: there is nothing to sum, so both bytes become 0.
  Block two;
  ASSERT_TRUE(StoreChecksum(two.bytes, 2));
  EXPECT_EQ(two.bytes[0], 0);
  EXPECT_EQ(two.bytes[1], 0);
}

// 1 and 101 are the nearest lengths outside the accepted 2 to 100. 0xFFFF is what a block length
// of -1 turns into in Handle21000.
TEST(ParameterBlock, ChecksumLengthOutsideTheBlockIsRefused) {
  for (int32_t length : {-1, 0, 1, 101, 0xFFFF}) {
    SCOPED_TRACE(length);
    Block block;
    EXPECT_FALSE(StoreChecksum(block.bytes, length));
    Block untouched;
    EXPECT_EQ(0, std::memcmp(block.bytes, untouched.bytes, kParameterBlockBytes));
  }
}

// Only the low byte is kept, so 0x102 is stored as 2. Positions 0 to 99 are accepted; one step
// outside either end is refused.
TEST(ParameterBlock, SingleBytes) {
  Block block;
  EXPECT_TRUE(SetParameterByte(block.bytes, 99, 0x102));
  EXPECT_EQ(block.bytes[99], 2);
  EXPECT_FALSE(SetParameterByte(block.bytes, 100, 1));
  EXPECT_FALSE(SetParameterByte(block.bytes, -1, 1));
}

}  // namespace
}  // namespace chromel
