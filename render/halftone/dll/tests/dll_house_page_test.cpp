// One-bit and two-bit pages of the house data set through dithra.dll under
// wine: band by band, the same bytes as the native build (its recorded
// digests).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/win32/unique_handle.h"
#include "render/halftone/dll/tests/dithra_dll_entries.h"
#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/dithra/house_page.h"

namespace {

// Runs recorded page modes through the loaded DLL. For each mode it builds the matching house
// resources, writes them to a temporary DLL, loads that as data and hands it with the bound
// entries to ExpectRecordedPages, which makes the comparison. The tests below differ only in the
// table of modes they pass, whose length the template deduces.
template <size_t N>
void ExpectHousePages(const dithra_test::PageMode (&modes)[N]) {
  dithra_test::DithraDllEntries dll;
  ASSERT_TRUE(dll.Load()) << ::GetLastError();
  // Load leaves a missing entry null without failing, so the four used here are checked before the
  // first call.
  ASSERT_TRUE(dll.init && dll.end && dll.halftone && dll.pageEnd);
  for (const dithra_test::PageMode& mode : modes) {
    SCOPED_TRACE(mode.name);
    fixtures::ResourceLibraryBuilder library;
    if (mode.kind == 7) {
      house_data::AddKind7HouseData(library);
    } else {
      house_data::AddHouseData(library, mode.inks);
    }
    const std::wstring path = fixtures::TempFilePath(L".dll");
    std::string error;
    ASSERT_TRUE(library.WriteDll(path, &error)) << error;
    {
      // The inner scope unloads the module before the file is deleted; Windows refuses to delete a
      // file that is still mapped this way.
      common::UniqueModule module(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
      ASSERT_TRUE(module);
      dithra_test::ExpectRecordedPages(mode, module.get(), dll.init, dll.halftone, dll.pageEnd, dll.end);
    }
    ::DeleteFileW(path.c_str());
  }
}

TEST(DithraDllOneBitPage, HouseDataPagesEqualTheNativeBytes) { ExpectHousePages(dithra_test::kOneBitPageModes); }

TEST(DithraDllTwoBitPage, HouseDataPagesEqualTheNativeBytes) { ExpectHousePages(dithra_test::kTwoBitPageModes); }

TEST(DithraDllKind7OneBitPage, HouseDataPagesEqualTheNativeBytes) {
  ExpectHousePages(dithra_test::kKind7OneBitPageModes);
}

TEST(DithraDllKind7TwoBitPage, HouseDataPagesEqualTheNativeBytes) {
  ExpectHousePages(dithra_test::kKind7TwoBitPageModes);
}

}  // namespace
