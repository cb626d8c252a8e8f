// dithra.dll as the colour back end sees it: loaded from disk, bound by
// ordinal, called with resource modules written as real DLLs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "def_text/dithra.h"
#include "render/halftone/api/halftone_library_api.h"
#include "render/halftone/dll/tests/dithra_dll_entries.h"
#include "testing/fixtures/halftone_data/halftone_data_builder.h"
#include "testing/harness/exports/export_table.h"

namespace {

using dithra::InitParams;


// Checks the DLL from outside: its export table, the codes it refuses jobs with, its answers to
// null handles and its colour queries. SetUp binds the entries and points params at the fixture's
// own sep and config, so a test changes those members and the next call sees the change. Resource
// modules are built by the test, written to temporary files and held by the fixture until it is
// destroyed.
class DithraDll : public ::testing::Test, protected dithra_test::DithraDllEntries {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Load()) << ::GetLastError();
    sep.kind = 0;
    // ColourQueries relies on ink set 9 for its eight codes.
    config.inkSet = 9;
    params.sep1 = &sep;
    params.config = &config;
  }
  void TearDown() override {
    for (const std::wstring& path : written_) ::DeleteFileW(path.c_str());
  }

  // Writes the resources as a DLL and loads it as the resource module.
  HMODULE ResourceModule(const fixtures::HalftoneDataBuilder& data) {
    std::wstring path = fixtures::TempFilePath(L".dll");
    std::string error;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which this function cannot
    // do.
    EXPECT_TRUE(data.library().WriteDll(path, &error)) << error;
    // Loaded as data, the file is mapped for its resources only: no entry point runs and no
    // imports are resolved.
    modules_.emplace_back(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    written_.push_back(path);
    // The caller borrows the handle; modules_ keeps it loaded for the rest of the test.
    return modules_.back().get();
  }

  std::vector<common::UniqueModule> modules_;
  std::vector<std::wstring> written_;
  dithra::SepParams sep{};
  dithra::HtConfig config{};
  InitParams params{};
};

TEST_F(DithraDll, OrdinalsAndNamesReachTheSameEntries) {
  harness::ExpectExportTable(dll.get(), harness::DefExportsOf(def_text::dithra::kText));
}

TEST_F(DithraDll, InitRefusesBadArguments) {
  fixtures::HalftoneDataBuilder data;
  data.AddRaw(0, {1});
  // Has to come before the rows, because each of them copies params as it stands at that point.
  params.resourceModule = ResourceModule(data);
  dithra::SepParams* noSep = nullptr;
  struct Row {
    const char* name;
    uint32_t version;
    InitParams p;
  } rows[] = {
      {"version 2", 2, params},
      {"null config", 1, [&] { InitParams p = params; p.config = nullptr; return p; }()},
      {"null sep1", 1, [&] { InitParams p = params; p.sep1 = noSep; return p; }()},
      {"dualFlag 1, null sep2", 1, [&] { InitParams p = params; p.dualFlag = 1; p.sep2 = noSep; return p; }()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The non-zero start shows that init itself clears the handle when it refuses.
    uint64_t handle = 0xDEAD;
    EXPECT_EQ(init(&handle, r.version, &r.p), 512u);
    EXPECT_EQ(handle, 0u);
  }
  EXPECT_EQ(init(nullptr, 1, &params), 512u);
}

// Until the separations and engines are in, every valid job stops at its
// first resource: missing (1), damaged (-200) or refused by the pending
// separation (768); kind 7 is refused at once. dualFlag 0 and 2 take the
// same single-separation road.
TEST_F(DithraDll, InitWalksTheResourceModule) {
  fixtures::HalftoneDataBuilder empty;
  // Index 0 is what the rows call resource 100, so a module with only index 7 lacks the first
  // resource.
  empty.AddRaw(7, {7});
  fixtures::HalftoneDataBuilder raw;
  raw.AddRaw(0, {1, 2, 3});
  fixtures::HalftoneDataBuilder packed;
  packed.AddPacked(0, std::vector<uint8_t>(5000, 4));
  fixtures::HalftoneDataBuilder damaged;
  std::vector<uint8_t> cut = fixtures::PackContainer({1, 2, 3, 4, 5}, fixtures::kPackedData);
  // One byte short, the container fails with -200, which is 0xFFFFFF38 in the unsigned result.
  cut.pop_back();
  damaged.AddRaw(0, cut);
  HMODULE withoutFirst = ResourceModule(empty);
  HMODULE rawModule = ResourceModule(raw);
  HMODULE packedModule = ResourceModule(packed);
  HMODULE damagedModule = ResourceModule(damaged);
  struct Row {
    const char* name;
    HMODULE module;
    int32_t kind;
    uint32_t dualFlag;
    uint32_t result;
  } rows[] = {
      {"no resource 100", withoutFirst, 0, 0, 1},
      {"null module", nullptr, 0, 0, 1},
      {"raw resource 100", rawModule, 0, 0, 768},
      {"packed resource 100", packedModule, 0, 0, 768},
      {"packed resource 100, dualFlag 2", packedModule, 0, 2, 768},
      {"damaged container", damagedModule, 0, 0, 0xFFFFFF38u},
      {"kind 7 without tone settings", packedModule, 7, 0, 512},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // params.sep1 points at sep, so the new kind reaches init. The kind 7 row gets 512 because
    // sep.toneParams is still null from the zero initialisation.
    sep.kind = r.kind;
    params.dualFlag = r.dualFlag;
    params.resourceModule = r.module;
    uint64_t handle = 0xDEAD;
    EXPECT_EQ(init(&handle, 1, &params), r.result);
    EXPECT_EQ(handle, 0u);
  }
}

TEST_F(DithraDll, NullHandles) {
  // Ending a null handle counts as success, while the halftone and page-end calls answer 512.
  EXPECT_EQ(end(0), 0u);
  EXPECT_EQ(halftone(0, nullptr, nullptr, 0, 0, 0, 0, 1, 0, 0, 0), 512u);
  EXPECT_EQ(pageEnd(0), 512);
  EXPECT_EQ(workSize(0), 0u);
  uint32_t size = 7;
  EXPECT_EQ(htData(0, &size), nullptr);
}

TEST_F(DithraDll, ColourQueries) {
  uint8_t out[16] = {};
  // The return value carries both count and failure: 8 codes written here, -1 for a capacity of 7
  // that cannot hold them, 512 for a wrong version or a null target.
  EXPECT_EQ(colorOrder(out, 16, 1, &params), 8);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 7, 11}));
  EXPECT_EQ(colorOrder(out, 7, 1, &params), -1);
  EXPECT_EQ(colorOrder(out, 16, 0, &params), 512);
  EXPECT_EQ(colorOrder(nullptr, 16, 1, &params), 512);
  // params.config points at config, so the next query sees this ink set; it gets -1, the same
  // answer as a short buffer.
  config.inkSet = 0xFFFFFFFFu;
  EXPECT_EQ(colorOrder(out, 16, 1, &params), -1);
  EXPECT_EQ(colorNum(10), 8u);
  EXPECT_EQ(colorNum(12), 0u);
  EXPECT_EQ(colorNum(2), 3u);
}

}  // namespace
