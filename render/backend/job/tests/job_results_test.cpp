// Result codes of every export in every job state, the sticky last result,
// and the failures of a job start.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "render/backend/core/job_error.h"
#include "render/backend/job/tests/job_fixture.h"

namespace {

using fakes::Action;
using jobtest::JobFixture;

// Plants failures by name in scripted parts, drives the job exports through the fixture and
// compares both the returned code and the code the job keeps. The big table combines the two
// enums: Arrange brings the job into one state, Act makes one call against it. The tests after it
// follow the kept code over longer runs of bands and page ends, and the last ones aim at InitJob
// and its records. The handle, desc, env and parts are shared fixture members, so each test edits
// desc, env and the script before the call that reads them. A parts.live of 0 shows that no part
// outlives its job.
enum class State { kNullHandle, kNotStarted, kStarted, kPageOpen, kContinuousPageOpen, kBandFailed };
enum class Call {
  kInitPage,
  kInitPageVersion0,
  kInitPageNullRecord,
  kBandOut,
  kBandOutEmptyClip,
  kBandOutNullClip,
  kTerminatePage,
  kTerminatePageEx,
  kTerminatePageExNullRecord,
  kDestroyJob,
  kResetJob,
  kResetJobVersion0,
  kResetJobNullEnv,
  kResetJobNullAddress,
};

// Positive, so it cannot be mistaken for an expected code: those in the table are 0 or negative.
constexpr int32_t kGone = 1;  // no last result to check: the job is gone or was never there

class JobResults : public JobFixture {
 public:
  // Expects a null handle on entry, since kNullHandle does nothing and relies on it. The ASSERT
  // macros need a void function and leave only Arrange when they fail, not the calling test.
  void Arrange(State state) {
    switch (state) {
      case State::kNullHandle:
        break;
      case State::kNotStarted:
        ASSERT_EQ(Start(), 0);
        // A failed InitJob hands out no job, so this state is reached by a restart: the job starts
        // normally, then ResetJob gets null settings and returns -10 while the handle stays. That
        // -10 is the kept code which the rows refused with -1 or -5 still find afterwards.
        parts.script["BuildSettings"] = Action::ReturnNull().Once();
        ASSERT_EQ(Reset(), -10);
        ASSERT_FALSE(Job().started());
        break;
      case State::kStarted:
        ASSERT_EQ(Start(), 0);
        break;
      case State::kPageOpen:
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(OpenPage(), 0);
        break;
      case State::kContinuousPageOpen:
        // The flag has to be in desc before the job starts; it changes how a second page start and
        // a page end behave.
        desc.flags2 |= jobtest::kContinuous;
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(OpenPage(), 0);
        break;
      case State::kBandFailed:
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(OpenPage(), 0);
        // Only one band fails in the stage. When a later band returns -203 again, the code can
        // therefore only come from the job.
        parts.script["PageStage.WriteBand"] = Action::Return(-203).Once();
        ASSERT_EQ(Band(), -203);
        break;
    }
  }

