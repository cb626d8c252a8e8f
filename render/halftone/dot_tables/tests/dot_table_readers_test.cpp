// The separation's dot table readers and the helpers both sides share:
// version 4 by directory, version 3 for every slot, the older forms, and
// blocks that lie about their sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/dot_tables/dot_table_block.h"
#include "render/halftone/dot_tables/tests/dot_table_test_inks.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::DotTableSpec;

// Tests the separation's readers by writing a block from a DotTableSpec, sometimes damaging its
// bytes, and comparing the returned code or the resulting tables with the cells the spec
// describes. The fixture's two helpers pass the vector's exact size and read into one shared
// record, so a second read within a test overwrites the first. The last tests call the 256-to-512
// widening directly, once with memory calls made to fail.
struct SepTables {
  int32_t tables[kSepDotSlots][kDotTableValues];
  int32_t weights[3];
};

class SepDotTablesTest : public ::testing::Test {
 protected:
  // Ink set 9 is the default because most version-4 tests start from InkSet9Block.
  uint32_t ReadV4(const Bytes& b, int32_t inkSet = 9) {
    return ReadDotTablesV4(b.data(), b.size(), inkSet, t->tables, t->weights);
  }
  uint32_t ReadV3(const Bytes& b) { return ReadDotTablesV3(b.data(), b.size(), t->tables, t->weights); }

  // About 48 KB, so it is kept on the heap; the parentheses make it start out zeroed.
  std::unique_ptr<SepTables> t{new SepTables()};
};

TEST(InkSlotMapTest, CodesShareSlotsAndCodesAboveElevenHaveNone) {
  // Entries 12 and 13 are the first codes past the slot table.
  const int32_t expected[14] = {0, 1, 2, 3, 4, 5, 6, 6, 4, 5, 6, 7, -1, -1};
  for (uint32_t code = 0; code < 14; ++code) EXPECT_EQ(InkSlotMap(code), expected[code]) << code;
  // The largest code would be -1 as a signed number and pass a signed "below 12" test; this pins
  // the unsigned comparison.
  EXPECT_EQ(InkSlotMap(0xFFFFFFFFu), -1);
}

TEST_F(SepDotTablesTest, Version4FillsEachCodesSlotUnscaledWithTheFirstEntrysWeights) {
  DotTableSpec spec = dithra_test::InkSet9Block();
  spec.inks[0].weightTenths[0] = 19;
  spec.inks[0].weightTenths[1] = -19;
  spec.inks[0].weightTenths[2] = 400;
  ASSERT_EQ(ReadV4(fixtures::WriteDotTableBlock(spec)), kOk);
  for (const auto& ink : spec.inks) {
    SCOPED_TRACE(ink.code);
    const int32_t* table = t->tables[InkSlotMap(ink.code)];
    // The first two rows, the last one, and one from the middle: a table filled in column order
    // instead of row order would show up here.
    for (int32_t r : {0, 1, 255, 511}) {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(table[3 * r + c], ink.cell(c, r));
    }
  }
  // The weights at 208..216 are the first entry's, divided by ten toward zero.
  EXPECT_EQ(t->weights[0], 1);
  // Cutting toward zero gives -1 for -19 tenths; rounding down would give -2.
  EXPECT_EQ(t->weights[1], -1);
  EXPECT_EQ(t->weights[2], 40);
}

TEST_F(SepDotTablesTest, SixteenBitCellsAreSigned) {
  DotTableSpec spec = dithra_test::InkSet9Block();
  spec.width = 16;
  // Column 2 goes negative and column 0 goes beyond one byte, so both the sign and the high byte
  // matter.
  spec.inks[0].cell = [](int32_t column, int32_t row) { return column == 2 ? -row : 1000 + row; };
  ASSERT_EQ(ReadV4(fixtures::WriteDotTableBlock(spec)), kOk);
  // Read as unsigned, the cell for -300 would come out as 65236.
  EXPECT_EQ(t->tables[1][3 * 300 + 2], -300);
  EXPECT_EQ(t->tables[1][3 * 300 + 0], 1300);
}

// One way to spoil a good block: spec changes the description before the block is written, damage
// changes the bytes afterwards. Either may be null.
struct BadBlock {
  const char* name;
  std::function<void(DotTableSpec&)> spec;
  std::function<void(Bytes&)> damage;
};

