// dithra.dll on the kind-7 house set: the jobs the second engine's front
// refuses, refused with their codes, with nothing kept.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <string>

#include "common/win32/unique_handle.h"
#include "render/halftone/api/halftone_library_api.h"
#include "render/halftone/dll/tests/dithra_dll_entries.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace {

class DithraDllOnKind7Set : public ::testing::Test, protected dithra_test::DithraDllEntries {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Load()) << ::GetLastError();
    fixtures::ResourceLibraryBuilder library;
    house_data::AddKind7HouseData(library);
    path_ = fixtures::TempFilePath(L".dll");
    std::string error;
    ASSERT_TRUE(library.WriteDll(path_, &error)) << error;
    module_.reset(::LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module_);
    sep.kind = house_data::kKind7DocType;
    sep.mediaCode = 1;
    sep.toneParams = tone;
    config.mode = 1;
    config.colourType = 1;
    config.inkSet = 9;
    config.resX = config.resY = 720;
    config.outBits = 2;
    config.maxWidth = 4000;
    params.sep1 = &sep;
    params.config = &config;
    params.resourceModule = module_.get();
  }
  void TearDown() override {
    module_.reset();
    if (!path_.empty()) ::DeleteFileW(path_.c_str());
  }

  uint32_t Init() {
    uint64_t handle = 0xDEAD;
    const uint32_t code = init(&handle, 1, &params);
    if (code != 0) {
      EXPECT_EQ(handle, 0u);
    }
    return code;
  }

  common::UniqueModule module_;
  std::wstring path_;
  int32_t tone[9] = {0, 0, 10, 0, 0, 0, 0, 0, 0};
  dithra::SepParams sep{};
  dithra::HtConfig config{};
  dithra::InitParams params{};
};

TEST_F(DithraDllOnKind7Set, RefusedJobs) {
  {
    SCOPED_TRACE("no tone settings");
    sep.toneParams = nullptr;
    EXPECT_EQ(Init(), 512u);
    sep.toneParams = tone;
  }
  {
    SCOPED_TRACE("tone settings out of range");
    tone[0] = 54;
    tone[1] = 53;
    EXPECT_EQ(Init(), 512u);
    tone[0] = tone[1] = 0;
  }
  {
    SCOPED_TRACE("a dual kind-7 job");
    params.dualFlag = 1;
    params.sep2 = &sep;
    EXPECT_EQ(Init(), 768u);
    params.dualFlag = 0;
    params.sep2 = nullptr;
  }
  {
    SCOPED_TRACE("a media the table does not name");
    sep.mediaCode = 7;
    EXPECT_EQ(Init(), 768u);
  }
}

TEST_F(DithraDllOnKind7Set, RefusedJobsKeepNothing) {
  params.dualFlag = 1;
  params.sep2 = &sep;
  PROCESS_MEMORY_COUNTERS_EX before{};
  ASSERT_TRUE(::K32GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&before),
                                        sizeof before));
  // Each attempt makes two separations of 74712 bytes before it is refused.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(Init(), 768u);
  PROCESS_MEMORY_COUNTERS_EX after{};
  ASSERT_TRUE(::K32GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&after),
                                        sizeof after));
  EXPECT_LT(after.PrivateUsage, before.PrivateUsage + 2 * 1024 * 1024);
}

}  // namespace
