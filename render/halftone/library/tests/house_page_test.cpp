// One-bit and two-bit pages of the house data set through the library's
// interface, as the native build computes them: the digests every other
// build must match.
#include <gtest/gtest.h>

#include "common/platform/resources.h"
#include "render/halftone/library/entry_points.h"
#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/dithra/house_page.h"

namespace dithra {
namespace {

// Runs a whole table of page modes, with N deduced from the array. Each mode gets its own resource
// source and library, so tables added for one mode cannot reach the next.
template <size_t N>
void ExpectHousePages(const dithra_test::PageMode (&modes)[N]) {
  for (const dithra_test::PageMode& mode : modes) {
    SCOPED_TRACE(mode.name);
    common::InMemoryResources resources;
    // Declared after the source it installs, so it is destroyed first and the seam does not keep
    // pointing at a dead source.
    common::SeamSlot<common::ResourceSource>::Override useResources(common::ResourceSeam(), resources);
    // Only the address matters: it is the module under which the resources are installed and later
    // looked up.
    int module = 0;
    fixtures::ResourceLibraryBuilder library;
    // The kind-7 set is added without an ink choice, while the other set depends on the mode's
    // inks.
    if (mode.kind == 7) {
      house_data::AddKind7HouseData(library);
    } else {
      house_data::AddHouseData(library, mode.inks);
    }
    library.InstallInto(resources, &module);
    dithra_test::ExpectRecordedPages(mode, &module, NvhtInit, Halftone, HalftonePageEnd, NvhtEnd);
  }
}

TEST(OneBitPage, HouseDataPagesGiveTheRecordedBytes) { ExpectHousePages(dithra_test::kOneBitPageModes); }

TEST(TwoBitPage, HouseDataPagesGiveTheRecordedBytes) { ExpectHousePages(dithra_test::kTwoBitPageModes); }

TEST(Kind7OneBitPage, HouseDataPagesGiveTheRecordedBytes) { ExpectHousePages(dithra_test::kKind7OneBitPageModes); }

TEST(Kind7TwoBitPage, HouseDataPagesGiveTheRecordedBytes) { ExpectHousePages(dithra_test::kKind7TwoBitPageModes); }

}  // namespace
}  // namespace dithra