  // Returns the export's code unchecked, so that the table can compare it. Calls with sound
  // records use the fixture's helpers, and those with a null or version 0 record go straight to
  // the entry function.
  int32_t Act(Call call) {
    const chromel::BandRect clip{0, 0, 100, 16};
    // Has no pixel data. Only kBandOutNullClip passes it, and each of its rows expects a refusal,
    // -5 without a job and -1 with one.
    const chromel::BandBitmap pixels{400, 0, nullptr};
    const chromel::BandOffset offset{0, 0, 0};
    // The second argument is the record version. Version 0 is refused with -1, while 11 is
    // accepted, so the null env and null address calls below fail for their own reason and not for
    // the description.
    const caller::RecordImage pageV0 = caller::PageDescImage(page, 0);
    const caller::RecordImage descV0 = caller::JobDescImage(desc, 0);
    const caller::RecordImage descV11 = caller::JobDescImage(desc, 11);
    switch (call) {
      case Call::kInitPage:
        return OpenPage();
      case Call::kInitPageVersion0:
        return chromel::entry::InitPage(job, pageV0.data());
      case Call::kInitPageNullRecord:
        return chromel::entry::InitPage(job, nullptr);
      case Call::kBandOut:
        return Band();
      case Call::kBandOutEmptyClip:
        return Band(50, 50);
      case Call::kBandOutNullClip:
        return chromel::entry::BandOut(job, nullptr, &pixels, nullptr, &clip, &offset);
      case Call::kTerminatePage:
        return ClosePage();
      case Call::kTerminatePageEx:
        return ClosePageEx(0);
      case Call::kTerminatePageExNullRecord:
        return chromel::entry::TerminatePageEx(job, nullptr);
      case Call::kDestroyJob:
        return Destroy();
      case Call::kResetJob:
        return Reset();
      case Call::kResetJobVersion0:
        return chromel::entry::ResetJob(&job, descV0.data(), &env);
      case Call::kResetJobNullEnv:
        return chromel::entry::ResetJob(&job, descV11.data(), nullptr);
      case Call::kResetJobNullAddress:
        // The address of the handle is missing here, whereas in kNullHandle the address is good
        // and the handle stored there is null. Both give -5, and an existing job keeps its last
        // result, as the -10 in the not-started row shows.
        return chromel::entry::ResetJob(nullptr, descV11.data(), &env);
    }
    // Each enumerator returns above; this only gives the function a value on every path.
    return 0;
  }
};

// One table case. The two codes differ when a call is refused without being recorded: InitPage
// with a version 0 record on a started job returns -1, but the last result stays 0.
struct Row {
  const char* name;
  State state;
  Call call;
  int32_t result;
  int32_t lastAfter;  // the job's last result afterwards, or kGone
};

// Separates two kinds of refusal. A bad record gives -1 and leaves the last result alone, while a
// call in the wrong state gives -2 and is kept: BandOut on a started job without a page returns -2
// and leaves -2 behind, but with a null clip it returns -1 and leaves 0.
TEST_F(JobResults, EveryExportInEveryState) {
  // The rows also fix the order of checks. BandOut and TerminatePageEx look at the handle before
  // the record, so a null record without a job gives -5. The record in turn comes before the
  // state: a null clip on a job that is not started gives -1, not -2.
  const Row rows[] = {
      // No job: -5, but records that are up-converted are checked first.
      {"null: InitPage", State::kNullHandle, Call::kInitPage, -5, kGone},
      {"null: InitPage v0", State::kNullHandle, Call::kInitPageVersion0, -1, kGone},
      {"null: InitPage null record", State::kNullHandle, Call::kInitPageNullRecord, -1, kGone},
      {"null: BandOut", State::kNullHandle, Call::kBandOut, -5, kGone},
      {"null: BandOut null clip", State::kNullHandle, Call::kBandOutNullClip, -5, kGone},
      {"null: TerminatePage", State::kNullHandle, Call::kTerminatePage, -5, kGone},
      {"null: TerminatePageEx", State::kNullHandle, Call::kTerminatePageEx, -5, kGone},
      {"null: TerminatePageEx null record", State::kNullHandle, Call::kTerminatePageExNullRecord, -5, kGone},
      {"null: DestroyJob", State::kNullHandle, Call::kDestroyJob, -5, kGone},
      {"null: ResetJob", State::kNullHandle, Call::kResetJob, -5, kGone},
      {"null: ResetJob v0", State::kNullHandle, Call::kResetJobVersion0, -1, kGone},
      {"null: ResetJob null env", State::kNullHandle, Call::kResetJobNullEnv, -1, kGone},
      {"null: ResetJob null address", State::kNullHandle, Call::kResetJobNullAddress, -5, kGone},

      // Not started (a restart failed with -10): nothing but -2 and the record checks.
      {"not started: InitPage", State::kNotStarted, Call::kInitPage, -2, -2},
      {"not started: InitPage v0", State::kNotStarted, Call::kInitPageVersion0, -1, -10},
      {"not started: BandOut", State::kNotStarted, Call::kBandOut, -2, -2},
      {"not started: BandOut empty clip", State::kNotStarted, Call::kBandOutEmptyClip, -2, -2},
      {"not started: BandOut null clip", State::kNotStarted, Call::kBandOutNullClip, -1, -10},
      {"not started: TerminatePage", State::kNotStarted, Call::kTerminatePage, -2, -2},
      {"not started: TerminatePageEx", State::kNotStarted, Call::kTerminatePageEx, -2, -2},
      {"not started: DestroyJob frees the job", State::kNotStarted, Call::kDestroyJob, -2, kGone},
      {"not started: ResetJob does not restart", State::kNotStarted, Call::kResetJob, -2, -2},
      {"not started: ResetJob v0", State::kNotStarted, Call::kResetJobVersion0, -1, -10},
      {"not started: ResetJob null address", State::kNotStarted, Call::kResetJobNullAddress, -5, -10},

      // Started, no page open.
      {"started: InitPage", State::kStarted, Call::kInitPage, 0, 0},
      {"started: InitPage v0", State::kStarted, Call::kInitPageVersion0, -1, 0},
      {"started: InitPage null record", State::kStarted, Call::kInitPageNullRecord, -1, 0},
      {"started: BandOut without a page", State::kStarted, Call::kBandOut, -2, -2},
      {"started: BandOut null clip", State::kStarted, Call::kBandOutNullClip, -1, 0},
      {"started: TerminatePage without a page", State::kStarted, Call::kTerminatePage, -2, -2},
      {"started: TerminatePageEx without a page", State::kStarted, Call::kTerminatePageEx, -2, -2},
      {"started: TerminatePageEx null record", State::kStarted, Call::kTerminatePageExNullRecord, -1, 0},
      {"started: DestroyJob", State::kStarted, Call::kDestroyJob, 0, kGone},
      {"started: ResetJob", State::kStarted, Call::kResetJob, 0, 0},
      {"started: ResetJob v0", State::kStarted, Call::kResetJobVersion0, -1, 0},
      {"started: ResetJob null env", State::kStarted, Call::kResetJobNullEnv, -1, 0},

      // A page open.
      {"page: InitPage twice", State::kPageOpen, Call::kInitPage, -2, -2},
      {"page: BandOut", State::kPageOpen, Call::kBandOut, 0, 0},
      {"page: BandOut empty clip", State::kPageOpen, Call::kBandOutEmptyClip, 0, 0},
      {"page: BandOut null clip", State::kPageOpen, Call::kBandOutNullClip, -1, 0},
      {"page: TerminatePage", State::kPageOpen, Call::kTerminatePage, 0, 0},
      {"page: TerminatePageEx", State::kPageOpen, Call::kTerminatePageEx, 0, 0},
      {"page: DestroyJob", State::kPageOpen, Call::kDestroyJob, 0, kGone},
      {"page: ResetJob", State::kPageOpen, Call::kResetJob, 0, 0},

      // A continuous page open: pages flow into one another.
      {"continuous: InitPage again", State::kContinuousPageOpen, Call::kInitPage, 0, 0},
      {"continuous: BandOut", State::kContinuousPageOpen, Call::kBandOut, 0, 0},
      {"continuous: TerminatePage", State::kContinuousPageOpen, Call::kTerminatePage, 0, 0},
      {"continuous: TerminatePageEx", State::kContinuousPageOpen, Call::kTerminatePageEx, 0, 0},
      {"continuous: DestroyJob", State::kContinuousPageOpen, Call::kDestroyJob, 0, kGone},
      {"continuous: ResetJob", State::kContinuousPageOpen, Call::kResetJob, 0, 0},

      // A band failed with -203: the code sticks until a page is closed.
      {"band failed: next BandOut", State::kBandFailed, Call::kBandOut, -203, -203},
      {"band failed: empty band still 0", State::kBandFailed, Call::kBandOutEmptyClip, 0, -203},
      {"band failed: InitPage twice", State::kBandFailed, Call::kInitPage, -2, -2},
      {"band failed: TerminatePage clears it", State::kBandFailed, Call::kTerminatePage, 0, 0},
      {"band failed: TerminatePageEx clears it", State::kBandFailed, Call::kTerminatePageEx, 0, 0},
      {"band failed: DestroyJob reports it", State::kBandFailed, Call::kDestroyJob, -203, kGone},
      {"band failed: ResetJob reports it, no restart", State::kBandFailed, Call::kResetJob, -203, -203},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Rows must not influence each other: the continuous state sets a bit in desc.flags2, and a
    // script entry left over could fail the next row's start.
    desc = caller::DefaultJobDesc();
    parts.script.clear();
    Arrange(row.state);
    EXPECT_EQ(Act(row.call), row.result);
    // Job() needs a live handle, which the null-handle and DestroyJob rows do not have.
    if (row.lastAfter != kGone) {
      ASSERT_NE(job, nullptr);
      EXPECT_EQ(Job().lastResult(), row.lastAfter);
    }
    // The code of this clean-up is left unchecked because DestroyJob reports a kept failure, for
    // example -203 after a failed band. The handle must be gone before the next row, and even a
    // job that never restarted has to release its parts.
    if (job) Destroy();
    EXPECT_EQ(parts.live, 0);
  }
}

// Follows the kept code through two ordinary pages. The stage fails once with -3001 and the job
// repeats it for later bands, until a page end succeeds and the next page starts clean. On the
// second page the page end itself fails, and its -3004 is kept in the same way.
TEST_F(JobResults, StickyResultClearsOnlyAtAPageClose) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(OpenPage(), 0);
  parts.script["PageStage.WriteBand"] = Action::Return(-3001).Once();
  EXPECT_EQ(Band(), -3001);
  EXPECT_EQ(Band(), -3001);
  EXPECT_EQ(Band(0, 0, 0), 0);  // an empty band is ignored with 0
  EXPECT_EQ(Band(), -3001);
  // The page end returns its own outcome, not the kept code, so this is 0 although the band before
  // it got -3001.
  EXPECT_EQ(ClosePage(), 0);
  EXPECT_EQ(OpenPage(), 0);
  EXPECT_EQ(Band(), 0);
  // A failing page end keeps the page open and its code.
  parts.script["PageStage.FinishPage"] = Action::Return(-3004).Once();
  EXPECT_EQ(ClosePage(), -3004);
  EXPECT_TRUE(Job().pageOpen());
  EXPECT_EQ(Band(), -3004);
  // The page is still open and the scripted failure is used up, so a second try succeeds and
  // clears -3004. Without it DestroyJob would report that code.
  EXPECT_EQ(ClosePage(), 0);
  EXPECT_EQ(Destroy(), 0);
}

