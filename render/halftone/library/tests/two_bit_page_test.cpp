// Two-bit pages of the house data set through the library's interface, as
// the native build computes them: the digests every other build must match.
#include <gtest/gtest.h>

#include "common/platform/resources.h"
#include "render/halftone/library/entry_points.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/dithra/two_bit_page.h"
#include "tools/house_data/house_data.h"

namespace dithra {
namespace {

using dithra_test::kTwoBitPageModes;
using dithra_test::PageImage;

// Runs a ramp and a photo page through the library's C-style calls for each two-bit mode and
// compares the digest of the output with a recorded one. Each mode gets its own resources and
// settings, which both images share, while each image opens and closes its own handle.
TEST(TwoBitPage, HouseDataPagesGiveTheRecordedBytes) {
  for (size_t m = 0; m < std::size(kTwoBitPageModes); ++m) {
    const dithra_test::TwoBitPageMode& mode = kTwoBitPageModes[m];
    SCOPED_TRACE(mode.name);
    common::InMemoryResources resources;
    // Declared after `resources`, so it is destroyed before the object it refers to.
    common::SeamSlot<common::ResourceSource>::Override useResources(common::ResourceSeam(), resources);
    // Only the address matters: the install and `params.resourceModule` must use the same one.
    int module = 0;
    fixtures::ResourceLibraryBuilder library;
    house_data::AddHouseData(library, mode.inks);
    library.InstallInto(resources, &module);
    SepParams sep;
    HtConfig config;
    dithra_test::FillTwoBitConfig(mode, &sep, &config);
    InitParams params{};
    params.sep1 = &sep;
    params.config = &config;
    params.resourceModule = &module;
    for (PageImage image : {PageImage::kRamp, PageImage::kPhoto}) {
      SCOPED_TRACE(image == PageImage::kRamp ? "ramp" : "photo");
      uint64_t handle = 0;
      // A failed start leaves the whole test, since the calls below need the handle.
      ASSERT_EQ(NvhtInit(&handle, 1, &params), 0u);
      uint32_t code = 0;
      const uint64_t digest = dithra_test::HalftonePage(
          image, mode.inks == house_data::HouseInks::kFour ? 4 : 8, 2,
          [&](uint8_t** in, uint8_t** out, uint32_t stride, uint32_t bitOffset, uint32_t width, uint32_t xStart,
              uint32_t lines, uint32_t y) {
            return Halftone(handle, in, out, stride, bitOffset, width, xStart, lines, y, 0, 0);
          },
          &code);
      EXPECT_EQ(code, 0u);
      // Rows follow the order of `kTwoBitPageModes`, so reordering the modes means reordering the
      // digests; column 0 is the ramp, 1 the photo.
      EXPECT_EQ(digest, dithra_test::kTwoBitPageDigests[m][image == PageImage::kRamp ? 0 : 1])
          << std::hex << "0x" << digest;
      EXPECT_EQ(HalftonePageEnd(handle), 0);
      EXPECT_EQ(NvhtEnd(handle), 0u);
    }
  }
}

}  // namespace
}  // namespace dithra
