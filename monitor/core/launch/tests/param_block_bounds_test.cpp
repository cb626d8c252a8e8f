// The parameter block's bound checks at their edges: every region (entry,
// entry data, byte list, the block itself) that ends exactly at its limit is
// read, and the same region one byte longer is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "monitor/core/launch/param_block.h"

namespace pellark {
namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A header, one entry at 24..40, a byte list of `listLength` bytes behind it
// and `dataLength` data bytes behind the list; the entry points at the data.
struct Layout {
  uint32_t listLength = 1;
  uint32_t dataLength = 6;
};

std::vector<uint8_t> Block(const Layout& l) {
  const uint32_t listAt = 40;
  const uint32_t dataAt = listAt + l.listLength;
  std::vector<uint8_t> b(dataAt + l.dataLength, 0x5A);
  Put32(b, 0, static_cast<uint32_t>(b.size()));
  Put32(b, 4, 24);   // table offset
  Put32(b, 8, 16);   // table size
  Put32(b, 12, 0);
  Put32(b, 16, 1);   // entries
  Put32(b, 20, l.listLength);
  Put32(b, 24, dataAt);
  Put32(b, 28, l.dataLength);
  Put32(b, 32, 10);  // item id
  Put32(b, 36, 0);
  return b;
}

struct Row {
  const char* name;
  std::vector<uint8_t> bytes;
  size_t available;  // what the caller says it has
  int load;
  int info;  // GetEntryInfo(0)
  int data;  // GetEntryData(0, 6 bytes)
  int list;  // GetByteList(into `listBuffer` bytes)
  uint32_t listBuffer;
};

std::vector<uint8_t> With(std::vector<uint8_t> b, size_t at, uint32_t v) {
  Put32(b, at, v);
  return b;
}

TEST(ParamBlockBoundsTest, RegionsEndingAtTheirLimitAreReadOneByteMoreIsNot) {
  const std::vector<uint8_t> b = Block(Layout());  // 47 bytes: list at 40, data 41..47
  const uint32_t size = static_cast<uint32_t>(b.size());
  const Row rows[] = {
      {"everything ends at the block's end", b, b.size(), 1, 1, 1, 1, 1},
      {"the caller has exactly the total", b, size, 1, 1, 1, 1, 1},
      {"the caller has one byte less than the total", b, size - 1, 0, 0, 0, 0, 1},
      {"a block of the header alone", With(With(std::vector<uint8_t>(24, 0), 0, 24), 16, 0), 24, 1, -1, -1, 1, 0},
      {"a total one below the header", With(std::vector<uint8_t>(24, 0), 0, 23), 24, 0, -1, -1, 0, 0},
      {"data offset one further", With(b, 24, 42), b.size(), 1, 1, 0, 1, 1},
      {"data offset at the block's end", With(b, 24, size), b.size(), 1, 1, 0, 1, 1},
      {"table one byte shorter than an entry", With(b, 8, 15), b.size(), 1, 0, 0, 1, 1},
      // (the entry read there points at no data inside the block)
      {"table ending at the block's end", With(With(b, 4, size - 16), 8, 16), b.size(), 1, 1, 0, 0, 1},
      {"table one byte past the block's end", With(With(b, 4, size - 15), 8, 16), b.size(), 1, 0, 0, 0, 1},
      {"byte list ending at the block's end", With(b, 20, size - 40), b.size(), 1, 1, 1, 1, size - 40},
      {"byte list one byte past the block's end", With(b, 20, size - 39), b.size(), 1, 1, 1, 0, size},
      {"a buffer one byte smaller than the list", With(b, 20, 2), b.size(), 1, 1, 1, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ParamBlock block;
    ASSERT_EQ(block.Load(row.bytes.data(), row.available), row.load);
    uint32_t entrySize = 0, id = 0;
    EXPECT_EQ(block.GetEntryInfo(0, &entrySize, &id), row.load ? row.info : -1);
    uint8_t data[6] = {};
    EXPECT_EQ(block.GetEntryData(0, data, 6), row.load ? row.data : -1);
    std::vector<uint8_t> list(row.listBuffer + 1, 0);
    EXPECT_EQ(block.GetByteList(list.data(), row.listBuffer), row.load ? row.list : 0);
  }
}

TEST(ParamBlockBoundsTest, DataLengthsAroundTheBlocksEnd) {
  const std::vector<uint8_t> b = Block(Layout());  // data 41..47
  ParamBlock block;
  ASSERT_EQ(block.Load(b.data(), b.size()), 1);
  std::vector<uint8_t> out(16, 0);
  EXPECT_EQ(block.GetEntryData(0, out.data(), 5), 1);
  EXPECT_EQ(block.GetEntryData(0, out.data(), 6), 1);
  EXPECT_EQ(block.GetEntryData(0, out.data(), 7), 0);
  EXPECT_EQ(block.GetEntryData(0, nullptr, 0), 1);  // nothing to copy, at the block's end
  // The last index below the count is read, the count itself is not.
  EXPECT_EQ(block.GetEntryInfo(0, nullptr, nullptr), 1);
  EXPECT_EQ(block.GetEntryInfo(1, nullptr, nullptr), -1);
}

}  // namespace
}  // namespace pellark
