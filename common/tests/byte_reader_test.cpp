#include "common/byte_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ByteReader, ReadsBothByteOrdersAndStopsAtTheEnd) {
  const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE};
  common::ByteReader r(bytes.data(), bytes.size());
  uint16_t le = 0;
  uint16_t be = 0;
  int16_t s = 0;
  ASSERT_TRUE(r.U16LE(le));
  ASSERT_TRUE(r.U16BE(be));
  ASSERT_TRUE(r.I16LE(s));
  EXPECT_EQ(le, 0x0201);
  EXPECT_EQ(be, 0x0304);
  EXPECT_EQ(s, -257);
  uint8_t b = 0;
  EXPECT_FALSE(r.U8(b));
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, AShortReadLeavesThePositionAlone) {
  const uint8_t bytes[3] = {1, 2, 3};
  common::ByteReader r(bytes, sizeof bytes);
  ASSERT_TRUE(r.Skip(1));
  uint32_t v = 0xDEAD;
  EXPECT_FALSE(r.U32LE(v));
  EXPECT_EQ(v, 0xDEADu);
  EXPECT_EQ(r.position(), 1u);
  EXPECT_FALSE(r.Skip(3));
  EXPECT_FALSE(r.Seek(4));
  EXPECT_TRUE(r.Seek(3));
}

TEST(ByteReader, NullDataHasNoBytes) {
  common::ByteReader r(nullptr, 100);
  uint8_t b = 0;
  EXPECT_EQ(r.size(), 0u);
  EXPECT_FALSE(r.U8(b));
}

TEST(ByteStores, RoundTrip) {
  uint8_t buf[4];
  common::StoreU32LE(buf, 0x11223344u);
  EXPECT_EQ(common::LoadU32LE(buf), 0x11223344u);
  EXPECT_EQ(buf[0], 0x44);
  common::StoreU32BE(buf, 0x11223344u);
  EXPECT_EQ(common::LoadU32BE(buf), 0x11223344u);
  EXPECT_EQ(buf[0], 0x11);
  common::StoreU16BE(buf, 0xABCD);
  EXPECT_EQ(common::LoadU16BE(buf), 0xABCD);
  common::StoreU16LE(buf, 0xABCD);
  EXPECT_EQ(common::LoadU16LE(buf), 0xABCD);
}

}  // namespace
