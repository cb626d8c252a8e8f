// The table export: sizes, record order and contents, and the same block twice.
#include <gtest/gtest.h>

#include "common/byte_reader.h"
#include "render/halftone/engine1/tests/engine_world.h"

namespace dithra {
namespace {

using dithra_test::EngineWorld;

struct Record {
  uint32_t tag;
  uint32_t length;
  const uint8_t* data;
};

// The records of a block, walked by their lengths; the end record last.
std::vector<Record> Records(const uint8_t* block, uint32_t size) {
  std::vector<Record> out;
  uint32_t at = 0;
  while (at + 8 <= size) {
    Record r{common::LoadU32LE(block + at), common::LoadU32LE(block + at + 4), block + at + 8};
    out.push_back(r);
    at += 8 + r.length;
    if (r.tag == 0) break;
  }
  EXPECT_EQ(at, size);
  return out;
}

TEST(HtDataBlock, EightInksTwoBitsWithA512Matrix) {
  EngineWorld world(8, 2);
  world.matrix.width = 512;
  world.matrix.height = 512;
  world.matrix.cell = [](int32_t x, int32_t y) { return static_cast<int16_t>((x * 7 + y * 13) & 0x7FFF); };
  world.Load();
  uint32_t size = 0;
  const uint8_t* block = BuildHtDataBlock(world.engine(), &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 2634184u);
  std::vector<Record> r = Records(block, size);
  const uint32_t tags[] = {0x10004, 0x10001, 0x10002, 0x10003, 0x10005, 0x10006, 0x10007, 0x10008, 0x20001,
                           0x30001, 0x30006, 0x30003, 0x30004, 0x30005, 0x30007, 0x30008, 0x30009, 0x3000A,
                           0x1,     0};
  const uint32_t lengths[] = {1552, 1552, 1552, 1552, 1552, 1552, 1552, 1552, 72, 524304,
                              8,    8,    8,    8,    8,    8,    8,    8,    2097168, 0};
  ASSERT_EQ(r.size(), 20u);
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].tag, tags[i]) << i;
    EXPECT_EQ(r[i].length, lengths[i]) << i;
  }
  // Curve of slot 1: header, then three values per level from its level rows.
  const uint8_t* curve = r[1].data;
  EXPECT_EQ(curve[0], 1);
  EXPECT_EQ(curve[4], 3);
  EXPECT_EQ(curve[5], 2);
  EXPECT_EQ(common::LoadU16LE(curve + 8), 4080);
  EXPECT_EQ(curve[11], 1);
  EXPECT_EQ(common::LoadU16LE(curve + 16 + 2 * (100 * 3 + 1)), 800);  // level 100, value 1 = 8 x 100
  // Axis: 64 node levels.
  EXPECT_EQ(common::LoadU16LE(r[8].data + 4), 64);
  EXPECT_EQ(r[8].data[6 + 1], 5);
  EXPECT_EQ(r[8].data[6 + 63], 255);
  // Matrix: w, h, then the cells in row pairs.
  const uint8_t* m = r[9].data;
  EXPECT_EQ(common::LoadU16LE(m + 4), 512);
  EXPECT_EQ(common::LoadU16LE(m + 6), 512);
  EXPECT_EQ(m[8], 1);
  EXPECT_EQ(common::LoadU16LE(m + 16 + 2 * 3), (1 * 7 + 1 * 13) & 0x7FFF);  // cell (1, 1)
  // Offsets: record 0 holds pair 3 = (3, -3).
  EXPECT_EQ(common::LoadU16LE(r[10].data + 4), 3);
  EXPECT_EQ(static_cast<int16_t>(common::LoadU16LE(r[10].data + 6)), -3);
  // Ink table: node 0 (black) with inks 4 and 5 back in their places.
  const uint8_t* t = r[18].data;
  EXPECT_EQ(t[4], 8);
  EXPECT_EQ(t[5], 9);
  EXPECT_EQ(common::LoadU16LE(t + 6), 64);
  const uint8_t node0[8] = {255, 255, 255, 255, 0xF0, 0xF0, 0xF0, 0xF0};
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(t[16 + k], node0[k]) << k;

  // Asked again: the same block, nothing allocated.
  const int allocations = world.memory.allocations;
  uint32_t again = 0;
  EXPECT_EQ(BuildHtDataBlock(world.engine(), &again), block);
  EXPECT_EQ(again, size);
  EXPECT_EQ(world.memory.allocations, allocations);
}