TEST_F(SepDotTablesTest, Version4RefusesBlocksTheInksCannotBeReadFrom) {
  // Readable as it stands, so each row below is refused for its own change alone.
  const DotTableSpec good = dithra_test::InkSet9Block();
  // The extra entry with code 12 leaves all the required codes in place, so only the slot test can
  // refuse it. Bytes 34 and 35 raise the entry count to 32767. Bytes 49 to 52 hold the first
  // entry's offset; with all of them FF, adding 96 in 32 bits would wrap to a place inside the
  // block.
  const std::vector<BadBlock> rows = {
      {"rows 256", [](DotTableSpec& s) { s.rows = 256; }, nullptr},
      {"width 12", [](DotTableSpec& s) { s.width = 12; }, nullptr},
      {"code 11 missing", [](DotTableSpec& s) { s.inks.pop_back(); }, nullptr},
      {"two columns", [](DotTableSpec& s) { s.inks[2].columns = 2; }, nullptr},
      {"column 1 absent", [](DotTableSpec& s) { s.inks[2].present[1] = 0; }, nullptr},
      {"column 2 absent", [](DotTableSpec& s) { s.inks[2].present[2] = 0; }, nullptr},
      {"column 0 absent for code 1", [](DotTableSpec& s) { s.inks[0].present[0] = 0; }, nullptr},
      {"code 12 has no slot", [](DotTableSpec& s) { s.inks.push_back(s.inks[0]); s.inks.back().code = 12; }, nullptr},
      {"last cells cut", nullptr, [](Bytes& b) { b.pop_back(); }},
      {"header cut", nullptr, [](Bytes& b) { b.resize(30); }},
      {"directory past the end", nullptr, [](Bytes& b) { b[34] = 0xFF; b[35] = 0x7F; }},
      {"entry offset past the end", nullptr, [](Bytes& b) { b[48 + 4] = 0xF0; }},
      {"entry offset near 4 GiB", nullptr, [](Bytes& b) { b[48 + 1] = b[48 + 2] = b[48 + 3] = b[48 + 4] = 0xFF; }},
  };
  for (const BadBlock& row : rows) {
    SCOPED_TRACE(row.name);
    DotTableSpec spec = good;
    if (row.spec) row.spec(spec);
    Bytes b = fixtures::WriteDotTableBlock(spec);
    if (row.damage) row.damage(b);
    // Drops spare capacity, so that a read past the end leaves the allocation and a memory checker
    // can see it.
    b.shrink_to_fit();
    EXPECT_EQ(ReadV4(b), kBadData);
  }
}

TEST_F(SepDotTablesTest, InkSetsNeedTheirOwnCodes) {
  // Codes may come in any order. For set 7, codes 4, 5 and 6 do not stand in for 8, 9 and 10
  // although they share their slots, because the check goes by code. Sets 0, 2, 8 and 10 are
  // refused whatever codes the block holds.
  struct Row {
    int32_t inkSet;
    std::vector<uint8_t> codes;
    uint32_t expected;
  } rows[] = {
      {1, {0, 1, 2, 3}, kOk},          {5, {3, 2, 1, 0}, kOk},           {1, {0, 1, 2}, kBadData},
      {3, {0, 1, 2, 3, 4, 5}, kOk},    {4, {0, 1, 2, 3, 4, 5}, kBadData}, {6, {0, 1, 2, 3, 4, 5, 7}, kOk},
      {7, {0, 1, 2, 3, 8, 9, 10}, kOk}, {7, {0, 1, 2, 3, 4, 5, 6}, kBadData}, {2, {0, 1, 2, 3}, kBadData},
      {8, {0, 1, 2, 3, 8, 9}, kBadData}, {0, {0, 1, 2, 3}, kBadData},    {10, {0, 1, 2, 3}, kBadData},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.inkSet);
    DotTableSpec spec;
    for (uint8_t code : row.codes) {
      spec.inks.emplace_back();
      spec.inks.back().code = code;
    }
    EXPECT_EQ(ReadV4(fixtures::WriteDotTableBlock(spec), row.inkSet), row.expected);
  }
}

TEST_F(SepDotTablesTest, Version3FillsAllEightSlotsWithTheSameUnscaledTable) {
  DotTableSpec spec;
  spec.version = 3;
  spec.cell = [](int32_t column, int32_t row) { return column == 2 ? 255 : row % 200; };
  // Divided by ten as in version 4, 7 and -8 would both become 0 and 95 would become 9.
  spec.weights[0] = 7;
  spec.weights[1] = -8;
  spec.weights[2] = 95;
  ASSERT_EQ(ReadV3(fixtures::WriteDotTableBlock(spec)), kOk);
  for (int32_t s = 0; s < kSepDotSlots; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(t->tables[s][3 * 511 + 2], 255);
    // Row 300 holds 300 % 200 = 100; a shifted or rescaled table would differ.
    EXPECT_EQ(t->tables[s][3 * 300 + 0], 100);
    EXPECT_EQ(std::memcmp(t->tables[s], t->tables[0], sizeof t->tables[0]), 0);
  }
  // Version-3 weights are not divided.
  EXPECT_EQ(t->weights[0], 7);
  EXPECT_EQ(t->weights[1], -8);
  EXPECT_EQ(t->weights[2], 95);
}

