/*
 * Builds parameter blocks byte by byte and checks what ParamBlock reads from them and what it
 * refuses. A block is a 24-byte header, a table of 16-byte entries, a byte list behind the table
 * and the entries' data. Load looks at the total size, and the later calls check the regions they
 * read, so a block can load and still refuse an entry or its list. For entries, 1 means read, 0 a
 * region out of bounds and -1 an index outside the count or a block that did not load.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "monitor/core/launch/param_block.h"

namespace pellark {
namespace {

// Writes a little-endian 32-bit value and grows the vector with zeros when it is too short.
// Growing does not update the total at offset 0.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Header, a table of `entries` at offset 24, a byte list behind it, data
// behind that. Entry i: {data offset, size, id}.
struct Entry {
  // Counted from the start of the block, not from the start of the data; 0 stands for an entry
  // without data.
  uint32_t offset;
  uint32_t size;
  uint32_t id;
};
// Offsets in `entries` are written as given, so the caller has to work them out: data begins at 24
// + 16 * entries + list length. `count` can contradict the table on purpose; UINT32_MAX means the
// true number of entries.
std::vector<uint8_t> Block(const std::vector<Entry>& entries, const std::vector<uint8_t>& list,
                           const std::vector<uint8_t>& data, uint32_t count = UINT32_MAX) {
  std::vector<uint8_t> b(24, 0);
  const uint32_t tableSize = static_cast<uint32_t>(entries.size() * 16);
  for (size_t i = 0; i < entries.size(); ++i) {
    Put32(b, 24 + i * 16, entries[i].offset);
    Put32(b, 24 + i * 16 + 4, entries[i].size);
    Put32(b, 24 + i * 16 + 8, entries[i].id);
    Put32(b, 24 + i * 16 + 12, 0);
  }
  b.insert(b.end(), list.begin(), list.end());
  b.insert(b.end(), data.begin(), data.end());
  // Written last, when the list and the data have been added and the size is final.
  Put32(b, 0, static_cast<uint32_t>(b.size()));
  Put32(b, 4, 24);
  Put32(b, 8, tableSize);
  Put32(b, 16, count == UINT32_MAX ? static_cast<uint32_t>(entries.size()) : count);
  Put32(b, 20, static_cast<uint32_t>(list.size()));
  return b;
}

// "42" in UTF-16 with its terminator.
const std::vector<uint8_t> kJobId = {'4', 0, '2', 0, 0, 0};

TEST(ParamBlockTest, EntriesAndByteList) {
  // Table 24..56, list 56..58, data 58..64.
  const std::vector<uint8_t> b = Block({{58, 6, 10}, {0, 0, 11}}, {7, 8}, kJobId);
  ParamBlock block;
  ASSERT_EQ(block.Load(b.data(), b.size()), 1);
  EXPECT_EQ(block.TotalSize(), b.size());
  uint32_t size = 0;
  uint32_t id = 0;
  EXPECT_EQ(block.GetEntryInfo(0, &size, &id), 1);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(id, 10u);
  uint8_t data[6] = {};
  EXPECT_EQ(block.GetEntryData(0, data, 6), 1);
  EXPECT_EQ(std::memcmp(data, kJobId.data(), 6), 0);
  std::u16string text;
  // The 6 stored bytes give two characters, since the terminator is not part of the text.
  EXPECT_TRUE(block.GetEntryText(0, text));
  EXPECT_EQ(text, u"42");
  EXPECT_EQ(block.GetEntryData(1, data, 1), 0);  // data offset 0
  // Index 2 equals the count, so it is no entry at all (-1); entry 1 above exists but has nothing
  // to read (0).
  EXPECT_EQ(block.GetEntryInfo(2, &size, &id), -1);
  EXPECT_EQ(block.GetEntryData(2, data, 1), -1);
  // FindEntry takes an id and gives the entry's index, here 1 for id 11, or -1 when no entry has
  // the id.
  EXPECT_EQ(block.FindEntry(11), 1);
  EXPECT_EQ(block.FindEntry(12), -1);
  uint8_t list[2] = {};
  // A buffer shorter than the list is refused as a whole; the list is not cut to fit.
  EXPECT_EQ(block.GetByteList(list, 1), 0);
  EXPECT_EQ(block.GetByteList(list, 2), 1);
  EXPECT_EQ(list[0], 7);
  EXPECT_EQ(list[1], 8);
}

TEST(ParamBlockTest, LoadIsBoundedByWhatTheCallerHas) {
  // The block has 24 + 16 + 1 + 6 = 47 bytes, so data offset 58 lies outside it. The first row
  // still expects 1, because Load does not judge the entries.
  const std::vector<uint8_t> b = Block({{58, 6, 10}}, {7}, kJobId);
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t available;
    int expected;
  };
  std::vector<uint8_t> zeroTotal = b;
  Put32(zeroTotal, 0, 0);
  std::vector<uint8_t> tooBig = b;
  // A total of 48 with 47 bytes at hand: believing it would let later reads run past the caller's
  // buffer.
  Put32(tooBig, 0, static_cast<uint32_t>(b.size() + 1));
  std::vector<uint8_t> belowHeader = b;
  // One below the 24 bytes of the header, so the header's own fields would not all lie inside the
  // block.
  Put32(belowHeader, 0, 23);
  const Row rows[] = {
      {"whole block", b, b.size(), 1},
      {"more available than the block", b, b.size(), 1},
      {"total of 0", zeroTotal, b.size(), 0},
      {"total beyond what is available", tooBig, b.size(), 0},
      {"total below the header", belowHeader, b.size(), 0},
      {"fewer bytes than a header", b, 23, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ParamBlock block;
    EXPECT_EQ(block.Load(row.bytes.data(), row.available), row.expected);
    EXPECT_EQ(block.IsLoaded(), row.expected == 1);
  }
  ParamBlock block;
  EXPECT_EQ(block.Load(nullptr, 100), 0);
}

// Each row damages one field and shows which calls depend on it. A wrong table position or size
// also costs the byte list, which is found behind the table, while a wrong data offset affects
// only that entry's data.
TEST(ParamBlockTest, OffsetsAndSizesOutsideTheBlockAreRefused) {
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    int info;
    int data;  // GetEntryData(0, 6 bytes)
    int list;
  };
  // One entry (24..40), a one-byte list (40), data at 41..47.
  std::vector<uint8_t> tableOutside = Block({{41, 6, 10}}, {7}, kJobId);
  // In 32 bits 0xFFFFFFF0 + 16 is 0, which would pass a plain comparison with the block's size.
  Put32(tableOutside, 4, 0xFFFFFFF0u);  // table offset + 16 wraps
  // Claims three entries where the table holds one; entry 0 stays readable.
  std::vector<uint8_t> countBeyondTable = Block({{41, 6, 10}}, {7}, kJobId, 3);
  // 0xFFFFFFFE + 6 wraps to 4 in 32 bits, so the bound check must not rest on that sum.
  std::vector<uint8_t> dataOutside = Block({{0xFFFFFFFEu, 6, 10}}, {7}, kJobId);
  // 43 + 6 = 49, two bytes past the end at 47.
  std::vector<uint8_t> dataRunsOver = Block({{43, 6, 10}}, {7}, kJobId);
  std::vector<uint8_t> listOutside = Block({{41, 6, 10}}, {7}, kJobId);
  Put32(listOutside, 20, 0x7FFFFFFF);
  std::vector<uint8_t> tableSizeHuge = Block({{41, 6, 10}}, {7}, kJobId);
  // Entry 0 still lies inside the block and is read. The list would start at 24 + 0xFFFFFFFF,
  // which wraps to 23 in 32 bits and must not be taken for a valid position.
  Put32(tableSizeHuge, 8, 0xFFFFFFFFu);
  const Row rows[] = {
      {"table offset near the top of the range", tableOutside, 0, 0, 0},
      {"entry count beyond the table", countBeyondTable, 1, 1, 1},
      {"data offset beyond the block", dataOutside, 1, 0, 1},
      {"data running past the block", dataRunsOver, 1, 0, 1},
      {"byte list longer than the block", listOutside, 1, 1, 0},
      {"table size beyond the block", tableSizeHuge, 1, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ParamBlock block;
    ASSERT_EQ(block.Load(row.bytes.data(), row.bytes.size()), 1);
    uint32_t size = 0;
    uint32_t id = 0;
    EXPECT_EQ(block.GetEntryInfo(0, &size, &id), row.info);
    uint8_t data[6] = {};
    EXPECT_EQ(block.GetEntryData(0, data, 6), row.data);
    uint8_t list[8] = {};
    EXPECT_EQ(block.GetByteList(list, 8), row.list);
  }
  ParamBlock beyond;
  ASSERT_EQ(beyond.Load(countBeyondTable.data(), countBeyondTable.size()), 1);
  uint32_t size = 0;
  EXPECT_EQ(beyond.GetEntryInfo(1, &size, nullptr), 0);  // inside the count, outside the table
  // The search has to get past entries 1 and 2, which are counted but lie outside the table, and
  // end with -1.
  EXPECT_EQ(beyond.FindEntry(99), -1);
}

// The bound checks at their edges: every region (entry, entry data, byte
// list, the block itself) that ends exactly at its limit is read, and the
// same region one byte longer is refused.
// A header, one entry at 24..40, a byte list of `listLength` bytes behind it
// and `dataLength` data bytes behind the list; the entry points at the data.
struct Layout {
  uint32_t listLength = 1;
  uint32_t dataLength = 6;
};

// The fill of 0x5A remains in the list and data bytes only, since the fields written below cover
// 0..40 completely. With the default lengths the list is byte 40, the data 41..47 and the total
// 47.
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

struct BoundsRow {
  const char* name;
  std::vector<uint8_t> bytes;
  size_t available;  // what the caller says it has
  int load;
  int info;  // GetEntryInfo(0)
  int data;  // GetEntryData(0, 6 bytes)
  int list;  // GetByteList(into `listBuffer` bytes)
  uint32_t listBuffer;
};

// Takes the block by value, so every row changes its own copy and calls can be nested to change
// two fields.
std::vector<uint8_t> With(std::vector<uint8_t> b, size_t at, uint32_t v) {
  Put32(b, at, v);
  return b;
}

TEST(ParamBlockBoundsTest, RegionsEndingAtTheirLimitAreReadOneByteMoreIsNot) {
  const std::vector<uint8_t> b = Block(Layout());  // 47 bytes: list at 40, data 41..47
  const uint32_t size = static_cast<uint32_t>(b.size());
  // Some rows traced with the size of 47: data at 42 would end at 48 and is refused. A table at 31
  // ends at 47, so its entry is read, but its bytes give the data offset 0x0A00, and the list
  // would start at 47 with no byte left. A list of 7 bytes from 40 ends at 47 and is read; one of
  // 8 is refused although the buffer has room.
  const BoundsRow rows[] = {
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
  for (const BoundsRow& row : rows) {
    SCOPED_TRACE(row.name);
    ParamBlock block;
    ASSERT_EQ(block.Load(row.bytes.data(), row.available), row.load);
    uint32_t entrySize = 0, id = 0;
    // After a failed Load the entry calls give -1 and the list call 0, whatever the row's other
    // columns say.
    EXPECT_EQ(block.GetEntryInfo(0, &entrySize, &id), row.load ? row.info : -1);
    uint8_t data[6] = {};
    EXPECT_EQ(block.GetEntryData(0, data, 6), row.load ? row.data : -1);
    // One byte more than is announced, so that data() points at real storage even when
    // `listBuffer` is 0.
    std::vector<uint8_t> list(row.listBuffer + 1, 0);
    EXPECT_EQ(block.GetByteList(list.data(), row.listBuffer), row.load ? row.list : 0);
  }
}

TEST(ParamBlockBoundsTest, ByteListIsSearchedWithinTheBlock) {
  // No entries, so the list begins right behind the header and the block ends at 27. A list length
  // of 3 takes in the data byte 9; a length of 4 would end at 28, and then not even the 7 at the
  // list's start is found.
  const std::vector<uint8_t> b = Block({}, {7, 8}, {9});  // list 24..26, one data byte at 26
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    uint8_t value;
    bool holds;
  } rows[] = {
      {"a byte of the list", b, 8, true},
      {"the byte after the list", b, 9, false},
      {"a list ending at the block's end", With(b, 20, 3), 9, true},
      {"a list one byte past the block's end", With(b, 20, 4), 7, false},
      {"a list that claims 4 GiB", With(b, 20, 0xFFFFFFFFu), 7, false},
      {"an empty list", With(b, 20, 0), 7, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ParamBlock block;
    ASSERT_EQ(block.Load(row.bytes.data(), row.bytes.size()), 1);
    EXPECT_EQ(block.ByteListHolds(row.value), row.holds);
  }
  // A block that was never loaded holds no value, not even 0.
  EXPECT_FALSE(ParamBlock().ByteListHolds(0));
}

TEST(ParamBlockBoundsTest, DataLengthsAroundTheBlocksEnd) {
  const std::vector<uint8_t> b = Block(Layout());  // data 41..47
  ParamBlock block;
  ASSERT_EQ(block.Load(b.data(), b.size()), 1);
  std::vector<uint8_t> out(16, 0);
  EXPECT_EQ(block.GetEntryData(0, out.data(), 5), 1);
  EXPECT_EQ(block.GetEntryData(0, out.data(), 6), 1);
  // `out` has room for 16 bytes, so the refusal comes from the block: 41 + 7 = 48 is past its end.
  // Asking for fewer bytes than the entry has, as with 5 above, is allowed.
  EXPECT_EQ(block.GetEntryData(0, out.data(), 7), 0);
  EXPECT_EQ(block.GetEntryData(0, nullptr, 0), 1);  // nothing to copy, at the block's end
  // The last index below the count is read, the count itself is not.
  EXPECT_EQ(block.GetEntryInfo(0, nullptr, nullptr), 1);
  // Both out pointers may be null, which makes the call a plain test of the index.
  EXPECT_EQ(block.GetEntryInfo(1, nullptr, nullptr), -1);
}

}  // namespace
}  // namespace pellark
