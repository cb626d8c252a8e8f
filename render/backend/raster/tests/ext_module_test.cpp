/*
 * Loads private copies of test DLLs through ExtModuleBinding and drives ExtModuleStage over them,
 * judging the outcome by return codes, by the records the stage builds and by the lines in the
 * call log. The fixture fills one set of start parameters, and a test changes only the part it is
 * about. A stage fills its records when it is constructed, Start then calls the extension, and End
 * or the destructor closes the handle that Start left. A binding therefore has to outlive the
 * stages built on it, which is why stages sit in inner scopes or loop bodies.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "render/backend/bindings/ext_module_binding.h"
#include "render/backend/raster/ext_module_stage.h"
#include "render/backend/bindings/pass_binding.h"
#include "testing/harness/chromel/stand_in_support.h"
#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

using testing_support::CallLog;
using testing_support::IsLoaded;
using caller::AnsiPath;
using testing_support::PrivateCopy;
using testing_support::ScopedEnv;

// The constructor reports a missing entry by throwing a CodeException, so there is no half-filled
// binding to test for.
TEST(ExtModuleBinding, AllThreeEntriesAreRequired) {
  struct Case {
    const char* name;
    const char* file;
    int32_t code;
  };
  const Case cases[] = {
      {"every entry", "standin_extension.dll", 0},
      {"without ordinal 503", "standin_extension_no503.dll", kExtEntryMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateCopy copy(c.file);
    // Stays 0 when the constructor does not throw, which is the code expected for the complete
    // DLL.
    int32_t code = 0;
    try {
      ExtModuleBinding binding(copy.path().c_str());
      EXPECT_NE(binding.hook, nullptr);
    } catch (const CodeException& e) {
      code = e.code();
    }
    EXPECT_EQ(code, c.code);
    // The binding went out of scope with the try block, so the module has to be unloaded by now,
    // after a successful load as well as after a throw halfway through the constructor.
    EXPECT_FALSE(IsLoaded(copy.path()));
  }
}

TEST(ExtModuleStage, ResultCodes) {
  struct Case {
    int32_t r;
    int32_t code;
  };
  // A positive r becomes -5000 - r, so 3 gives -5003, while zero and negative values pass
  // unchanged. In the last row r is 2147478648 and -5000 - r is exactly the smallest int32_t. The
  // largest r would go 4999 below that and is held at the limit.
  const Case cases[] = {
      {0, 0},
      {3, -5003},
      {1, -5001},
      {-7, -7},
      {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()},  // saturated, not wrapped
      {std::numeric_limits<int32_t>::max() - 5000 + 1, std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    EXPECT_EQ(ExtensionResultCode(c.r), c.code);
  }
}

// Answers 100 plus the type, so a logged value0=100 shows that the extension called this function.
// A null buffer or one under two bytes gets 0 and is left untouched.
int32_t CHROMEL_WINAPI FakeGetValue(FvState*, int32_t type, void* out, int32_t size) {
  if (!out || size < 2) return 0;
  *static_cast<uint16_t*>(out) = static_cast<uint16_t>(100 + type);
  return 1;
}

class ExtStageTest : public ::testing::Test {
 protected:
  // Writes the data file before any test runs. The extension logs its content, which proves that
  // the file was read and handed over.
  ExtStageTest() : copy_("standin_extension.dll"), dataPath_(AnsiPath(fixtures::TempFilePath(L".dat"))) {
    std::ofstream(dataPath_, std::ios::binary) << "PROFILE-DATA";
    ext_.moduleName = copy_.path().c_str();
    ext_.dataFileName = dataPath_.c_str();
    desc_.extDesc = &ext_;
    // Multiplied by the vertical multiple of 2 below, this gives the image length of 2000 that the
    // tests expect.
    desc_.wideImageLength = 1000;
    params_.desc = &desc_;
    params_.mediaValue = 77;
    params_.verticalMultiple = 2;
    // Only the address matters: FakeGetValue ignores the state, and the log compares the pointer.
    params_.passState = reinterpret_cast<FvState*>(&passState_);
    params_.workBlock = work_;
    params_.getValue = &FakeGetValue;
  }
  ~ExtStageTest() override { ::DeleteFileA(dataPath_.c_str()); }

  PrivateCopy copy_;
  std::string dataPath_;
  CallLog log_;
  JobExtDesc ext_{};
  JobDesc desc_{};
  int passState_ = 0;
  uint8_t work_[kExtWorkBlockBytes] = {};
  ExtStageParams params_;
};

TEST_F(ExtStageTest, StartHandsTheRecordsAndServicesToTheExtension) {
  ExtModuleBinding binding(copy_.path().c_str());
  {
    ExtModuleStage stage(binding, params_);
    ASSERT_EQ(stage.Start(), 0);
    EXPECT_NE(stage.handle(), nullptr);
    // The text was written by the extension, so the work block it received is the caller's own
    // memory and not a copy.
    EXPECT_STREQ(reinterpret_cast<const char*>(work_), "EXT");
    stage.End();
    EXPECT_EQ(stage.handle(), nullptr);
  }
  auto opens = log_.Lines("extension open");
  ASSERT_EQ(opens.size(), 1u);
  // value10000=77 is the media value of the fixture, and imageLength=2000 is 1000 x 2.
  EXPECT_NE(opens[0].find("data=PROFILE-DATA value10000=77 flag2Clear=1 zero=0 mode=0 imageLength=2000 sameState=1 "
                          "sameWork=1 sameGetValue=1 sameServices=1 getValue0=1 value0=100 alloc=1 leading=10 "
                          "trailing=7 freed=1 nulls=1 result=0"),
            std::string::npos)
      << opens[0];
  EXPECT_EQ(log_.Lines("extension close handle=standin").size(), 1u);  // once: End cleared the handle
}

// The extension reads the pass library's values through the entry it is
// handed: here the pass stand-in's own state and FV_GetValue.
TEST_F(ExtStageTest, ExtensionReachesThePassLibrary) {
  PrivateCopy passCopy("standin_pass.dll");
  PassBinding pass(passCopy.path().c_str());
  FvEnv env{};
  FvState* state = nullptr;
  ASSERT_EQ(pass.fvInit2(&state, 3, 720, 720, 0, 0, 0, 100, 2000, &env, nullptr), 1);
  // Has to be set before the stage is constructed below, because the stage takes its parameters
  // then.
  params_.passState = state;
  params_.getValue = pass.fvGetValue;
  ExtModuleBinding binding(copy_.path().c_str());
  {
    ExtModuleStage stage(binding, params_);
    EXPECT_EQ(stage.Start(), 0);
  }
  EXPECT_EQ(pass.fvEnd(state), 1);
  auto opens = log_.Lines("extension open");
  ASSERT_EQ(opens.size(), 1u);
  // The pass library answers 11 for type 0 where FakeGetValue would give 100, so value0=11 tells
  // the two sources apart.
  EXPECT_NE(opens[0].find("sameState=1 sameWork=1 sameGetValue=1 sameServices=1 getValue0=1 value0=11"),
            std::string::npos)
      << opens[0];
  EXPECT_EQ(log_.Lines("pass FV_GetValue call=1 type=0 size=2").size(), 1u);
}

TEST_F(ExtStageTest, PositiveResultBecomesAJobCode) {
  // Has to be in place before Start, where the extension picks up its result.
  ScopedEnv result("STANDIN_EXT_RESULT", "3");
  ExtModuleBinding binding(copy_.path().c_str());
  {
    ExtModuleStage stage(binding, params_);
    EXPECT_EQ(stage.Start(), -5003);
  }
  // The extension stored a handle: the stage's destruction ends it.
  EXPECT_EQ(log_.Lines("extension close handle=standin").size(), 1u);
}

TEST_F(ExtStageTest, StartFailures) {
  ExtModuleBinding binding(copy_.path().c_str());
  // Kept in a named string because the table stores its c_str pointer, which must stay valid
  // through the loop.
  std::string missing = dataPath_ + ".missing";
  struct Case {
    const char* name;
    const char* dataFile;
    bool passState;
    bool workBlock;
    bool getValue;
    int32_t code;
  };
  const Case cases[] = {
      {"data file missing", missing.c_str(), true, true, true, kExtDataUnreadable},
      {"no data file name", nullptr, true, true, true, kExtDataUnreadable},
      {"no pass state", dataPath_.c_str(), false, true, true, kExtPassStateMissing},
      {"no work block", dataPath_.c_str(), true, false, true, kExtPassStateMissing},
      {"no value entry", dataPath_.c_str(), true, true, false, kExtPassStateMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ext_.dataFileName = c.dataFile;
    // A copy per row, so a pointer cleared for one case is back for the next. ext_ is shared
    // instead, and its file name is set anew in each row.
    ExtStageParams params = params_;
    if (!c.passState) params.passState = nullptr;
    if (!c.workBlock) params.workBlock = nullptr;
    if (!c.getValue) params.getValue = nullptr;
    ExtModuleStage stage(binding, params);
    EXPECT_EQ(stage.Start(), c.code);
  }
  // Each of these failures is found before the extension is called, so it leaves no line in the
  // log.
  EXPECT_TRUE(log_.Lines("extension").empty());
}

TEST_F(ExtStageTest, RecordsFollowTheJobSwitches) {
  ExtModuleBinding binding(copy_.path().c_str());
  JobAreaDesc area{};
  // Replaces the wide image length when an area flag is set: 300 x 2 = 600 instead of 1000 x 2 =
  // 2000.
  area.size2Y = 300;
  struct Case {
    const char* name;
    uint32_t flags1;
    uint32_t flags2;
    int32_t mediaType;
    bool withArea;
    uint8_t mode;
    int32_t flag2Clear;
    int32_t imageLength;
  };
  // The combined rows fix the precedence of the mode: flags2 bit 16 gives 2 and beats continuous
  // (3), which beats media 279 (4), which beats the wide image (1). Area bit 10 changes the length
  // but not the mode.
  const Case cases[] = {
      {"plain", 0, 0, 0, false, 0, 1, 2000},
      {"flags1 bit 2", 1u << 2, 0, 0, false, 0, 0, 2000},
      {"area bit 16", 0, 1u << 16, 0, true, 2, 1, 600},
      {"area bit 10 keeps mode", 0, 1u << 10, 0, true, 0, 1, 600},
      {"area without its flag", 0, 0, 0, true, 0, 1, 2000},
      {"continuous", 0, 1u << 0, 0, false, 3, 1, 2000},
      {"continuous and bit 16", 0, (1u << 0) | (1u << 16), 0, false, 2, 1, 2000},
      {"media 279", 0, 0, 279, false, 4, 1, 2000},
      {"continuous and 279", 0, 1u << 0, 279, false, 3, 1, 2000},
      {"wide image alone", 0, 1u << 4, 0, false, 1, 1, 2000},
      {"wide image and 279", 0, 1u << 4, 279, false, 4, 1, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desc_.flags1 = c.flags1;
    desc_.flags2 = c.flags2;
    desc_.mediaType = c.mediaType;
    desc_.areaDesc = c.withArea ? &area : nullptr;
    // Start is not called here: the records are complete after construction, and the handle is
    // still null.
    ExtModuleStage stage(binding, params_);
    EXPECT_EQ(stage.dataRecord().mode, c.mode);
    EXPECT_EQ(stage.dataRecord().flag2Clear, c.flag2Clear);
    EXPECT_EQ(stage.dataRecord().mediaValue, 77);
    EXPECT_EQ(stage.jobRecord().imageLength, c.imageLength);
    EXPECT_EQ(stage.handle(), nullptr);
  }
}

}  // namespace
}  // namespace chromel
