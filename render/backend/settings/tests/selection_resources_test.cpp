/*
 * Tests, from the bottom up, how profile resources become a ValueList: the list and key record,
 * then value matrices, selection tables, and chains of list nodes that use both. Each fixture
 * derives from the one before and so shares its keys, 1 = 2, 3 = 1440 and 5 = 7, which decide the
 * cell or row that is chosen. Put stores a resource and installs the profile, so it must come
 * before the lookup. Failures are returned as result codes or a malformed flag, not thrown.
 */
#include "render/backend/settings/selection_resources.h"

#include <gtest/gtest.h>

#include "testing/harness/chromel/profile_resources.h"

namespace chromel {
namespace {

using fixtures::ListNodeBytes;
using fixtures::MatrixBytes;
using fixtures::TableBytes;
using fixtures::Words;
using testing_support::ProfileResources;

// Copies the list into pairs, which GoogleTest can compare and print as a whole. It reads by index
// and leaves the cursor alone.
std::vector<std::pair<int16_t, int16_t>> Items(const ValueList& list) {
  std::vector<std::pair<int16_t, int16_t>> items;
  for (int i = 0; i < list.count(); ++i) items.emplace_back(list.at(i).id, list.at(i).value);
  return items;
}

TEST(ValueList, HoldsNinetyNineItemsAndFindsTheFirst) {
  ValueList list;
  EXPECT_EQ(list.Find(5), -1);
  // The ids repeat every ten items while the values count up. Id 3 therefore occurs at positions
  // 3, 13, 23 and so on, and Find must return the value of the first, 3.
  for (int i = 0; i < ValueList::kCapacity; ++i) ASSERT_TRUE(list.Append(static_cast<int16_t>(i % 10), static_cast<int16_t>(i)));
  EXPECT_FALSE(list.Append(1, 1));
  // The refused item leaves the count as it was.
  EXPECT_EQ(list.count(), 99);
  EXPECT_EQ(list.Find(3), 3);
  int seen = 0;
  // The cursor does not move when items are appended, so a walk begins with Rewind.
  for (list.Rewind(); list.Valid(); list.Advance()) {
    EXPECT_EQ(list.CurrentValue(), seen);
    ++seen;
  }
  EXPECT_EQ(seen, 99);
}

TEST(KeyRecord, UndefinedKeysReadAsMinusOne) {
  KeyRecord keys;
  keys.Set(3, 720);
  // A key set to -1 and a key never set both read as 0xFFFF; only Defines tells them apart.
  keys.Set(14, -1);
  keys.Set(5, 0x12345);  // compared as a 16-bit word
  EXPECT_EQ(keys.Get(3), 720);
  EXPECT_EQ(keys.Get(5), 0x2345);
  EXPECT_EQ(keys.Get(99), 0xFFFF);
  EXPECT_TRUE(keys.Defines(14));
  EXPECT_FALSE(keys.Defines(99));
  EXPECT_TRUE(KeyCellMatches(0xFFFF, 720));
  EXPECT_TRUE(KeyCellMatches(720, 720));
  // The match is not symmetric: 0xFFFF is a wildcard as a table cell, but as a key it fails
  // against a cell that names a value.
  EXPECT_FALSE(KeyCellMatches(720, 0xFFFF));
}

class ValueMatrixTest : public ::testing::Test {
 protected:
  ValueMatrixTest() {
    // The test data below is written around these three values. Keys 42 and 99 are left undefined
    // on purpose and used as such.
    keys_.Set(1, 2);
    keys_.Set(3, 1440);
    keys_.Set(5, 7);
  }
  MatrixResult Resolve(uint16_t id) { return ResolveValueMatrix(profile_.finder(), id, keys_); }
  void Put(uint32_t id, std::vector<uint8_t> bytes) {
    // 3000 is the resource type under which the resolvers look; under another type the id would
    // count as missing.
    profile_.library().Add(3000, id, std::move(bytes));
    profile_.Install();
  }
  ProfileResources profile_;
  KeyRecord keys_;
};

// MatrixBytes takes the default, the axes as key id with its values, and the cells. In 21001 key 1
// is 2, at index 1 of the axis, so the cell is 20.
TEST_F(ValueMatrixTest, Cases) {
  Put(21001, MatrixBytes({-9, {{1, {1, 2, 3}}}, {10, 20, 30}}));
  Put(21002, MatrixBytes({-9, {{1, {1, 3}}}, {10, 30}}));
  // Both keys sit at index 1, so the cell is 1 + 2 * 1 = 3, which holds 22.
  Put(21003, MatrixBytes({-9, {{1, {1, 2}}, {3, {720, 1440}}}, {11, 21, 12, 22}}));
  // Axis 0 matches, but one axis without a match is enough to give the default.
  Put(21004, MatrixBytes({-9, {{1, {2}}, {99, {4}}}, {5}}));
  // An axis count of 3 is answered with the value kMatrixBadAxes before an axis is read, and does
  // not count as malformed.
  Put(21005, Words({4, 3, 1, 1, 2, 7}));
  Put(21006, MatrixBytes({-9, {{5, {7}}}, {21001}}));
  // Key 5 is 7 and the axis has only 8, so the default applies. It looks like a matrix id but is
  // returned as stored, whereas the same number in a cell, as in 21006, is followed.
  Put(21007, MatrixBytes({21001, {{5, {8}}}, {1}}));
  Put(21008, MatrixBytes({-9, {{5, {7}}}, {21099}}));
  Put(21009, MatrixBytes({-9, {{5, {7}}}, {-1}}));
  // Only cell values above 20000 name a further matrix, so 20000 itself marks the edge.
  Put(21010, MatrixBytes({-9, {{5, {7}}}, {20000}}));
  Put(21011, MatrixBytes({-9, {{1, {2, 2}}}, {1, 2}}));
  // An axis of length 0 needs no cells, so it passes the size check and ends at the default.
  Put(21012, MatrixBytes({-9, {{1, {}}}, {}}));
  // The axes differ in length to show which one sets the row size: 1 + 3 * 1 = 4 holds 22, while
  // stepping by the length of axis 1 would give cell 3, which holds 12.
  Put(21014, MatrixBytes({-9, {{1, {1, 2, 3}}, {3, {720, 1440}}}, {11, 21, 31, 12, 22, 32}}));
  struct Case {
    const char* name;
    uint16_t id;
    uint16_t value;
  };
  const Case cases[] = {
      {"one axis", 21001, 20},
      {"key not on the axis: default", 21002, static_cast<uint16_t>(-9)},
      {"two axes: axis 0 fastest", 21003, 22},
      {"two axes: a row is as long as axis 0", 21014, 22},
      {"undefined key matches no axis value", 21004, static_cast<uint16_t>(-9)},
      {"three axes", 21005, kMatrixBadAxes},
      {"cell names a further matrix", 21006, 20},
      {"default is never resolved", 21007, 21001},
      {"further matrix missing", 21008, kMatrixMissing},
      {"cell -1 is a value", 21009, 0xFFFF},
      {"cell 20000 is a value", 21010, 20000},
      {"first equal axis value wins", 21011, 1},
      {"empty axis: default", 21012, static_cast<uint16_t>(-9)},
      {"missing matrix", 21013, kMatrixMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatrixResult result = Resolve(c.id);
    // Missing matrices and bad axis counts are reported through the value; the flag is for data
    // that is cut short or circular.
    EXPECT_FALSE(result.malformed);
    EXPECT_EQ(result.value, c.value);
  }
}

TEST_F(ValueMatrixTest, BrokenDataIsRefusedNotRead) {
  std::vector<uint8_t> full = MatrixBytes({-9, {{1, {1, 2}}, {3, {720, 1440}}}, {11, 21, 12, 22}});
  // Four cells need 8 bytes and only 6 are left. The size check covers the whole cell table before
  // a cell is read.
  Put(21020, std::vector<uint8_t>(full.begin(), full.end() - 2));  // last cell cut
  Put(21021, Words({5}));                                         // no axis count
  Put(21022, Words({5, 1, 1, 40, 1}));                            // axis longer than the data
  // Seven bytes hold the default, the axis count, the key id and one byte of the axis length.
  Put(21023, std::vector<uint8_t>(full.begin(), full.begin() + 7));  // half a word
  Put(21024, MatrixBytes({-9, {{5, {7}}}, {21025}}));              // 21024 -> 21025 -> 21024
  Put(21025, MatrixBytes({-9, {{5, {7}}}, {21024}}));
  Put(21026, MatrixBytes({-9, {{5, {7}}}, {21026}}));              // names itself
  // 21025 is not listed because it is reached through 21024, as the second half of that ring.
  for (uint16_t id : {21020, 21021, 21022, 21023, 21024, 21026}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Resolve(id).malformed);
  }
}

class SelectionTableTest : public ValueMatrixTest {
 protected:
  TableResult Match(uint16_t id, ValueList& items) { return MatchSelectionTable(profile_.finder(), id, keys_, items); }
};

// TableBytes takes the key columns, the ids of the value columns, and rows of key cells followed
// by value cells. In 22001 row one wants key 1 = 1 and row two wants key 3 = 720; both fail, so
// the third row gives 30 and 31.
TEST_F(SelectionTableTest, Cases) {
  Put(21001, MatrixBytes({-9, {{5, {7}}}, {77}}));
  Put(22001, TableBytes({{1, 3}, {100, 101}, {{1, -1, 10, 11}, {2, 720, 20, 21}, {2, -1, 30, 31}}}));
  Put(22002, TableBytes({{1}, {100}, {{-1, 5}, {2, 6}}}));
  Put(22003, TableBytes({{}, {100, 101}, {{7, 8}, {9, 9}}}));
  Put(22004, TableBytes({{1}, {100}, {{3, 5}}}));
  Put(22005, TableBytes({{1}, {100, 101}, {{2, 5, 21001}}}));
  // Column 100 has a plain 5, but the missing matrix in column 101 discards the whole row, so no
  // partial result is left.
  Put(22006, TableBytes({{1}, {100, 101}, {{2, 5, 21099}}}));
  Put(22007, TableBytes({{42}, {100}, {{-1, 1}}}));
  // An undefined key reads as 0xFFFF and not as 0, so the first row is passed over.
  Put(22008, TableBytes({{42}, {100}, {{0, 1}, {-1, 2}}}));
  Put(22009, TableBytes({{1}, {100}, {}}));
  // A row matches but has nothing to add, so the result is kItems with an empty list, unlike
  // kNoItems where no row matches.
  Put(22010, TableBytes({{1}, {}, {{2}}}));
  struct Case {
    const char* name;
    uint16_t id;
    TableResult result;
    std::vector<std::pair<int16_t, int16_t>> items;
  };
  const Case cases[] = {
      {"first matching row", 22001, TableResult::kItems, {{100, 30}, {101, 31}}},
      {"all -1 first row matches whatever the keys", 22002, TableResult::kItems, {{100, 5}}},
      {"no key columns: the first row", 22003, TableResult::kItems, {{100, 7}, {101, 8}}},
      {"no row matches", 22004, TableResult::kNoItems, {}},
      {"cell through a matrix", 22005, TableResult::kItems, {{100, 5}, {101, 77}}},
      {"cell matrix missing empties the table", 22006, TableResult::kNoItems, {}},
      {"undefined key: a -1 cell matches", 22007, TableResult::kItems, {{100, 1}}},
      {"undefined key: only a -1 cell", 22008, TableResult::kItems, {{100, 2}}},
      {"no rows", 22009, TableResult::kNoItems, {}},
      {"no value columns", 22010, TableResult::kItems, {}},
      {"table missing", 22099, TableResult::kNoItems, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueList items;
    EXPECT_EQ(Match(c.id, items), c.result);
    EXPECT_EQ(Items(items), c.items);
  }
}

TEST_F(SelectionTableTest, BrokenTablesAreRefused) {
  std::vector<uint8_t> full = TableBytes({{1, 3}, {100, 101}, {{1, -1, 10, 11}, {2, 720, 20, 21}}});
  // Neither row matches the keys, so only a check of the full table size can give kMalformed here;
  // a plain search would end in kNoItems.
  Put(22020, std::vector<uint8_t>(full.begin(), full.end() - 2));  // last row cut
  Put(22021, Words({-1, 0, 1}));                                  // header cut
  Put(22022, Words({-1, 0, 0x7FFF, 2, 2, 1, 3, 100, 101}));       // row count far beyond the data
  Put(22023, Words({-1, 0, 1, 0xFFFF, 0}));                       // key count beyond the data
  // Key 5 is 7, so this matrix always chooses the cell that names itself. The table below reaches
  // it through its value cell.
  Put(21030, MatrixBytes({-9, {{5, {7}}}, {21030}}));
  Put(22024, TableBytes({{1}, {100}, {{2, 21030}}}));              // a matrix cycle in a cell
  for (uint16_t id : {22020, 22021, 22022, 22023, 22024}) {
    SCOPED_TRACE(id);
    ValueList items;
    EXPECT_EQ(Match(id, items), TableResult::kMalformed);
    EXPECT_EQ(items.count(), 0);
  }
}

TEST_F(SelectionTableTest, TheHundredthItemIsRefused) {
  ValueList items;
  // 97 items leave room for exactly two more.
  for (int i = 0; i < 97; ++i) items.Append(1, 1);
  Put(22030, TableBytes({{}, {100, 101}, {{5, 6}}}));
  Put(22031, TableBytes({{}, {100, 101, 102}, {{5, 6, 7}}}));
  // Copied before the first match, so both tables start from 97 items.
  ValueList more = items;
  EXPECT_EQ(Match(22030, items), TableResult::kItems);
  EXPECT_EQ(items.count(), 99);
  // The third value would be item 100, so the table reports kFull.
  EXPECT_EQ(Match(22031, more), TableResult::kFull);
}

class SelectionListTest : public SelectionTableTest {
 protected:
  ListResult Resolve(uint16_t start, ValueList& items) {
    return ResolveSelectionList(profile_.finder(), start, keys_, items);
  }
};

// ListNodeBytes takes item id, value and next node. Id 0 marks a table node whose value is the
// table id, and a next of -1 ends the chain. A value above 20000 in an item node is resolved as a
// matrix.
TEST_F(SelectionListTest, Chains) {
  Put(20001, MatrixBytes({-9, {{5, {7}}}, {71}}));
  Put(22001, TableBytes({{1}, {100, 101}, {{2, 5, 6}}}));
  // Wants key 1 = 3, so it matches nothing. Node 40004 uses it to show that the chain goes on
  // after an empty table.
  Put(22002, TableBytes({{1}, {100}, {{3, 5}}}));
  Put(40000, ListNodeBytes(10, 1, 40001));
  Put(40001, ListNodeBytes(0, 22001, 40002));
  Put(40002, ListNodeBytes(11, 20001, 40003));
  Put(40003, ListNodeBytes(12, 20000, 40004));
  Put(40004, ListNodeBytes(0, 22002, 40005));
  Put(40005, ListNodeBytes(13, 0xFFFF, -1));
  // The item found before the break stays in the list, so callers must look at the result and not
  // at the items alone.
  Put(41000, ListNodeBytes(10, 1, 41001));          // next node missing
  Put(41100, ListNodeBytes(10, 20002, -1));         // item matrix missing
  Put(41200, ListNodeBytes(0, 20000, -1));          // 20000 is no table id
  Put(41300, ListNodeBytes(0, 0xFFFF, -1));         // nor is 0xFFFF
  Put(41400, ListNodeBytes(0, 22099, -1));          // a missing table gives nothing
  Put(41500, Words({10, 1}));                       // a node cut short
  Put(41600, ListNodeBytes(0, 22002, 41601));       // item-less nodes in a ring
  Put(41601, ListNodeBytes(0, 22002, 41600));
  Put(41700, ListNodeBytes(10, 1, 41700));          // an item node naming itself
  // 0x8001 is 32769 when read as unsigned. Read as signed it would be negative and pass for a
  // plain value.
  Put(41800, ListNodeBytes(10, 0x8001, -1));        // u16 value above 20000: a matrix id
  struct Case {
    const char* name;
    uint16_t start;
    ListResult result;
    std::vector<std::pair<int16_t, int16_t>> items;
  };
  const Case cases[] = {
      {"items, tables and matrices in order", 40000, ListResult::kOk,
       {{10, 1}, {100, 5}, {101, 6}, {11, 71}, {12, 20000}, {13, -1}}},
      {"start id missing", 39999, ListResult::kMissingNode, {}},
      {"next node missing", 41000, ListResult::kMissingNode, {{10, 1}}},
      {"item matrix missing", 41100, ListResult::kMissingValue, {}},
      {"value 20000 is not a table", 41200, ListResult::kNotATable, {}},
      {"value 0xFFFF is not a table", 41300, ListResult::kNotATable, {}},
      {"missing table is no failure", 41400, ListResult::kOk, {}},
      {"node cut short", 41500, ListResult::kMalformed, {}},
      {"ring of item-less nodes", 41600, ListResult::kMalformed, {}},
      {"node naming itself", 41700, ListResult::kMalformed, {{10, 1}}},
      {"high value names a matrix", 41800, ListResult::kMissingValue, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueList items;
    EXPECT_EQ(Resolve(c.start, items), c.result);
    EXPECT_EQ(Items(items), c.items);
  }
}

TEST_F(SelectionListTest, NinetyNineItemsPassAndAHundredFail) {
  for (int n : {99, 100}) {
    SCOPED_TRACE(n);
    // Gives start ids 61800 and 62000. The two chains do not overlap, and their highest id, 62099,
    // still fits in 16 bits.
    uint32_t start = 42000 + static_cast<uint32_t>(n) * 200;
    for (int i = 0; i < n; ++i) {
      // The values stay below 100, so they are plain values, and the last node gets -1 to end the
      // chain.
      Put(start + static_cast<uint32_t>(i),
          ListNodeBytes(10 + i, i, i + 1 < n ? static_cast<int32_t>(start) + i + 1 : -1));
    }
    ValueList items;
    EXPECT_EQ(Resolve(static_cast<uint16_t>(start), items), n == 99 ? ListResult::kOk : ListResult::kFull);
  }
}

}  // namespace
}  // namespace chromel