// An ordinary job answers a second InitPage with -2. A continuous one accepts it without a page
// end in between, and that page start drops the -202 as a page end would.
TEST_F(JobResults, RepeatedContinuousPageStartClearsTheStickyResult) {
  desc.flags2 |= jobtest::kContinuous;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(OpenPage(), 0);
  parts.script["PageStage.WriteBand"] = Action::Return(-202).Once();
  EXPECT_EQ(Band(), -202);
  EXPECT_EQ(OpenPage(), 0);
  EXPECT_EQ(Band(), 0);
  // Both page starts count, although no page end lies between them.
  EXPECT_EQ(Job().pageCounter(), 2);
}

// A continuous page end only closes the page for the job end: it clears the
// sticky result and the page stays open.
TEST_F(JobResults, ContinuousPageEndClearsTheStickyResult) {
  desc.flags2 |= jobtest::kContinuous;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(OpenPage(), 0);
  parts.script["PageStage.WriteBand"] = Action::Return(-202).Once();
  EXPECT_EQ(Band(), -202);
  // The stage fails only once, so this second -202 is the kept code and proves that the page end
  // below has something to clear.
  EXPECT_EQ(Band(), -202);
  EXPECT_EQ(ClosePage(), 0);
  EXPECT_TRUE(Job().pageOpen());
  EXPECT_EQ(Band(), 0);
  // Destroying with a page still open is no error in itself: the result is 0 because no code is
  // kept any more.
  EXPECT_EQ(Destroy(), 0);
}