TEST_F(SepDotTablesTest, Version3WithCellWidthZeroReadsBytesAndTheWeightsBehindThem) {
  DotTableSpec spec;
  spec.version = 3;
  spec.width = 0;
  // With every cell 0x11, weights wrongly taken from inside the cells would read 0x1111, not the
  // small values expected below.
  spec.cell = [](int32_t, int32_t) { return 0x11; };
  Bytes b = fixtures::WriteDotTableBlock(spec);
  ASSERT_EQ(ReadV3(b), kOk);
  EXPECT_EQ(t->tables[0][0], 0x11);
  EXPECT_EQ(t->weights[0], 1);
  EXPECT_EQ(t->weights[2], 4);
  // Keeps all the cells and two of the three weights, so only the check on the weights can fail.
  b.resize(36 + 3 * 512 + 4);
  EXPECT_EQ(ReadV3(b), kBadData);
}

TEST_F(SepDotTablesTest, OlderSignedFormOf256RowsIsWidenedWithHalfwayRows) {
  DotTableSpec spec;
  spec.version = 3;
  spec.rows = 256;
  spec.extraBits = 2;
  spec.legacySignature = true;
  // The mask makes the values drop between rows 84 and 85, so a falling pair is averaged too:
  // column 1 goes from 253 to 0, which gives 1012, then 506, then 0.
  spec.cell = [](int32_t column, int32_t row) { return (row * 3 + column) & 0xFF; };
  ASSERT_EQ(ReadV3(fixtures::WriteDotTableBlock(spec)), kOk);
  // Values are shifted by 4 - 2; row 2k is source row k, row 2k + 1 halfway.
  for (int32_t k : {0, 10, 84, 254}) {
    SCOPED_TRACE(k);
    for (int c = 0; c < 3; ++c) {
      const int32_t a = spec.cell(c, k) * 4;
      const int32_t b = spec.cell(c, k + 1) * 4;
      // Slot 3 is looked at here because the older-form reader fills slot 0 only; the values must
      // have been copied on.
      EXPECT_EQ(t->tables[3][3 * (2 * k) + c], a);
      EXPECT_EQ(t->tables[3][3 * (2 * k + 1) + c], (a + b) / 2);
    }
  }
  // Row 255 has nothing after it to average with, so rows 510 and 511 both repeat it: 254 x 4 =
  // 1016.
  EXPECT_EQ(t->tables[0][3 * 510 + 1], spec.cell(1, 255) * 4);
  EXPECT_EQ(t->tables[0][3 * 511 + 1], spec.cell(1, 255) * 4);
}

TEST_F(SepDotTablesTest, BareFormIsWidenedAndShiftedByFour) {
  fixtures::DotCell cell = [](int32_t column, int32_t row) { return (row + column) & 0x7F; };
  Bytes b = fixtures::WriteBareDotTable(cell);
  // The weights stand where a 256-row version-3 block keeps them.
  b.resize(36 + 768 + 6, 0);
  // The bare cells occupy bytes 0 to 767, but the weights are still counted from 36, so the first
  // one is at 804, after a gap of 36 bytes.
  b[36 + 768] = 9;
  ASSERT_EQ(ReadV3(b), kOk);
  EXPECT_EQ(t->tables[0][3 * 20 + 1], cell(1, 10) * 16);
  // The mean of two values shifted by four is their sum times eight: (11 + 12) x 8 = 184, halfway
  // between 176 and 192.
  EXPECT_EQ(t->tables[0][3 * 21 + 1], (cell(1, 10) + cell(1, 11)) * 8);
  EXPECT_EQ(t->weights[0], 9);
}

