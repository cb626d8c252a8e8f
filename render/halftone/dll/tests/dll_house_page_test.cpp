// One-bit and two-bit pages of the house data set through dithra.dll under
// wine: band by band, the same bytes as the native build (its recorded
// digests).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/win32/unique_handle.h"
#include "render/halftone/dll/dithra_api.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/dithra/house_page.h"
#include "tools/house_data/house_data.h"

namespace {

FARPROC ByOrdinal(HMODULE m, int ordinal) { return ::GetProcAddress(m, MAKEINTRESOURCEA(ordinal)); }

template <size_t N>
void ExpectHousePages(const dithra_test::PageMode (&modes)[N]) {
  common::UniqueModule dll(::LoadLibraryW((fixtures::ProgramFolder() + L"dithra.dll").c_str()));
  ASSERT_TRUE(dll) << ::GetLastError();
  auto init = reinterpret_cast<dithra_api::NvhtInitFn>(ByOrdinal(dll.get(), 1));
  auto end = reinterpret_cast<dithra_api::NvhtEndFn>(ByOrdinal(dll.get(), 2));
  auto halftone = reinterpret_cast<dithra_api::HalftoneFn>(ByOrdinal(dll.get(), 3));
  auto pageEnd = reinterpret_cast<dithra_api::HalftonePageEndFn>(ByOrdinal(dll.get(), 4));
  ASSERT_TRUE(init && end && halftone && pageEnd);
  for (const dithra_test::PageMode& mode : modes) {
    SCOPED_TRACE(mode.name);
    fixtures::ResourceLibraryBuilder library;
    house_data::AddHouseData(library, mode.inks);
    const std::wstring path = fixtures::TempFilePath(L".dll");
    std::string error;
    ASSERT_TRUE(library.WriteDll(path, &error)) << error;
    {
      common::UniqueModule module(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
      ASSERT_TRUE(module);
      dithra_test::ExpectRecordedPages(mode, module.get(), init, halftone, pageEnd, end);
    }
    ::DeleteFileW(path.c_str());
  }
}

TEST(DithraDllOneBitPage, HouseDataPagesEqualTheNativeBytes) { ExpectHousePages(dithra_test::kOneBitPageModes); }

TEST(DithraDllTwoBitPage, HouseDataPagesEqualTheNativeBytes) { ExpectHousePages(dithra_test::kTwoBitPageModes); }

}  // namespace
