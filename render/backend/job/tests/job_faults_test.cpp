// The faults mended in the job's lifecycle: each would crash, leak or wedge
// the job if the sound behaviour were missing.
#include <gtest/gtest.h>

#include "render/backend/core/job_error.h"
#include "render/backend/job/tests/job_fixture.h"

namespace {

using fakes::Action;
using jobtest::JobFixture;
using jobtest::Log;

class JobFaults : public JobFixture {};

TEST_F(JobFaults, StartOfAStartedJobIsRefused) {
  ASSERT_EQ(Start(), 0);
  const chromel::JobDesc again = caller::DefaultJobDesc();
  ClearLog();
  // The second start goes straight to the handle, since Start() would call InitJob again with the
  // fixture's own job pointer.
  EXPECT_EQ(Job().JobStart(again, env), -2);
  EXPECT_EQ(Job().lastResult(), -2);
  // The log was cleared after the first start, so an empty one shows the refusal came before any
  // part was built or called.
  EXPECT_TRUE(parts.log.empty());
  EXPECT_TRUE(Job().started());
}

TEST_F(JobFaults, BandBeforeAnyPageIsRefusedWithoutTouchingAStage) {
  ASSERT_EQ(Start(), 0);
  ClearLog();
  EXPECT_EQ(Band(), -2);
  EXPECT_EQ(ClosePage(), -2);
  EXPECT_TRUE(parts.log.empty());
}

TEST_F(JobFaults, FailedRestartReleasesWhatItBuiltAndRefusesPages) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(OpenPage(), 0);
  // Scripted after the first start, so the failure hits the rebuild inside Reset(). BindPass
  // follows the halftone binding, resource modules, settings and band geometry, so the restart
  // already holds parts to release.
  parts.script["BindPass"] = Action::ThrowCode(-302).Once();
  ClearLog();
  EXPECT_EQ(Reset(), -302);
  // Built again for the restart, then released at once.
  EXPECT_EQ(parts.Entries("~HalftoneBinding").size(), 2u);
  // The handle still exists but owns no parts, which is why the page calls below must answer -2
  // without reaching one.
  EXPECT_EQ(parts.live, 0);
  EXPECT_FALSE(Job().started());
  EXPECT_EQ(Job().lastResult(), -302);
  ClearLog();
  EXPECT_EQ(OpenPage(), -2);
  EXPECT_EQ(Band(), -2);
  EXPECT_EQ(ClosePage(), -2);
  EXPECT_EQ(ClosePageEx(1), -2);
  EXPECT_TRUE(parts.log.empty());
  EXPECT_EQ(Destroy(), -2);
}

TEST_F(JobFaults, JobClosedWithAPageOpenCanOpenPagesAfterReset) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(OpenPage(), 0);
  ASSERT_EQ(Band(), 0);
  ASSERT_EQ(Reset(), 0);
  EXPECT_FALSE(Job().pageOpen());
  ClearLog();
  EXPECT_EQ(OpenPage(), 0);
  EXPECT_TRUE(Job().pageOpen());
  // The open page's stage went with the reset, so the next page needs a new one; there is no old
  // stage left to ask whether it accepts the page.
  EXPECT_EQ(parts.Entries("CreatePageStage").size(), 1u);
  EXPECT_EQ(ClosePage(), 0);
}

TEST_F(JobFaults, NoPageEndRunsOnTheStageAResetDeleted) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(OpenPage(), 0);
  ASSERT_EQ(Reset(), 0);
  ClearLog();
  EXPECT_EQ(ClosePage(), -2);
  EXPECT_TRUE(parts.log.empty());
}

TEST_F(JobFaults, ExtensionStageIsReleasedBeforeWhatItUses) {
  const chromel::JobExtDesc ext{{}, "e.dll", "e.dat"};
  desc.flags1 |= jobtest::kExtension;
  desc.extDesc = &ext;
  // The stage starts after the other raster parts are built and just before BeginJob, so this
  // failure has the whole set to unwind.
  parts.script["ExtModuleStage.Start"] = Action::Return(-5003);
  void* out = nullptr;
  const caller::RecordImage image = caller::JobDescImage(desc, 11);
  ClearLog();
  // A local out pointer is used, so the fixture's job stays null and TearDown destroys nothing; it
  // still checks that no part is live.
  EXPECT_EQ(chromel::entry::InitJob(parts, &out, image.data(), &env), -5003);
  const Log released = parts.Entries("~");
  ASSERT_FALSE(released.empty());
  EXPECT_EQ(released.front(), "~ExtModuleStage");
  EXPECT_EQ(released, (Log{"~ExtModuleStage", "~WeaveStageHolder", "~BandGeometry", "~CommandWriter",
                           "~ResourceModules", "~PassBinding", "~ExtModuleBinding", "~HalftoneBinding",
                           "~PrintModeSettings"}));
}

TEST_F(JobFaults, FailedJobEndKeepsThePartsUntilDestruction) {
  ASSERT_EQ(Start(), 0);
  parts.script["CommandWriter.FinishJob"] = Action::ThrowText(chromel::kSpoolerException).Once();
  // ResetJob: the failed end is reported, nothing restarts, the job stays started.
  EXPECT_EQ(Reset(), -15);
  EXPECT_TRUE(Job().started());
  EXPECT_EQ(parts.Entries("~").size(), 0u);
  // The FinishJob failure was scripted for one call, so destruction now gets past the job end.
  // This later failure becomes its result, yet the parts must still be released.
  parts.script["WeaveStageHolder.Close"] = Action::Return(-4003).Once();
  EXPECT_EQ(Destroy(), -4003);
  EXPECT_EQ(parts.live, 0);
}

TEST_F(JobFaults, WriteFailuresInsideWriterOperationsGiveMinus15) {
  struct Row {
    std::string name;
    int failOnCall;  // counted from the first write after the job start
    // Destroy hands back the result stored in the job: after a failed page end that is still -15,
    // but in the first row the refused page close has replaced -15 with -2.
    int32_t openPage, closePage, destroy;
  };
  // Unframed writes: page start is call 1, page end call 2, job end call 3.
  const Row rows[] = {
      {"page start (the page close then stores -2)", 1, -15, -2, -2},
      {"page end", 2, 0, -15, -15},
      {"job end", 3, 0, 0, -15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    recorder = caller::WriteRecorder();
    env = recorder.Env();
    ASSERT_EQ(Start(), 0);
    // Writes made by the job start are counted in first: with one call recorded so far, row value
    // 2 gives 3, the page end.
    recorder.failOnCall = static_cast<int>(recorder.calls().size()) + row.failOnCall;
    EXPECT_EQ(OpenPage(), row.openPage);
    EXPECT_EQ(ClosePage(), row.closePage);
    EXPECT_EQ(Destroy(), row.destroy);
    EXPECT_EQ(parts.live, 0);
  }
}

}  // namespace
