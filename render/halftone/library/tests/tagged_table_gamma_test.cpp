// A tagged colour table without a 'gama' section takes the library's gamma
// of 150, as a header-layout table does: the instance initialises and prints
// the page a table with 'gama' 150 prints. A gamma of 0 stays refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/byte_reader.h"
#include "common/platform/resources.h"
#include "render/halftone/library/entry_points.h"
#include "render/halftone/support/result_codes.h"
#include "testing/fixtures/color_tables/color_table_writer.h"
#include "testing/fixtures/halftone_data/halftone_data_builder.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/dithra/house_page.h"
#include "testing/fixtures/house_data/color_model.h"
#include "testing/fixtures/house_data/house_data.h"

namespace dithra {
namespace {

// Used for the table as well as for the house set around it, so that the ink codes of both agree.
constexpr house_data::HouseInks kInks = house_data::HouseInks::kFour;

// The house model on 3 nodes per axis, with only 'clut' and 'cdbg' (and
// 'gama' when given).
std::vector<uint8_t> SmallTaggedTable(std::optional<int16_t> gamma) {
  const std::vector<uint8_t> positions = {0, 128, 255};
  fixtures::ClutSpec clut;
  clut.kind = 1;
  clut.inkCodes = house_data::InkCodes(kInks);
  clut.positions = {positions, positions, positions};
  // The node order matters: r varies slowest and b fastest, giving 3 * 3 * 3 = 27 nodes, each
  // appended as its run of ink amounts.
  for (uint8_t r : positions) {
    for (uint8_t g : positions) {
      for (uint8_t b : positions) {
        const std::vector<uint8_t> node = house_data::InkAmounts(kInks, r, g, b);
        clut.nodes.insert(clut.nodes.end(), node.begin(), node.end());
      }
    }
  }
  std::vector<uint8_t> black;
  common::AppendU16LE(black, 100);
  common::AppendU16LE(black, 100);
  std::vector<fixtures::TaggedSection> sections = {fixtures::ClutSection(clut, true), {"cdbg", black}};
  // Asks whether a gamma was given, not whether it is nonzero: a gamma of 0 still gets its
  // section, which the refusal test relies on.
  if (gamma) {
    std::vector<uint8_t> value;
    // A negative gamma keeps its 16-bit pattern: -150 is stored as 65386, bytes 6A FF.
    common::AppendU16LE(value, static_cast<uint16_t>(*gamma));
    sections.push_back({"gama", value});
  }
  return fixtures::TaggedTableBytes(sections);
}

// The outcome of one printing. The digest stays 0 when init is not kOk, since no page is printed
// then.
struct PageRun {
  uint32_t init = 0;
  uint64_t digest = 0;
};

// The house set for 4 inks with its tagged colour table replaced.
PageRun PrintWith(const std::vector<uint8_t>& table) {
  fixtures::ResourceLibraryBuilder library;
  house_data::AddHouseData(library, kInks);
  // This builder packs the table and forms its key; the finished entry is then added to the
  // library. It has to come after AddHouseData, whose tagged table it replaces.
  fixtures::HalftoneDataBuilder replacement;
  replacement.AddPackedColorTable(house_data::kTaggedColorTableId, table);
  for (const auto& [key, bytes] : replacement.library().resources()) library.Add(key.first, key.second, bytes);
  common::InMemoryResources resources;
  common::SeamSlot<common::ResourceSource>::Override useResources(common::ResourceSeam(), resources);
  int module = 0;
  library.InstallInto(resources, &module);

  const dithra_test::PageMode& mode = dithra_test::kTwoBitPageModes[0];
  SepParams sep;
  HtConfig config;
  dithra_test::FillPageConfig(mode, &sep, &config);
  InitParams params{};
  params.sep1 = &sep;
  params.config = &config;
  params.resourceModule = &module;
  PageRun run;
  uint64_t handle = 0;
  run.init = NvhtInit(&handle, 1, &params);
  if (run.init != kOk) return run;
  uint32_t code = 0;
  // The callback passes each band on to Halftone with both reserved arguments 0, so the digest
  // depends on what the instance prints with the replaced table.
  run.digest = dithra_test::HalftonePage(
      dithra_test::PageImage::kPhoto, 4, mode.outBits,
      [&](uint8_t** in, uint8_t** out, uint32_t stride, uint32_t bitOffset, uint32_t width, uint32_t xStart,
          uint32_t lines, uint32_t y) { return Halftone(handle, in, out, stride, bitOffset, width, xStart, lines, y, 0, 0); },
      &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(HalftonePageEnd(handle), 0);
  EXPECT_EQ(NvhtEnd(handle), 0u);
  return run;
}

TEST(TaggedTableGamma, WithoutGamaPrintsAsWithGama150) {
  const PageRun with150 = PrintWith(SmallTaggedTable(150));
  // Fatal on purpose: two refused runs would both have digest 0 and compare as equal pages.
  ASSERT_EQ(with150.init, kOk);
  const PageRun without = PrintWith(SmallTaggedTable(std::nullopt));
  ASSERT_EQ(without.init, kOk);
  EXPECT_EQ(without.digest, with150.digest);
  // The gamma is used: another one prints another page.
  const PageRun with220 = PrintWith(SmallTaggedTable(220));
  ASSERT_EQ(with220.init, kOk);
  EXPECT_NE(with220.digest, with150.digest);
}

// Both values are written into the table, so 0 must not be taken for a missing section and given
// the 150. Only the refusal is asked for, not a certain code.
TEST(TaggedTableGamma, GamaOfZeroOrBelowStaysRefused) {
  for (int16_t gamma : {0, -150}) {
    SCOPED_TRACE(gamma);
    EXPECT_NE(PrintWith(SmallTaggedTable(gamma)).init, kOk);
  }
}

}  // namespace
}  // namespace dithra
