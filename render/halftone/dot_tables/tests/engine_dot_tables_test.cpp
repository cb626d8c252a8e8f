// The engine's dot table readers: values brought to 0..4080 by shift or
// division, per slot weights, the split ink code 0 and its derived slot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/halftone/dot_tables/dot_table_block.h"
#include "render/halftone/dot_tables/tests/dot_table_test_inks.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using Bytes = std::vector<uint8_t>;
using fixtures::DotTableSpec;

// Checks the version 3 and version 4 dot table loaders against blocks built in memory. Each test
// describes a block in a DotTableSpec, the fixture serialises it and loads it into one
// EngineTables, and the test compares single cells at index 3 * row + column. Version 4 fills
// weights, sets and split; version 3 fills v3Weights and area. Loads within one test write to the
// same tables, so a loop's later pass sees what the earlier one left.
struct EngineTables {
  int32_t weights[kEngineDotSlots][3];
  DotLevelSets sets;
  int32_t area[2][kDotTableValues];
  int32_t v3Weights[3];
};

class EngineDotTablesTest : public ::testing::Test {
 protected:
  uint32_t LoadV4(const DotTableSpec& spec) {
    // The block's bytes live only for this call, so the tests judge what the loader stored in t
    // and split.
    const Bytes b = fixtures::WriteDotTableBlock(spec);
    return LoadEngineDotTablesV4(b.data(), b.size(), 1, t->weights, t->sets, 9, &split);
  }
  uint32_t LoadV3(const DotTableSpec& spec) {
    const Bytes b = fixtures::WriteDotTableBlock(spec);
    return LoadEngineDotTablesV3(b.data(), b.size(), t->v3Weights, t->area);
  }

  // The parentheses zero the whole struct. A check for 0 therefore also holds for a slot the
  // loader does not write.
  std::unique_ptr<EngineTables> t{new EngineTables()};
  uint32_t split = 0;
};

TEST_F(EngineDotTablesTest, Version3Value255BecomesFullDotByShiftAndByDivision) {
  for (int16_t rescale : {0, 1}) {
    SCOPED_TRACE(rescale);
    DotTableSpec spec;
    spec.version = 3;
    spec.rescale = rescale;
    // Row 510 holds 510 / 2 = 255, the 8-bit full scale. The shift gives 255 << 4 = 4080, and the
    // division (255 * 4080 + 127) / 255 = 4080 as well.
    spec.cell = [](int32_t column, int32_t row) { return column == 2 ? row / 2 : 0; };
    ASSERT_EQ(LoadV3(spec), kOk);
    EXPECT_EQ(t->area[0][3 * 510 + 2], 4080);
    EXPECT_EQ(t->area[1][3 * 510 + 2], 4080);
    // 1 -> 16 by shift; by division (4080 + 127) / 255 = 16 too.
    EXPECT_EQ(t->area[0][3 * 2 + 2], 16);
    EXPECT_EQ(t->v3Weights[1], 2);
  }
}

TEST_F(EngineDotTablesTest, FourExtraBitsWithRescale4095Becomes4080) {
  DotTableSpec spec;
  spec.version = 3;
  spec.width = 16;
  spec.extraBits = 4;
  spec.rescale = 1;
  // The last row needs the extra 7: 511 * 8 = 4088, and 4088 + 7 = 4095 sets all 12 bits.
  spec.cell = [](int32_t column, int32_t row) { return column == 1 ? row * 8 + (row == 511 ? 7 : 0) : 0; };
  ASSERT_EQ(LoadV3(spec), kOk);
  EXPECT_EQ(t->area[0][3 * 511 + 1], 4080);
  // 8 x 4080 + 2047 over 4095: 8.47 -> 8.
  EXPECT_EQ(t->area[0][3 * 1 + 1], 8);
}

