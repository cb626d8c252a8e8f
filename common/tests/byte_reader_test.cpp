/*
 * Checks the bounded byte reader and the raw load and store helpers for width, byte order and
 * behaviour at the end of the data. A table wraps accessors of different types in one function
 * type, so each row goes through the same trials: an exact fit, one byte short, and a start past
 * the front. Later tests use hand-picked bytes for mixed reads, refused moves, null data and odd
 * offsets. Each test builds its own buffers, so nothing carries over between them.
 */
#include "common/byte_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One accessor read into a common type: signed results keep their sign.
using Read = std::function<bool(common::ByteReader&, int64_t&)>;

// The accessor is a template argument, so the lambda captures nothing and one table can hold reads
// of different integer types. A refused read returns before `out` is assigned.
template <typename T, bool (common::ByteReader::*Accessor)(T&)>
Read Reader() {
  return [](common::ByteReader& r, int64_t& out) {
    T v{};
    if (!(r.*Accessor)(v)) return false;
    // Widening follows T: the bits 0xF2F1 become 62193 from a uint16_t but -3343 (-0x0D0F) from an
    // int16_t.
    out = static_cast<int64_t>(v);
    return true;
  };
}

struct AccessorCase {
  const char* name;
  Read read;
  size_t width;
  int64_t expected;  // from the bytes F1 F2 F3 F4 F5 F6 F7 78 (78 keeps U64LE in range)
};

TEST(ByteReader, EveryAccessorReadsItsWidthInItsOrderAndNeedsAllOfIt) {
  const uint8_t bytes[8] = {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0x78};
  const AccessorCase cases[] = {
      {"U8", Reader<uint8_t, &common::ByteReader::U8>(), 1, 0xF1},
      {"U16LE", Reader<uint16_t, &common::ByteReader::U16LE>(), 2, 0xF2F1},
      {"U16BE", Reader<uint16_t, &common::ByteReader::U16BE>(), 2, 0xF1F2},
      {"U32LE", Reader<uint32_t, &common::ByteReader::U32LE>(), 4, 0xF4F3F2F1},
      {"U32BE", Reader<uint32_t, &common::ByteReader::U32BE>(), 4, 0xF1F2F3F4},
      {"U64LE", Reader<uint64_t, &common::ByteReader::U64LE>(), 8, 0x78F7F6F5F4F3F2F1},
      {"I16LE", Reader<int16_t, &common::ByteReader::I16LE>(), 2, -0x0D0F},
      {"I16BE", Reader<int16_t, &common::ByteReader::I16BE>(), 2, -0x0E0E},
      {"I32LE", Reader<int32_t, &common::ByteReader::I32LE>(), 4, -0x0B0C0D0F},
      {"I32BE", Reader<int32_t, &common::ByteReader::I32BE>(), 4, -0x0E0D0C0C},
  };
  for (const AccessorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The reader is given exactly `width` bytes, so an accessor that wanted more would fail here,
    // and one that took fewer would miss the position check.
    common::ByteReader whole(bytes, c.width);
    int64_t value = 0;
    ASSERT_TRUE(c.read(whole, value));
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(whole.position(), c.width);
    EXPECT_FALSE(c.read(whole, value)) << "nothing left";

    // One byte short: refused, nothing consumed, the output untouched.
    common::ByteReader shortOne(bytes, c.width - 1);
    value = 12345;
    EXPECT_FALSE(c.read(shortOne, value));
    EXPECT_EQ(value, 12345);
    EXPECT_EQ(shortOne.position(), 0u);

    // From an offset: the accessor starts where the last read stopped.
    common::ByteReader offset(bytes, sizeof bytes);
    // Leaves exactly `width` bytes: U8 skips 7, U64LE skips 0.
    ASSERT_TRUE(offset.Skip(sizeof bytes - c.width));
    ASSERT_TRUE(c.read(offset, value));
    EXPECT_EQ(offset.remaining(), 0u);
  }
}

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
  // FF FE read low byte first is 0xFEFF, and 65279 - 65536 = -257.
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
  // From position 1, skipping 3 would end at 4, past the 3 bytes. Seeking to 3 is allowed, since
  // the end itself is a valid position.
  EXPECT_FALSE(r.Skip(3));
  EXPECT_FALSE(r.Seek(4));
  EXPECT_TRUE(r.Seek(3));
}

// A null pointer overrides the claimed length of 100: the size becomes 0, so reads are refused.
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
  // The round trip alone would also pass if load and store shared a wrong order; the first byte in
  // memory settles it.
  EXPECT_EQ(buf[0], 0x44);
  common::StoreU32BE(buf, 0x11223344u);
  EXPECT_EQ(common::LoadU32BE(buf), 0x11223344u);
  EXPECT_EQ(buf[0], 0x11);
  common::StoreU16BE(buf, 0xABCD);
  EXPECT_EQ(common::LoadU16BE(buf), 0xABCD);
  common::StoreU16LE(buf, 0xABCD);
  EXPECT_EQ(common::LoadU16LE(buf), 0xABCD);
}

// The halftone library's tables put little-endian fields at odd offsets.
TEST(ByteStores, LittleEndianAtAnyAlignment) {
  uint8_t bytes[7] = {0xFF, 0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB};
  EXPECT_EQ(common::LoadU32LE(bytes + 1), 0x12345678u);
  EXPECT_EQ(common::LoadU16LE(bytes + 5), 0xABCDu);
  // The leading 0xFF must survive both stores, which shows that they write nothing before their
  // field.
  common::StoreU32LE(bytes + 1, 0xA1B2C3D4u);
  common::StoreU16LE(bytes + 5, 0x0102);
  const std::vector<uint8_t> expected = {0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0x02, 0x01};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), expected);
}

}  // namespace
