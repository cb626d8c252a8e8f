// dithra.dll on the kind-7 house set: every print mode loads, with the
// caller's items each route takes; the crossed routes and the jobs the
// second engine's front refuses are refused with their codes, with nothing
// kept.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "render/halftone/api/halftone_library_api.h"
#include "render/halftone/dll/tests/dithra_dll_entries.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/dithra/ht_data2_reader.h"

namespace {

// Runs kind-7 jobs against one resource DLL that SetUp builds, writes and loads for each test. The
// fixture starts from settings that init accepts; a test then changes sep, config, tone or the
// caller's items, which params reaches through pointers, and looks at the code init returns.
// ForEveryMode repeats a check over the print modes of one medium, and Init makes and ends a
// single instance. Other tests read the tables back and measure the memory that refused jobs leave
// behind.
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
    // Base + 1 is the medium that the route test calls kMatte.
    sep.mediaCode = house_data::kKind7MediaBase + 1;
    // sep holds a pointer to the array, so RefusedJobs can change tone in place.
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
    // The module has to go first, or Windows will not delete its file.
    module_.reset();
    if (!path_.empty()) ::DeleteFileW(path_.c_str());
  }

  // Runs one job and returns init's code. A refusal must have cleared the handle; a success is
  // ended at once, so callers can repeat it without gathering instances.
  uint32_t Init() {
    uint64_t handle = 0xDEAD;
    const uint32_t code = init(&handle, 1, &params);
    if (code != 0) {
      EXPECT_EQ(handle, 0u);
    } else {
      EXPECT_EQ(end(handle), 0u);
    }
    return code;
  }
  // Runs `check` for every print mode of the set on one medium.
  template <typename Check>
  void ForEveryMode(int32_t media, Check check) {
    // With two modes and two depths, these four resolutions give 16 jobs for each medium.
    const uint32_t res[4][2] = {{720, 720}, {1440, 720}, {2880, 720}, {720, 1440}};
    for (uint32_t mode : {1u, 3u}) {
      for (const auto& r : res) {
        for (uint32_t bits : {1u, 2u}) {
          SCOPED_TRACE("mode " + std::to_string(mode) + " media " + std::to_string(media) + " " +
                       std::to_string(r[0]) + "x" + std::to_string(r[1]) + " bits " + std::to_string(bits));
          // The settings stay in place while check runs, so it can read them back, as the table
          // test does with config.outBits. The last combination remains set afterwards.
          config.mode = mode;
          config.resX = r[0];
          config.resY = r[1];
          config.outBits = bits;
          sep.mediaCode = house_data::kKind7MediaBase + media;
          check();
        }
      }
    }
  }
  // The caller's items: one list of the given ids.
  void UseItems(std::vector<uint32_t> ids) {
    // Room for one item more than there are ids. assign zeroes it all, so an empty item follows
    // the last one: a single id takes the header and two items.
    items_.assign(sizeof(dithra::ParamList) + (ids.size() + 1) * sizeof(dithra::ParamItem), 0);
    auto* list = reinterpret_cast<dithra::ParamList*>(items_.data());
    list->count = static_cast<int32_t>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
      dithra::ParamListItems(list)[i].id = ids[i];
      // An id other than 512 gets the calibration values, so 512 and 514 are the ids to pass.
      dithra::ParamListItems(list)[i].data = ids[i] == 512 ? cwList_.data() : calibrationValues_.data();
    }
    // Set again on each call, since assign may move the storage and leave the old pointer
    // dangling.
    sep.paramList = list;
  }

  common::UniqueModule module_;
  std::wstring path_;
  std::vector<uint8_t> items_;
  // Two "CW:" records of eight values around 50.
  std::vector<uint8_t> cwList_ = {'C', 'W', ':', 'H', 52, 48, 51, 49, 50, 53, 46, 48, 0xFE,
                                  'C', 'W', ':', 'H', 48, 48, 48, 48, 48, 48, 48, 48, 0xFE, 0xFF};
  // Item 514: 24 measured levels (4 columns x 2 rows x 3 channels), none zero.
  std::vector<uint8_t> calibrationValues_ = [] {
    // Three bytes come before the levels; the second is their count plus one, 25 for 24 levels.
    std::vector<uint8_t> v = {0, house_data::kKind7CalibrationValues + 1, 0};
    // The last level is 90 + 7 * 23 = 251. A 25th would be 258 and wrap to 2 in a byte.
    for (int i = 0; i < house_data::kKind7CalibrationValues; ++i) v.push_back(static_cast<uint8_t>(90 + 7 * i));
    return v;
  }();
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
    // Put back, so that the next block is refused for its own reason alone.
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
    // The same sep, which loads on its own, serves as both halves, so the refusal comes from the
    // pairing.
    params.sep2 = &sep;
    EXPECT_EQ(Init(), 768u);
    params.dualFlag = 0;
    params.sep2 = nullptr;
  }
  {
    SCOPED_TRACE("a media the table does not name");
    // Needs no restoring: it is the last block, and each test gets a new fixture.
    sep.mediaCode = 7;
    EXPECT_EQ(Init(), 768u);
  }
}