TEST_F(EngineDotTablesTest, Version4ScalesEachSlotAndDividesItsWeights) {
  DotTableSpec spec = dithra_test::InkSet9Block();
  spec.extraBits = 2;
  // Entry 6 is ink code 7, as the entries are not in code order. Its 456 tenths must come out as
  // 45, so the division drops the remainder.
  spec.inks[6].weightTenths[2] = 456;
  ASSERT_EQ(LoadV4(spec), kOk);
  EXPECT_EQ(split, 0u);
  for (const auto& ink : spec.inks) {
    SCOPED_TRACE(ink.code);
    const int32_t slot = InkSlotMap(ink.code);
    // With two extra bits the shift is 4 - 2 = 2, hence the factor 4. For code 1, row 400, column
    // 1 the cell is 50 + 10 + 1 = 61, stored as 244 in set 1, while set 0 stays 0.
    EXPECT_EQ(t->sets[slot][1][3 * 400 + 1], ink.cell(1, 400) * 4);
    EXPECT_EQ(t->sets[slot][0][3 * 400 + 1], 0);
    EXPECT_EQ(t->weights[slot][0], (10 + ink.code) / 10);
  }
  EXPECT_EQ(t->weights[InkSlotMap(7)][2], 45);
  // Slot 8 is the derived slot; with split 0 it must stay empty.
  for (int32_t v : t->sets[8][1]) ASSERT_EQ(v, 0);
}

TEST_F(EngineDotTablesTest, Code0WithoutSmallColumnFillsTheDerivedSlot) {
  DotTableSpec spec = dithra_test::InkSet9Block();
  spec.inks[3].present[0] = 0;  // ink code 0
  ASSERT_EQ(LoadV4(spec), kOk);
  EXPECT_EQ(split, 1u);
  const auto& ink = spec.inks[3];
  for (int32_t r : {0, 17, 511}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(t->sets[0][1][3 * r + 0], 0);
    EXPECT_EQ(t->sets[0][1][3 * r + 1], ink.cell(1, r) * 16);
    // The derived slot takes code 0's two remaining columns moved down by one, and its last column
    // is 0. At row 17 the cells 12 and 22 become 192 and 352 in columns 0 and 1, while slot 0
    // keeps 192 in column 1.
    EXPECT_EQ(t->sets[8][1][3 * r + 0], ink.cell(1, r) * 16);
    EXPECT_EQ(t->sets[8][1][3 * r + 1], ink.cell(2, r) * 16);
    EXPECT_EQ(t->sets[8][1][3 * r + 2], 0);
  }
}