TEST_F(SepDotTablesTest, OlderFormsThatCannotBeReadGive992Or993) {
  // These fail before the form is recognised or on its basic layout. Clearing byte 4 breaks the
  // signature and leaves only the bare form, which needs bytes 0 to 2 zero and byte 3 below 21; 21
  // is the first value refused.
  const std::vector<BadBlock> rows992 = {
      {"no signature, not bare", nullptr, [](Bytes& b) { b[4] = 0; b[0] = 1; }},
      {"no signature, byte 3 is 21", nullptr, [](Bytes& b) { b[4] = 0; b[3] = 21; }},
      {"kind 2", nullptr, [](Bytes& b) { b[8] = 2; }},
      {"two columns", [](DotTableSpec& s) { s.columns = 2; }, nullptr},
      {"width 0", [](DotTableSpec& s) { s.width = 0; }, nullptr},
  };
  // Here the signature, kind, columns and width are accepted, and the conversion or the row count
  // is what the reader does not support. 1024 rows would also overrun the 1536-value table, so the
  // refusal has to come before any cell is read.
  const std::vector<BadBlock> rows993 = {
      {"rescale flag", [](DotTableSpec& s) { s.rescale = 1; }, nullptr},
      {"five extra bits", [](DotTableSpec& s) { s.extraBits = 5; }, nullptr},
      {"negative extra bits", [](DotTableSpec& s) { s.extraBits = -1; }, nullptr},
      {"384 rows", [](DotTableSpec& s) { s.rows = 384; }, nullptr},
      {"1024 rows", [](DotTableSpec& s) { s.rows = 1024; }, nullptr},
  };
  for (auto [rows, code] : {std::pair{&rows992, 992u}, std::pair{&rows993, 993u}}) {
    for (const BadBlock& row : *rows) {
      SCOPED_TRACE(row.name);
      DotTableSpec spec;
      spec.version = 3;
      // Not 512 rows, which would send the block down the direct path and past the older-form
      // checks.
      spec.rows = 256;
      spec.legacySignature = true;
      if (row.spec) row.spec(spec);
      Bytes b = fixtures::WriteDotTableBlock(spec);
      if (row.damage) row.damage(b);
      EXPECT_EQ(ReadV3(b), code);
    }
  }
  DotTableSpec cut;
  cut.version = 3;
  cut.rows = 256;
  cut.legacySignature = true;
  Bytes b = fixtures::WriteDotTableBlock(cut);
  // One row short: the form is recognised, so the answer is the bad-data code and not 992 or 993.
  b.resize(32 + 3 * 255);
  EXPECT_EQ(ReadV3(b), kBadData);
}

TEST(ExpandDotTable256Test, ScratchFailuresAreReportedAndNothingIsLost) {
  struct Row {
    const char* name;
    int failAllocation, failLock, failUnlock, failFree;
    uint32_t expected;
  } rows[] = {
      {"allocation", 1, 0, 0, 0, kAllocFailed},
      {"lock", 0, 1, 0, 0, kLockFailed},
      {"unlock", 0, 0, 1, 0, 1},
      {"free", 0, 0, 0, 1, kRefused},
      {"none", 0, 0, 0, 0, kOk},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    common::FailPointMemory memory;
    // Puts the failing memory in place of the real one for this row only; each row has its own
    // instance and counts.
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    memory.failAllocation = row.failAllocation;
    memory.failLock = row.failLock;
    memory.failUnlock = row.failUnlock;
    memory.failFree = row.failFree;
    std::vector<int32_t> table(kDotTableValues, 0);
    for (int32_t i = 0; i < 768; ++i) table[i] = i;
    const uint32_t code = ExpandDotTable256Buffered(table.data(), 256, 512);
    // 1 is a marker in this table, not a result code: an unlock failure only has to be something
    // other than kOk.
    if (row.expected == 1) {
      EXPECT_NE(code, kOk);
    } else {
      EXPECT_EQ(code, row.expected);
    }
    // A block whose free failed may still be counted as live. In the other rows, including a
    // failed lock or unlock, it must have been given back.
    if (row.failFree == 0) {
      EXPECT_EQ(memory.live, 0);
    }
    if (row.expected == kOk) {
      // Output row 3 lies between source rows 1 and 2, whose middle values are 4 and 7, so it
      // becomes 5.
      EXPECT_EQ(table[3 * 3 + 1], (4 + 7) / 2);
    }
  }
}

TEST(ExpandDotTable256Test, OnlyWidens256To512) {
  std::vector<int32_t> table(kDotTableValues, 5), scratch(768, 0);
  table[3] = 9;
  // Any size pair other than 256 to 512 must leave the table as it was.
  ExpandDotTable256(table.data(), 256, 256, scratch.data());
  EXPECT_EQ(table[3], 9);
  ExpandDotTable256(table.data(), 256, 512, scratch.data());
  // Index 3 now belongs to the halfway row between source row 0, which holds 5, and source row 1,
  // which holds 9.
  EXPECT_EQ(table[3], 7);
}

}  // namespace
}  // namespace dithra