// A failure before the page opens sticks: the page start succeeds (the page
// is open) and still reports it, until the page is closed.
TEST_F(JobResults, PageStartReportsAnEarlierFailure) {
  ASSERT_EQ(Start(), 0);
  // The refusal is also stored, and this stored -2 is what the page start below returns.
  EXPECT_EQ(ClosePage(), -2);  // no page open yet
  // A refused second page start would give the same -2, so the code alone cannot tell whether the
  // page opened; pageOpen() decides it.
  EXPECT_EQ(OpenPage(), -2);
  EXPECT_TRUE(Job().pageOpen());
  EXPECT_EQ(Band(), -2);
  EXPECT_EQ(ClosePage(), 0);
  EXPECT_EQ(OpenPage(), 0);
  EXPECT_EQ(ClosePage(), 0);
  EXPECT_EQ(Destroy(), 0);
}

// Breaks one thing per row and expects InitJob to return the matching code, store null and free
// the parts already built. The rows show how failures become codes: a thrown text gives -10, or
// -15 for the spooler text, a null from a factory gives -10, and a thrown integer or a code
// returned by a stage comes through unchanged, such as -302 or -4001.
TEST_F(JobResults, FailedJobStartsLeaveNothingBehind) {
  // Filled to the last byte, so there is no terminating zero within the 260 characters that a name
  // may take. Being static, it can be used by the lambdas without a capture.
  static char longName[260];
  std::memset(longName, 'n', sizeof(longName));
  struct Row {
    std::string name;
    std::function<void(JobResults&)> arrange;
    int32_t result;
  };
  const Row rows[] = {
      {"halftone library not loaded", [](JobResults& t) { t.parts.script["BindHalftone"] = Action::ThrowText(chromel::kLoadLibraryException); }, -10},
      {"halftone entry points missing", [](JobResults& t) { t.parts.script["BindHalftone"] = Action::ThrowCode(-206); }, -206},
      {"resource module missing", [](JobResults& t) { t.parts.script["OpenResourceModules"] = Action::ThrowText(chromel::kLoadResourceException); }, -10},
      {"settings not allocated", [](JobResults& t) { t.parts.script["BuildSettings"] = Action::ReturnNull(); }, -10},
      {"null write callback", [](JobResults& t) { t.env.writeProc = nullptr; }, -10},
      {"geometry refuses its parameters", [](JobResults& t) { t.parts.script["BuildBandGeometry"] = Action::ThrowText(chromel::kIllegalParameterException); }, -10},
      {"job name without zero in 260", [](JobResults& t) { t.desc.jobName = longName; }, -40},
      {"module name without zero in 260", [](JobResults& t) {
         // Static because env holds only the pointer, and InitJob reads the array after this
         // lambda has returned.
         static const char* longModule[] = {longName};
         t.env.resourceModules = longModule;
         t.env.resourceModuleCount = 1;
       }, -40},
      {"pass entry points missing", [](JobResults& t) { t.parts.script["BindPass"] = Action::ThrowCode(-302); }, -302},
      {"pass table refused", [](JobResults& t) { t.parts.script["BuildWeaveStageHolder"] = Action::ThrowCode(-300); }, -300},
      {"pass library init fails", [](JobResults& t) { t.parts.script["WeaveStageHolder.Open"] = Action::Return(-4001); }, -4001},
      {"extension start fails", [](JobResults& t) {
         // Static for the same reason: desc points at it when InitJob runs later.
         static const chromel::JobExtDesc ext{{}, "e.dll", "e.dat"};
         t.desc.flags1 |= jobtest::kExtension;
         t.desc.extDesc = &ext;
         t.parts.script["ExtModuleStage.Start"] = Action::Return(-5003);
       }, -5003},
      {"writer's BeginJob fails", [](JobResults& t) { t.parts.script["CommandWriter.BeginJob"] = Action::ThrowText(chromel::kSpoolerException); }, -15},
      {"the callback refuses the first write", [](JobResults& t) { t.recorder.failOnCall = 1; }, -15},
      {"tagged command set fails", [](JobResults& t) {
         // Selects the tagged path; without the flag the scripted factory would not be reached and
         // the row would test nothing.
         t.desc.flags1 |= jobtest::kTagged;
         t.parts.script["BuildTaggedCommandSet"] = Action::ThrowText(chromel::kMemoryAllocationException);
       }, -10},
      {"an integer thrown by a part is its code", [](JobResults& t) {
         t.desc.flags1 |= jobtest::kTagged;
         t.parts.script["BuildJpegBandWriter"] = Action::ThrowCode(-7001);
       }, -7001},
      {"a factory returns no writer", [](JobResults& t) { t.parts.script["BuildRasterCommandWriter"] = Action::ReturnNull(); }, -10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    desc = caller::DefaultJobDesc();
    // Rows change the recorder, the env and the description, so each is made afresh. The env comes
    // from the new recorder and has to be taken after it.
    recorder = caller::WriteRecorder();
    env = recorder.Env();
    parts.script.clear();
    // Must follow the resets, which would otherwise undo the row's edits, and precede the image,
    // which is made from the edited desc.
    row.arrange(*this);
    // Starts out non-null on purpose, so the null found afterwards must have been written by
    // InitJob.
    void* out = &out;  // InitJob stores null on failure
    const caller::RecordImage image = caller::JobDescImage(desc, 11);
    EXPECT_EQ(chromel::entry::InitJob(parts, &out, image.data(), &env), row.result);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(parts.live, 0);
  }
}

// Tests the longest name that passes: 259 characters and the zero fill the 260 bytes exactly. One
// more character in place of the zero is the -40 case of the failed starts.
TEST_F(JobResults, NamesUpTo259CharactersAreCopied) {
  std::unique_ptr<char[]> name(new char[260]);
  std::memset(name.get(), 'j', 259);
  name[259] = '\0';
  const char* modules[] = {"first.dll", "second.dll"};
  desc.jobName = name.get();
  env.resourceModules = modules;
  env.resourceModuleCount = 2;
  ASSERT_EQ(Start(), 0);
  ASSERT_NE(Job().jobName(), nullptr);
  EXPECT_EQ(Job().jobName()->size(), 259u);
  ASSERT_NE(Job().firstResourceModule(), nullptr);
  EXPECT_EQ(*Job().firstResourceModule(), "first.dll");
  ASSERT_EQ(Destroy(), 0);

  // An empty module list is not read, whatever the array holds.
  env.resourceModuleCount = 0;
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(Job().firstResourceModule(), nullptr);
}

// Checks which bad argument wins. A null environment counts as a bad record with -1, a null out
// pointer gives -5, and with both a version 0 description and a null out the description is
// checked first, so the result is -1.
TEST_F(JobResults, InitJobRecordChecks) {
  struct Row {
    std::string name;
    uint16_t descVersion;
    uint16_t optVersion;  // 0xFFFF: no option record
    bool nullEnv;
    bool nullOut;
    int32_t result;
  };
  const Row rows[] = {
      {"valid", 11, 0xFFFF, false, false, 0},
      {"version above the newest is read as the newest", 12, 0xFFFF, false, false, 0},
      {"description version 0", 0, 0xFFFF, false, false, -1},
      {"option record version 0", 11, 0, false, false, -1},
      {"null environment", 11, 0xFFFF, true, false, -1},
      {"null out", 11, 0xFFFF, false, true, -5},
      {"version 0 before null out", 0, 0xFFFF, false, true, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Built even when the row has no option record, because desc only points into it and it has to
    // live until InitJob returns. The pointer must be set before the description image is made
    // from desc.
    const caller::RecordImage opt = caller::JobOptDescImage(chromel::JobOptDesc{}, row.optVersion);
    desc.optDesc = row.optVersion == 0xFFFF ? nullptr : opt.as<chromel::JobOptDesc>();
    const caller::RecordImage image = caller::JobDescImage(desc, row.descVersion);
    const int32_t result =
        chromel::entry::InitJob(parts, row.nullOut ? nullptr : &job, image.data(), row.nullEnv ? nullptr : &env);
    EXPECT_EQ(result, row.result);
    // A handle exists exactly when the start succeeded. In the null-out rows job is not passed at
    // all and must still be null from the row before, which is why a started job is destroyed at
    // once.
    EXPECT_EQ(job != nullptr, result == 0);
    if (job) Destroy();
  }
  // A null description is answered like one of version 0.
  EXPECT_EQ(chromel::entry::InitJob(parts, &job, nullptr, &env), -1);
}

}  // namespace