// The two sum cases use cells that each fit the scale, so only the row total can refuse them: 3 *
// 86 = 258 against 255, and 2266 + 2267 + 2267 = 6800 against 4095.
TEST_F(EngineDotTablesTest, ValuesTheKernelsCannotCompareAreRefused) {
  struct Row {
    const char* name;
    std::function<void(DotTableSpec&)> change;
  } rows[] = {
      {"five extra bits", [](DotTableSpec& s) { s.extraBits = 5; }},
      {"negative extra bits", [](DotTableSpec& s) { s.extraBits = -1; }},
      {"negative cell",
       [](DotTableSpec& s) {
         s.width = 16;
         s.inks[1].cell = [](int32_t, int32_t row) { return row == 7 ? -1 : 0; };
       }},
      {"a row past the full scale (258 of 255)",
       [](DotTableSpec& s) { s.inks[1].cell = [](int32_t, int32_t row) { return row == 9 ? 86 : 0; }; }},
      {"a row far beyond one dot (6800 of 4095)",
       [](DotTableSpec& s) {
         s.width = 16;
         s.extraBits = 4;
         s.inks[1].cell = [](int32_t column, int32_t row) { return row == 9 ? 2266 + (column > 0) : 0; };
       }},
      {"rows 256", [](DotTableSpec& s) { s.rows = 256; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DotTableSpec spec = dithra_test::InkSet9Block();
    row.change(spec);
    EXPECT_EQ(LoadV4(spec), kBadData);
    spec.version = 3;
    // Version 3 has one cell function for the block, so the changed ink's function is copied
    // there; otherwise the bad cells would not reach that loader.
    spec.cell = spec.inks[1].cell;
    EXPECT_EQ(LoadV3(spec), kBadData);
  }
}

// A row whose stored values add up to the block's full scale (8 + extra
// bits all set) is one dot in every version and shift mode, whatever its
// three converted values add up to: 4080, or 4081 at 12 bits, by division;
// 4080 to 4095 by the shift. One more than the full scale is refused.
TEST_F(EngineDotTablesTest, RowsAtTheBlocksFullScaleLoadInEveryMode) {
  for (uint32_t version : {3u, 4u}) {
    for (int16_t extra = 0; extra <= 4; ++extra) {
      for (int16_t rescale : {0, 1}) {
        SCOPED_TRACE("version " + std::to_string(version) + ", extra bits " + std::to_string(extra) +
                     (rescale ? ", rescaled" : ", shifted"));
        const int32_t full = (256 << extra) - 1;
        DotTableSpec spec = dithra_test::InkSet9Block();
        spec.version = version;
        // Values of a wider scale do not fit one byte: at four extra bits a cell can be 1734.
        spec.width = extra == 0 ? 8 : 16;
        spec.extraBits = extra;
        spec.rescale = rescale;
        const fixtures::DotCell cell = fixtures::FullScaleRows(extra);
        // Sets the block's cell and each ink's cell, so the same rows serve both versions.
        auto use = [&spec](const fixtures::DotCell& c) {
          spec.cell = c;
          for (fixtures::DotInkSpec& ink : spec.inks) ink.cell = c;
        };
        auto load = [&]() { return version == 4 ? LoadV4(spec) : LoadV3(spec); };
        use(cell);
        ASSERT_EQ(load(), kOk);
        const int32_t* row = (version == 4 ? t->sets[InkSlotMap(5)][1] : t->area[0]) + 3 * 300;
        for (int32_t c = 0; c < 3; ++c) {
          const int32_t v = cell(c, 300);
          EXPECT_EQ(row[c], rescale ? (v * 4080 + full / 2) / full : v << (4 - extra)) << c;
        }
        // Each cell is rounded by itself, so the divided sum can miss 4080 by one. The shift
        // scales the sum exactly: with two extra bits, 1023 << 2 = 4092.
        EXPECT_EQ(row[0] + row[1] + row[2], rescale ? (extra == 4 ? 4081 : 4080) : full << (4 - extra));
        // Only column 2 of row 300 grows by one, so a single row at full + 1 must refuse the whole
        // block.
        use([cell](int32_t c, int32_t r) { return cell(c, r) + (c == 2 && r == 300); });
        EXPECT_EQ(load(), kBadData);
      }
    }
  }
  // The stored (1494, 867, 1734) of a 12-bit block, divided: (1489, 864, 1728).
  EXPECT_EQ(fixtures::FullScaleRows(4)(0, 0), 1494);
  EXPECT_EQ(fixtures::FullScaleRows(4)(1, 0), 867);
  EXPECT_EQ(fixtures::FullScaleRows(4)(2, 0), 1734);
}

TEST_F(EngineDotTablesTest, Version3CellsAndWeightsBoundedByTheBlock) {
  DotTableSpec spec;
  spec.version = 3;
  Bytes b = fixtures::WriteDotTableBlock(spec);
  // The cuts fall inside the first 32 bytes, one byte short of 512 * 3 = 1536 after them, and one
  // byte before the block's end.
  for (size_t size : {size_t{20}, size_t{32 + 1535}, b.size() - 1}) {
    SCOPED_TRACE(size);
    // Each cut is a copy, so b is still whole below and only its column count can cause the
    // refusal.
    Bytes cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(LoadEngineDotTablesV3(cut.data(), cut.size(), t->v3Weights, t->area), kBadData);
  }
  b[16] = 0xFF;  // columns -1: the weights would stand before the block
  b[17] = 0xFF;
  EXPECT_EQ(LoadEngineDotTablesV3(b.data(), b.size(), t->v3Weights, t->area), kBadData);
}

}  // namespace
}  // namespace dithra
