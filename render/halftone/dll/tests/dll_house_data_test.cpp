// dithra.dll on the house data set written as a resource DLL: an instance
// for each ink set, dot depth and ratio the set names, its tables, and its
// release.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/win32/unique_handle.h"
#include "render/halftone/api/halftone_library_api.h"
#include "render/halftone/dll/tests/dithra_dll_entries.h"
#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace {

class DithraDllOnHouseData : public ::testing::TestWithParam<house_data::HouseInks>,
                             protected dithra_test::DithraDllEntries {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Load()) << ::GetLastError();
    fixtures::ResourceLibraryBuilder library;
    house_data::AddHouseData(library, GetParam());
    path_ = fixtures::TempFilePath(L".dll");
    std::string error;
    ASSERT_TRUE(library.WriteDll(path_, &error)) << error;
    module_.reset(::LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module_);
    sep.kind = 0;
    sep.mediaCode = house_data::kMediaBase;
    config.colourType = 1;
    config.inkSet = house_data::InkSetOf(GetParam());
    config.resY = 720;
    config.maxWidth = 4000;
    params.sep1 = &sep;
    params.config = &config;
    params.resourceModule = module_.get();
  }
  void TearDown() override {
    module_.reset();
    if (!path_.empty()) ::DeleteFileW(path_.c_str());
  }

  uint32_t Inks() const { return GetParam() == house_data::HouseInks::kFour ? 4 : 8; }

  common::UniqueModule module_;
  std::wstring path_;
  dithra::SepParams sep{};
  dithra::HtConfig config{};
  dithra::InitParams params{};
};

TEST_P(DithraDllOnHouseData, InitForEveryDepthAndRatio) {
  struct Row {
    const char* name;
    uint32_t outBits, mode, resX;
  } rows[] = {{"1 bit, 720", 1, 3, 720}, {"2 bits, 720", 2, 1, 720}, {"1 bit, 1440", 1, 3, 1440},
              {"2 bits, 1440", 2, 3, 1440}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    config.outBits = r.outBits;
    config.mode = r.mode;
    config.resX = r.resX;
    uint64_t handle = 0;
    ASSERT_EQ(init(&handle, 1, &params), 0u);
    ASSERT_NE(handle, 0u);
    // The engine's buffers (the work block, one ink table, the error lines of
    // 4064 entries, the 128 x 128 matrix, the detail bitmap and eight level
    // arrays) and the frame's part; the separation adds its own.
    const uint64_t engine = 323208 + 2097156 + 64 * 4064 + (128 * 128 + 2) * 2 + 504 + 8 * 8004;
    EXPECT_GT(workSize(handle), engine + 301304 + 1664 + 32);
    uint32_t size = 0;
    const uint8_t* block = htData(handle, &size);
    if (Inks() == 8) {
      ASSERT_NE(block, nullptr);
      const uint32_t curve = (r.outBits == 1 ? 512 : 1536) + 16;
      EXPECT_EQ(size, 8 * (curve + 24) + 72 + (2 * 128 * 128 + 16) + (8 * 64 * 64 * 64 + 16) + 32);
      uint32_t again = 0;
      EXPECT_EQ(htData(handle, &again), block);
      EXPECT_EQ(again, size);
    } else {
      EXPECT_EQ(block, nullptr);
      EXPECT_EQ(size, 0u);
    }
    EXPECT_EQ(pageEnd(handle), 0);
    EXPECT_EQ(end(handle), 0u);
  }
}

TEST_P(DithraDllOnHouseData, RepeatedInstancesDoNotGrowTheProcess) {
  config.outBits = 2;
  config.mode = 3;
  config.resX = 720;
  // The committed private memory of the process, region by region: every
  // block the library allocates and keeps adds to it.
  auto privateBytes = [] {
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION info{};
    for (const uint8_t* at = nullptr; ::VirtualQuery(at, &info, sizeof info) == sizeof info;
         at = static_cast<const uint8_t*>(info.BaseAddress) + info.RegionSize) {
      if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
    }
    return total;
  };
  auto once = [&] {
    uint64_t handle = 0;
    ASSERT_EQ(init(&handle, 1, &params), 0u);
    uint32_t size = 0;
    htData(handle, &size);
    ASSERT_EQ(end(handle), 0u);
  };
  once();
  const uint64_t before = privateBytes();
  for (int i = 0; i < 12; ++i) once();
  // Each instance holds about 3 MB: twelve leaked ones would show.
  EXPECT_LT(privateBytes(), before + 8 * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(InkSets, DithraDllOnHouseData,
                         ::testing::Values(house_data::HouseInks::kFour, house_data::HouseInks::kEight),
                         [](const auto& info) { return info.param == house_data::HouseInks::kFour ? "FourInks" : "EightInks"; });

}  // namespace
