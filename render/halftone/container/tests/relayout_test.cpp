/*
 * Runs RelayoutColorTable on fixture tables and checks that it turns planar data into interleaved
 * data in place, for a fixed and for a tagged header form. It returns 0 on success, -300 for a
 * damaged table, and 257 to 260 when its scratch memory fails. The failure test puts a fake
 * allocator into the memory seam to reach those last codes and to count the blocks left over.
 */
#include "render/halftone/container/relayout_color_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/color_tables.h"

namespace dithra {
namespace {

using dithra_test::Grid;
using MemoryOverride = common::SeamSlot<common::GlobalMemory>::Override;

int32_t Relayout(std::vector<uint8_t>& t) { return RelayoutColorTable(t.data(), static_cast<int32_t>(t.size())); }

// PlanarByte gives the byte the fixture wrote at a planar position, so the original table is not
// needed. A failed ASSERT leaves just this helper, and the calling test goes on.
void ExpectInterleaved(const std::vector<uint8_t>& t, size_t dataOffset, Grid g) {
  size_t nodes = g.total() / g.planes;
  for (size_t node = 0; node < nodes; ++node) {
    for (size_t p = 0; p < g.planes; ++p) {
      ASSERT_EQ(t[dataOffset + node * g.planes + p], dithra_test::PlanarByte(p * nodes + node))
          << "node " << node << " plane " << p;
    }
  }
}

TEST(RelayoutColorTable, InterleavesBothHeaderForms) {
  Grid g{3, 2, 3, 4};
  // The data offset is where the nodes begin: 76 + 9 = 85 in the fixed form. In the tagged form it
  // follows the section, so a section at 40 puts the data at 40 + 10 + 3 + 9 = 62.
  struct Row {
    std::string name;
    std::vector<uint8_t> table;
    size_t dataOffset;
  } rows[] = {
      {"fixed, space and 1", dithra_test::FixedTable(g), 76 + 9},
      {"fixed, 2 and 3", dithra_test::FixedTable(g, '2', '3'), 76 + 9},
      {"tagged, first tag position after the form digits", dithra_test::TaggedTable(g, 20, 40), 40 + 10 + 3 + 9},
      {"tagged, tag further on", dithra_test::TaggedTable(g, 28, 64), 64 + 10 + 3 + 9},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The table is rewritten in place, so the header has to be saved for the comparison.
    std::vector<uint8_t> before = r.table;
    ASSERT_EQ(Relayout(r.table), 0);
    ExpectInterleaved(r.table, r.dataOffset, g);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + r.dataOffset, r.table.begin()));  // header untouched
  }
}

TEST(RelayoutColorTable, RefusesDamagedHeaders) {
  Grid g{2, 2, 2, 2};
  std::vector<uint8_t> fixed = dithra_test::FixedTable(g);
  std::vector<uint8_t> tagged = dithra_test::TaggedTable(g);
  // Takes the table by value, so the shared valid table stays intact and each row carries its own
  // damage.
  auto with = [](std::vector<uint8_t> t, size_t at, uint8_t v) {
    t[at] = v;
    return t;
  };
  auto cut = [](std::vector<uint8_t> t, size_t n) {
    t.resize(n);
    return t;
  };
  std::vector<uint8_t> tagPastEnd = tagged;
  // The tag sits at 24 and its offset word at 28..31, which is also why a cut to 30 bytes splits
  // that word.
  tagPastEnd[24 + 4] = 0xF0;  // section offset far past the end
  // 255^4 is 4228250625. That fits 32 unsigned bits but is above 2147483647, so a signed 32-bit
  // product would overflow.
  std::vector<uint8_t> hugeGrid = with(with(with(with(fixed, 72, 255), 73, 255), 74, 255), 75, 255);
  struct Row {
    std::string name;
    std::vector<uint8_t> table;
  } rows[] = {
      {"one byte", {'N'}},
      {"not NV", with(fixed, 1, 'W')},
      {"fixed form shorter than its header", cut(fixed, 75)},
      {"fixed form with 0 planes", with(fixed, 75, 0)},
      {"fixed form whose data runs past the end", cut(fixed, fixed.size() - 1)},
      {"grid product beyond 31 bits", hugeGrid},
      {"neither form: byte 15 is 4", with(fixed, 15, '4')},
      {"tagged form without the second 5", with(tagged, 16, '4')},
      {"tagged form without a clut tag", with(tagged, 24, 'x')},
      {"tag whose offset word is cut off", cut(tagged, 30)},
      {"section offset past the end", tagPastEnd},
      {"section that does not begin with clut", with(tagged, 41, 'X')},
      {"tagged data past the end", cut(tagged, tagged.size() - 1)},
      {"only the magic", {'N', 'V'}},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    // An exact-size heap copy: any read past the end is a sanitizer error.
    std::vector<uint8_t> exact(r.table);
    exact.shrink_to_fit();
    EXPECT_EQ(Relayout(exact), -300);
  }
  // The table itself is valid, so the size alone must cause the refusal, before any byte counts as
  // readable.
  EXPECT_EQ(RelayoutColorTable(fixed.data(), 0), -300);
  EXPECT_EQ(RelayoutColorTable(fixed.data(), -5), -300);
}

TEST(RelayoutColorTable, ReportsScratchFailuresAndLeaksNothing) {
  // The numbers pick the call that fails, with 0 for none. The copy is allocated and locked before
  // the pointer table but released after it, so unlock 1 and free 1 belong to the pointer table,
  // and unlock 2 and free 2 to the copy. In the last row the pointer table's 260 comes first and
  // is kept over the copy's 259.
  struct Row {
    const char* name;
    int failAllocation, failLock, failUnlock, failFree;
    int32_t result;
  } rows[] = {
      {"copy allocation", 1, 0, 0, 0, 257},
      {"pointer table allocation", 2, 0, 0, 0, 257},
      {"copy lock", 0, 1, 0, 0, 258},
      {"pointer table lock", 0, 2, 0, 0, 258},
      {"pointer table unlock", 0, 0, 1, 0, 259},
      {"copy free", 0, 0, 0, 2, 260},
      {"pointer table's failure wins over the copy's", 0, 0, 2, 1, 260},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory fake;
    fake.failAllocation = r.failAllocation;
    fake.failLock = r.failLock;
    fake.failUnlock = r.failUnlock;
    fake.failFree = r.failFree;
    MemoryOverride use(common::MemorySeam(), fake);
    std::vector<uint8_t> t = dithra_test::FixedTable(Grid{2, 2, 2, 2});
    EXPECT_EQ(Relayout(t), r.result);
    EXPECT_EQ(fake.live, r.failFree ? 1 : 0);  // only a refused free leaves a block
  }
}

}  // namespace
}  // namespace dithra
