// Two-bit pages of the house data set through dithra.dll under wine: band by
// band, the same bytes as the native build (its recorded digests).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/win32/unique_handle.h"
#include "render/halftone/dll/dithra_api.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/dithra/two_bit_page.h"
#include "tools/house_data/house_data.h"

namespace {

using dithra_test::kTwoBitPageModes;
using dithra_test::PageImage;

// Loads the halftone library by path, takes its four entry points by ordinal, and runs a ramp and
// a photo page through them for each two-bit mode, comparing the digest of the output with a
// recorded one. Each page has its own handle, which goes through init, the band calls, pageEnd and
// end in that order. The resource library built for a mode must stay loaded while its handles are
// in use.
FARPROC ByOrdinal(HMODULE m, int ordinal) { return ::GetProcAddress(m, MAKEINTRESOURCEA(ordinal)); }

TEST(DithraDllTwoBitPage, HouseDataPagesEqualTheNativeBytes) {
  common::UniqueModule dll(::LoadLibraryW((fixtures::ProgramFolder() + L"dithra.dll").c_str()));
  ASSERT_TRUE(dll) << ::GetLastError();
  auto init = reinterpret_cast<dithra_api::NvhtInitFn>(ByOrdinal(dll.get(), 1));
  auto end = reinterpret_cast<dithra_api::NvhtEndFn>(ByOrdinal(dll.get(), 2));
  auto halftone = reinterpret_cast<dithra_api::HalftoneFn>(ByOrdinal(dll.get(), 3));
  auto pageEnd = reinterpret_cast<dithra_api::HalftonePageEndFn>(ByOrdinal(dll.get(), 4));
  ASSERT_TRUE(init && end && halftone && pageEnd);
  for (size_t m = 0; m < std::size(kTwoBitPageModes); ++m) {
    const dithra_test::TwoBitPageMode& mode = kTwoBitPageModes[m];
    SCOPED_TRACE(mode.name);
    fixtures::ResourceLibraryBuilder library;
    house_data::AddHouseData(library, mode.inks);
    const std::wstring path = fixtures::TempFilePath(L".dll");
    std::string error;
    ASSERT_TRUE(library.WriteDll(path, &error)) << error;
    {
      // Mapped as data, for its resources only. The inner scope lets go of the module before
      // DeleteFileW below, since Windows will not delete a file that is still mapped.
      common::UniqueModule module(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
      ASSERT_TRUE(module);
      dithra::SepParams sep;
      dithra::HtConfig config;
      dithra_test::FillTwoBitConfig(mode, &sep, &config);
      dithra::InitParams params{};
      params.sep1 = &sep;
      params.config = &config;
      params.resourceModule = module.get();
      for (PageImage image : {PageImage::kRamp, PageImage::kPhoto}) {
        SCOPED_TRACE(image == PageImage::kRamp ? "ramp" : "photo");
        uint64_t handle = 0;
        ASSERT_EQ(init(&handle, 1, &params), 0u);
        uint32_t code = 0;
        const uint64_t digest = dithra_test::HalftonePage(
            image, mode.inks == house_data::HouseInks::kFour ? 4 : 8, 2,
            [&](uint8_t** in, uint8_t** out, uint32_t stride, uint32_t bitOffset, uint32_t width, uint32_t xStart,
                uint32_t lines, uint32_t y) {
              return halftone(handle, in, out, stride, bitOffset, width, xStart, lines, y, 0, 0);
            },
            &code);
        EXPECT_EQ(code, 0u);
        // Rows follow the order of kTwoBitPageModes and columns are ramp, then photo, so
        // reordering the modes means reordering the digests too.
        EXPECT_EQ(digest, dithra_test::kTwoBitPageDigests[m][image == PageImage::kRamp ? 0 : 1])
            << std::hex << "0x" << digest;
        // Needs the handle still open, so it comes before end.
        EXPECT_EQ(pageEnd(handle), 0);
        EXPECT_EQ(end(handle), 0u);
      }
    }
    ::DeleteFileW(path.c_str());
  }
}

}  // namespace
