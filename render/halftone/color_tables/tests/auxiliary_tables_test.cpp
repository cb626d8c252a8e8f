// The auxiliary RGB table and the gamma-and-matrix table.
#include <gtest/gtest.h>

#include <vector>

#include "common/byte_reader.h"
#include "common/platform/global_memory.h"
#include "render/halftone/color_tables/auxiliary_tables.h"
#include "render/halftone/color_tables/tests/separation_under_test.h"
#include "render/halftone/support/result_codes.h"
#include "testing/fixtures/color_tables/color_table_writer.h"

namespace dithra {
namespace {

using dithra_test::SeparationUnderTest;

// Only the first axis varies; the others have 2 and 3 nodes. The default axis gives 2 x 2 x 3 = 12
// nodes, so 36 bytes for 3 channels, all holding `fill` to show which section was read.
fixtures::TaggedSection RgbClut(uint8_t channels, uint8_t fill, std::vector<uint8_t> axis0 = {0, 255}) {
  fixtures::ClutSpec c;
  c.inkCodes.assign(channels, 0);
  c.positions = {axis0, {0, 255}, {0, 100, 255}};
  c.nodes.assign(axis0.size() * 2 * 3 * channels, fill);
  return fixtures::ClutSection(c);
}

// The bytes are gone when this returns, so the later checks on clutA also need the block to hold
// its own copy.
uint32_t ReadClut(SeparationUnderTest& sep, const std::vector<fixtures::TaggedSection>& sections) {
  std::vector<uint8_t> bytes = fixtures::TaggedTableBytes(sections);
  return ReadClutBlock(sep.s.get(), bytes.data(), bytes.size(), &sep.clutA);
}

TEST(AuxiliaryTables, ClutBlockTakesTheLastClutAndFreesWhatItHeld) {
  // Installed outside the inner scope, so that the releases in the fixture's destructor are
  // counted before the final check.
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  {
    SeparationUnderTest sep;
    ASSERT_EQ(ReadClut(sep, {RgbClut(3, 1), {"gama", {1, 0}}, RgbClut(4, 2, {0, 9, 255})}), kOk);
    const ClutBlock& b = sep.clutA;
    EXPECT_EQ(b.channels, 4u);
    EXPECT_EQ(b.gridR, 3u);
    EXPECT_EQ(b.gridG, 2u);
    EXPECT_EQ(b.gridB, 3u);
    EXPECT_EQ(b.nodesR[1], 9u);
    EXPECT_EQ(b.nodesB[1], 100u);
    // The last byte, index 71 of 72: the whole table was copied, and from the second 'clut', whose
    // fill is 2.
    EXPECT_EQ(b.table[3 * 2 * 3 * 4 - 1], 2);
    EXPECT_EQ(memory.live, 1);  // one table only
    // Reading into the same block again releases the first table.
    ASSERT_EQ(ReadClut(sep, {RgbClut(3, 5)}), kOk);
    EXPECT_EQ(sep.clutA.table[0], 5);
    EXPECT_EQ(memory.live, 1);
  }
  EXPECT_EQ(memory.live, 0);
}

TEST(AuxiliaryTables, ClutBlockRefusals) {
  // Each row must also leave the table pointer null.
  struct Row {
    const char* name;
    std::vector<fixtures::TaggedSection> sections;
  } rows[] = {
      {"no 'clut'", {{"gama", {1, 0}}}},
      {"two channels", {RgbClut(2, 1)}},
      {"positions not to 255", {RgbClut(3, 1, {0, 254})}},
      {"one node on an axis", {RgbClut(3, 1, {0})}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SeparationUnderTest sep;
    EXPECT_EQ(ReadClut(sep, row.sections), kBadData);
    EXPECT_EQ(sep.clutA.table, nullptr);
  }
}

TEST(AuxiliaryTables, GammaClut) {
  std::vector<uint8_t> matrix;
  // One negative entry shows that the values are read as signed.
  for (int16_t v : {16384, 0, 0, 0, 8192, 0, 0, 0, -16384}) common::AppendU16LE(matrix, static_cast<uint16_t>(v));
  auto read = [](SeparationUnderTest& sep, const std::vector<fixtures::TaggedSection>& sections) {
    std::vector<uint8_t> bytes = fixtures::TaggedTableBytes(sections);
    return ReadGammaClut(sep.s.get(), bytes.data(), bytes.size());
  };
  SeparationUnderTest sep;
  ASSERT_EQ(read(sep, {{"gama", {180}}, {"clut", matrix}}), kOk);
  EXPECT_EQ(sep.s->clutGamma, 180u);
  EXPECT_EQ(sep.s->clutMatrix[4], 8192);
  EXPECT_EQ(sep.s->clutMatrix[8], -16384);
  // The refusals reuse a separation that already holds a good gamma and matrix, so values from an
  // earlier read must not stand in for a missing section.
  EXPECT_EQ(read(sep, {{"clut", matrix}}), kBadData);
  EXPECT_EQ(read(sep, {{"gama", {180}}}), kBadData);
  // Three bytes where nine 16-bit values need 18.
  EXPECT_EQ(read(sep, {{"gama", {180}}, {"clut", {1, 2, 3}}}), kBadData);  // the matrix cut short
}

}  // namespace
}  // namespace dithra