TEST_F(DithraDllOnKind7Set, EveryPrintModeLoadsWithoutItems) {
  for (int32_t media = 0; media < house_data::kKind7MediaCount; ++media) {
    // UseItems has not been called, so sep.paramList is still null.
    ForEveryMode(media, [&] { EXPECT_EQ(Init(), 0u); });
  }
}

TEST_F(DithraDllOnKind7Set, EachRouteLoadsOnItsOwnMedium) {
  constexpr int32_t kMatte = 1, kGloss = 2;
  {
    SCOPED_TRACE("a CW list on GLOSS reads the AbwpBlock");
    UseItems({512});
    ForEveryMode(kGloss, [&] { EXPECT_EQ(Init(), 0u); });
  }
  {
    SCOPED_TRACE("calibration values on MATTE read the HlcBlock and the CalibrationBlock");
    UseItems({514});
    ForEveryMode(kMatte, [&] { EXPECT_EQ(Init(), 0u); });
  }
  {
    SCOPED_TRACE("a CW list on MATTE meets a CalibrationBlock");
    UseItems({512});
    // The medium that loads with item 514 refuses item 512 in all 16 modes.
    ForEveryMode(kMatte, [&] { EXPECT_EQ(Init(), 768u); });
  }
  {
    SCOPED_TRACE("calibration values on GLOSS meet an AbwpBlock");
    UseItems({514});
    ForEveryMode(kGloss, [&] { EXPECT_EQ(Init(), 768u); });
  }
}

TEST_F(DithraDllOnKind7Set, GetHtDataGivesTheLoadedTablesOnce) {
  UseItems({514});
  // Medium 2 is left out because it refuses item 514 with 768, as the route test shows.
  for (int32_t media : {0, 1}) {
    ForEveryMode(media, [&] {
      uint64_t handle = 0;
      // A failed ASSERT leaves only this lambda: the tables of a null handle are not read, and the
      // remaining modes still run.
      ASSERT_EQ(init(&handle, 1, &params), 0u);
      uint32_t size = 0;
      const uint8_t* block = htData(handle, &size);
      ASSERT_NE(block, nullptr);
      dithra_test::HtData2 data;
      dithra_test::HtData2Reader reader;
      EXPECT_TRUE(reader.Read(block, size, &data)) << reader.error;
      EXPECT_EQ(data.valuesPerLevel, config.outBits == 1 ? 1u : 3u);
      EXPECT_EQ(data.width, 128);
      EXPECT_EQ(data.height, 128);
      uint32_t again = 0;
      // A second call must hand back the same block and size, not a fresh copy.
      EXPECT_EQ(htData(handle, &again), block);
      EXPECT_EQ(again, size);
      EXPECT_EQ(end(handle), 0u);
    });
  }
}

TEST_F(DithraDllOnKind7Set, RefusedJobsKeepNothing) {
  params.dualFlag = 1;
  params.sep2 = &sep;
  PROCESS_MEMORY_COUNTERS_EX before{};
  // The call is declared for the shorter structure, hence the cast; the size passed tells it to
  // fill PrivateUsage as well.
  ASSERT_TRUE(::K32GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&before),
                                        sizeof before));
  // Each attempt makes two separations of 74712 bytes before it is refused.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(Init(), 768u);
  PROCESS_MEMORY_COUNTERS_EX after{};
  ASSERT_TRUE(::K32GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&after),
                                        sizeof after));
  // Even one separation kept per attempt would add 64 * 74712 = 4781568 bytes, well above the
  // 2097152 allowed. The margin leaves room for ordinary heap growth.
  EXPECT_LT(after.PrivateUsage, before.PrivateUsage + 2 * 1024 * 1024);
}

}  // namespace