// The matrix record's byte 9 tells whether the block's header value is set;
// the value itself follows in bytes 10 and 11.
TEST(HtDataBlock, MatrixRecordMarksTheHeaderValue) {
  struct Row {
    const char* what;
    uint8_t headerValue;
    uint8_t marked;
  } rows[] = {
      {"header value 0", 0, 0},
      {"header value 9", 9, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EngineWorld world(8, 2);
    world.matrix.headerValue = row.headerValue;
    world.Load();
    uint32_t size = 0;
    const uint8_t* block = BuildHtDataBlock(world.engine(), &size);
    ASSERT_NE(block, nullptr);
    const std::vector<Record> r = Records(block, size);
    ASSERT_EQ(r.size(), 20u);
    ASSERT_EQ(r[9].tag, 0x30001u);
    EXPECT_EQ(r[9].data[9], row.marked);
    EXPECT_EQ(common::LoadU16LE(r[9].data + 10), row.headerValue);
  }
}

TEST(HtDataBlock, OneBitCurvesHoldOneValue) {
  EngineWorld world(8, 1);
  world.Load();
  uint32_t size = 0;
  const uint8_t* block = BuildHtDataBlock(world.engine(), &size);
  ASSERT_NE(block, nullptr);
  std::vector<Record> r = Records(block, size);
  EXPECT_EQ(r[0].length, 528u);
  EXPECT_EQ(size, 8u * (528 + 24) + 72 + (2 * 64 + 16) + 2097168 + 32);
}

TEST(HtDataBlock, FourInksHaveZeroOffsetRecords) {
  EngineWorld world(4, 2, 8);  // eight bytes per node, four inks halftoned
  world.Load();
  uint32_t size = 0;
  const uint8_t* block = BuildHtDataBlock(world.engine(), &size);
  ASSERT_NE(block, nullptr);
  std::vector<Record> r = Records(block, size);
  ASSERT_EQ(r.size(), 12u);
  const uint32_t tags[] = {0x10004, 0x10001, 0x10002, 0x10003, 0x20001, 0x30001,
                           0x30006, 0x30003, 0x30004, 0x30005, 0x1,     0};
  for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].tag, tags[i]) << i;
  for (size_t i = 6; i < 10; ++i) {
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(r[i].data[k], 0) << i;
  }
  // The four inks of node 0, the other four bytes 0.
  const uint8_t* t = r[10].data;
  EXPECT_EQ(t[16 + 3], 255);
  EXPECT_EQ(t[16 + 4], 0);
}

TEST(HtDataBlock, NodesOfOtherThanEightBytesGiveNothingTwice) {
  EngineWorld world(4, 2, 6);
  world.Load();
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    uint32_t size = 5;
    EXPECT_EQ(BuildHtDataBlock(world.engine(), &size), nullptr);
    EXPECT_EQ(size, 0u);
  }
  EXPECT_EQ(world.Destroy(), kOk);
  EXPECT_EQ(world.memory.live, 0);
}

TEST(HtDataBlock, NullArgumentsAndAFailedAllocation) {
  EXPECT_EQ(BuildHtDataBlock(nullptr, nullptr), nullptr);
  uint32_t size = 5;
  EXPECT_EQ(BuildHtDataBlock(nullptr, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EngineWorld world(8, 2);
  world.Load();
  EXPECT_EQ(BuildHtDataBlock(world.engine(), nullptr), nullptr);
  world.memory.failAllocation = world.memory.allocations + 1;
  size = 5;
  EXPECT_EQ(BuildHtDataBlock(world.engine(), &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_NE(BuildHtDataBlock(world.engine(), &size), nullptr);
}

}  // namespace
}  // namespace dithra
