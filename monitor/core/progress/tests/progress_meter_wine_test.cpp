// The progress meter against the scripted stand-in queue: one suite for
// each transport (the library by ordinal, the service over RPC).
#include "monitor/core/progress/progress_meter.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/progress/nvma_client.h"
#include "monitor/core/progress/tests/progress_transport.h"
#include "monitor/core/progress/tests/progress_world.h"
#include "testing/harness/pellark/trace_capture.h"

namespace pellark {
namespace {

using pellark_test::NoticeWindow;
using pellark_test::ProgressNotice;
using pellark_test::Transport;

constexpr uint32_t kWinJob = 11;
constexpr DWORD kLongWait = 20000;

class ProgressMeterTest : public testing::TestWithParam<Transport> {
 protected:
  void SetUp() override {
    transport_ = pellark_test::MakeTransport(GetParam(), world_.spooler);
    world_.spooler.Know(kWinJob);
  }

  // Scripts the queue and makes a meter on it that notifies the window.
  std::unique_ptr<CProgressMeter> Start(const sim::Scenario& scenario) {
    EXPECT_TRUE(transport_->Start(scenario, world_.session));
    return NewMeter(window_.hwnd());
  }
  // A meter on the transport's printer that notifies `window`.
  std::unique_ptr<CProgressMeter> NewMeter(HWND window) {
    auto meter = std::make_unique<CProgressMeter>(ProgressPauses{20, 2});
    EXPECT_EQ(1, meter->Initialize(transport_->Printer(), L"LPT1:"));
    meter->SetNotifyInfo(1, reinterpret_cast<uintptr_t>(window));
    return meter;
  }
  static sim::Scenario OneJob(uint32_t steps = 3) {
    sim::Scenario s;
    s.Set("jobs", "1:" + std::to_string(kWinJob)).Set("steps", steps).Set("doc.1", "Poster A0");
    s.Set("jobtime", 120).Set("source", "Roll 1").Set("media", "Photo Glossy").Set("papersize", "A0");
    return s;
  }
  // The job left the list and the interface was closed.
  bool JobFinished(CProgressMeter& meter) {
    return window_.PumpUntil([&] { return meter.GetJobCount() == 0 && world_.session.Has("Close"); }, kLongWait);
  }
  bool PumpUntilNotices(UINT message, size_t n) {
    return window_.PumpUntil([&] { return window_.Count(message) >= n; }, kLongWait);
  }

  pellark_test::JobWorld world_;
  NoticeWindow window_;
  std::unique_ptr<pellark_test::ProgressTransport> transport_;
};

TEST_P(ProgressMeterTest, FollowsAJobFromItsFirstStatusToItsEnd) {
  sim::Scenario scenario = OneJob(3);
  std::vector<uint8_t> host(34);
  for (size_t i = 0; i < host.size(); ++i) host[i] = static_cast<uint8_t>(0xA0 + i);
  scenario.Set("host.1", sim::ToHex(host));
  // The interface's end of the progress waits for the test: the meter's
  // record of the job's last status stays valid until every notice sent
  // before it was read (on a busy machine the window may come to them only
  // after the job's end, when the record no longer answers).
  const std::wstring hold = pellark_test::UniqueName(L"ProgressEnd");
  common::UniqueHandle entered(::CreateEventW(nullptr, TRUE, FALSE, (hold + L"_entered").c_str()));
  common::UniqueHandle go(::CreateEventW(nullptr, TRUE, FALSE, (hold + L"_go").c_str()));
  scenario.Set("hold.EndProgress", pellark_test::Narrow(hold));
  auto meter = Start(scenario);
  std::vector<ProgressJobInfo> seen;
  window_.onNotice = [&](const ProgressNotice& notice) {
    ProgressJobInfo info{};
    if (notice.message == WM_PROGRESSIF_STATUS && meter->GetJobStatus(&info)) seen.push_back(info);
  };
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  const bool ending = window_.PumpUntil([&] { return ::WaitForSingleObject(entered.get(), 0) == WAIT_OBJECT_0; },
                                        kLongWait);
  window_.PumpUntil([] { return true; }, 0);  // what came just before the end
  ::SetEvent(go.get());
  ASSERT_TRUE(ending);
  ASSERT_TRUE(JobFinished(*meter));

  ASSERT_GE(seen.size(), 2u);
  const ProgressJobInfo& first = seen.front();
  EXPECT_EQ(kWinJob, first.dwJobId);
  EXPECT_EQ(1u, first.dwParam);
  EXPECT_STREQ(L"Poster A0", first.szDocument);
  EXPECT_STREQ(L"Roll 1", first.PaperSource);
  EXPECT_STREQ(L"Photo Glossy", first.MediaType);
  EXPECT_STREQ(L"A0", first.PaperSize);
  EXPECT_EQ(1, first.paperCodes[0]);
  EXPECT_EQ(3, first.paperCodes[2]);
  EXPECT_EQ(1u, first.jobTimePresent);
  EXPECT_EQ(120u, first.jobTime);
  EXPECT_EQ(3u, seen.back().progress[1]);
  EXPECT_EQ(3u, seen.back().progress[0]);
  EXPECT_EQ(1u, first.hostInfoRead);
  EXPECT_EQ(0xA0, first.hostInfo[0]);
  EXPECT_EQ(0xA0u + 31, first.hostInfo[31]);
  EXPECT_EQ((0xA0u + 32) | (0xA0u + 33) << 8, first.hostInfoTail);

  // After the job's end the record is no longer valid; its copy stays.
  EXPECT_EQ(0, meter->GetJobStatus(nullptr));
  ProgressJobInfo last{};
  meter->GetJobInfo(&last);
  EXPECT_EQ(0u, last.dwJobId);
  EXPECT_EQ(0u, meter->GetCurrentJobId());
  EXPECT_TRUE(world_.session.Has("Open printer=Progress Test Printer port=LPT1: level=1 job=11"));
  EXPECT_TRUE(world_.session.Has("StartProgress job=1"));
  EXPECT_TRUE(world_.session.Has("EndProgress job=1"));
  EXPECT_EQ(0u, window_.Count(WM_PROGRESSIF_WAIT));
}

TEST_P(ProgressMeterTest, HandsOutTheHostInformationOfTheFollowedJob) {
  sim::Scenario scenario = OneJob(200);
  std::vector<uint8_t> host(34, 0x11);
  host[0] = 30;
  host[32] = 0x34;
  host[33] = 0x12;
  scenario.Set("host.1", sim::ToHex(host));
  auto meter = Start(scenario);
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  ASSERT_TRUE(PumpUntilNotices(WM_PROGRESSIF_STATUS, 1));
  uint8_t buffer[kJobHostInfoBytes] = {};
  ASSERT_EQ(1, meter->GetJobHostInfo(buffer));
  EXPECT_EQ(30, buffer[0]);
  EXPECT_EQ(0x11, buffer[31]);
  EXPECT_EQ(0x34, buffer[32]);  // tail
  EXPECT_EQ(0x12, buffer[33]);
  EXPECT_EQ(1, buffer[36]);  // read flag
  EXPECT_EQ(0, meter->GetJobHostInfo(nullptr));
  EXPECT_EQ(1, meter->Destroy());
}

// Texts longer than the record's fields, and sizes the interface reports
// beyond the buffer it was given: a field keeps 63 characters and its
// terminator.
TEST_P(ProgressMeterTest, KeepsTextsWithinTheirFields) {
  sim::Scenario scenario = OneJob(200);
  scenario.Set("doc.1", std::string(80, 'D')).Set("source", std::string(65, 'S'));
  scenario.Set("size.23", 4000).Set("size.24", 131);
  auto meter = Start(scenario);
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  ASSERT_TRUE(PumpUntilNotices(WM_PROGRESSIF_STATUS, 1));
  ProgressJobInfo info{};
  ASSERT_EQ(1, meter->GetJobStatus(&info));
  EXPECT_EQ(std::wstring(63, L'D'), info.szDocument);
  EXPECT_EQ(std::wstring(63, L'S'), info.PaperSource);
  EXPECT_EQ(1, meter->Destroy());
}

TEST_P(ProgressMeterTest, RefusesAJobListedTwice) {
  sim::Scenario scenario;
  scenario.Set("jobs", "");
  auto meter = Start(scenario);
  world_.spooler.Know(12);
  EXPECT_EQ(1, meter->AddPMJob(12, 0));
  EXPECT_EQ(0, meter->AddPMJob(12, 0));
  EXPECT_EQ(1, meter->GetJobCount());
  EXPECT_EQ(0, meter->FindJob(12));
  EXPECT_EQ(-1, meter->FindJob(13));
  EXPECT_EQ(12u, meter->GetJobIdAt(0));
  EXPECT_EQ(0u, meter->GetJobIdAt(1));
  EXPECT_EQ(1, meter->Destroy());
}

// One pass of IsJobRemaining drops every job the spooler no longer knows,
// also when two of them follow each other.
TEST_P(ProgressMeterTest, DropsStaleJobsInOnePass) {
  struct Row {
    const char* name;
    bool enableProgress;
    std::vector<uint32_t> stale;
    std::vector<uint32_t> left;
  } const rows[] = {
      {"two stale jobs in a row", false, {22, 23}, {21, 24}},
      {"the first and the last", false, {21, 24}, {22, 23}},
      {"all of them", false, {21, 22, 23, 24}, {}},
      {"EnableProgress: the spooler is not asked", true, {22, 23}, {21, 22, 23, 24}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    world_.settings.settings.enableProgress = row.enableProgress;
    sim::Scenario scenario;
    scenario.Set("jobs", "");
    auto meter = Start(scenario);
    for (uint32_t id : {21u, 22u, 23u, 24u}) {
      world_.spooler.Know(id);
      ASSERT_EQ(1, meter->AddPMJob(id, 0));
    }
    for (uint32_t id : row.stale) world_.spooler.Forget(id);
    EXPECT_EQ(!row.left.empty(), meter->IsJobRemaining());
    std::vector<uint32_t> left;
    for (int i = 0; i < meter->GetJobCount(); ++i) left.push_back(meter->GetJobIdAt(i));
    EXPECT_EQ(row.left, left);
    EXPECT_EQ(1, meter->Destroy());
  }
}

TEST_P(ProgressMeterTest, AJobTheSpoolerAnswersWithInvalidParameterIsDropped) {
  sim::Scenario scenario;
  scenario.Set("jobs", "");
  auto meter = Start(scenario);
  world_.spooler.Know(31, {200, ERROR_INVALID_PARAMETER});
  world_.spooler.Know(32, {200, ERROR_INSUFFICIENT_BUFFER});
  ASSERT_EQ(1, meter->AddPMJob(31, 0));
  ASSERT_EQ(1, meter->AddPMJob(32, 0));
  EXPECT_TRUE(meter->IsJobRemaining());
  EXPECT_EQ(1, meter->GetJobCount());
  EXPECT_EQ(32u, meter->GetJobIdAt(0));
  EXPECT_EQ(1, meter->Destroy());
}

// The window's handling of held jobs: what the interface is told, what the
// window sees, in the order the window clears reasons.
TEST_P(ProgressMeterTest, HoldsTheJobForEachWaitReason) {
  struct Row {
    const char* name;
    uint32_t word;
    uint32_t autoClear;
    bool inkSet;
    std::vector<std::string> writtenAtOnce;   // SetJobInfo id=203 values before the window acts
    std::vector<uint32_t> reasons;            // GetWaitReason, clearing each in turn
    std::vector<std::string> writtenLater;    // written while the window clears
    std::vector<std::string> neverWritten;
  } const rows[] = {
      {"auto-clear 0x2, ink set read, the window sees 0x20 first", 0x2A, 0x2, true,
       {"id=203 size=4 value=2 "}, {0x20, 0x8}, {"id=203 size=4 value=8 "}, {"value=32 "}},
      {"the read mark is cleared at once, the window sees 0x1", 0x80000001, 0, false,
       {"id=203 size=4 value=2147483648 "}, {0x1}, {"id=203 size=4 value=1 "}, {}},
      {"0x20 cleared stays with the interface, 0x1 goes back", 0x21, 0, false, {}, {0x1, 0x20},
       {"id=203 size=4 value=1 "}, {"value=32 "}},
      {"ink set unreadable: bit 0x8 written back and dropped", 0x48, 0, false, {"id=203 size=4 value=8 "},
       {0x40}, {"id=203 size=4 value=64 "}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pellark_test::ProgressSession session;
    // Long enough that the job does not end while the window looks at it
    // (bits 0x20 and 0x20000 do not hold it).
    sim::Scenario scenario = OneJob(20);
    scenario.Set("wait.1.1", std::to_string(row.word));
    if (row.inkSet) {
      scenario.Set("inkset", "0200" "0101" "0202" + std::string(56, '0'));
    } else {
      scenario.Set("fail.22", 1);
    }
    EXPECT_TRUE(transport_->Start(scenario, session));
    NoticeWindow window;
    auto meter = NewMeter(window.hwnd());
    meter->SetNotifyInfo(2, row.autoClear);
    ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
    ASSERT_TRUE(window.PumpUntil([&] { return window.Count(WM_PROGRESSIF_WAIT) >= 1; }, kLongWait));
    for (const std::string& text : row.writtenAtOnce) EXPECT_TRUE(session.Has("SetJobInfo job=1 " + text)) << text;
    if (row.inkSet) {
      EXPECT_TRUE(session.Has("GetJobInfo job=1 id=22 size=64 -> 1"));
    }
    for (uint32_t reason : row.reasons) {
      uint32_t picked = 0;
      EXPECT_EQ(1, meter->GetWaitReason(&picked));
      EXPECT_EQ(reason, picked);
      // The progress thread looks at the word once per pass, each pass
      // asking the interface whether the job is still there.
      const size_t passes = session.Count("TestJob");
      meter->ClearWaitReason(picked);
      window.PumpUntil([&] { return session.Count("TestJob") >= passes + 2; }, kLongWait);
    }
    ASSERT_TRUE(window.PumpUntil([&] { return meter->GetJobCount() == 0 || session.Has("EndProgress"); }, kLongWait));
    for (const std::string& text : row.writtenLater) EXPECT_TRUE(session.Has("SetJobInfo job=1 " + text)) << text;
    for (const std::string& text : row.neverWritten) EXPECT_FALSE(session.Has("id=203 size=4 " + text)) << text;
    uint32_t none = 5;
    EXPECT_EQ(0, meter->GetWaitReason(&none));
    EXPECT_EQ(0u, none);
    EXPECT_EQ(1, meter->Destroy());
  }
}

TEST_P(ProgressMeterTest, InkSetCountNeverReachesPastItsCodes) {
  pellark_test::TraceCapture trace;
  sim::Scenario scenario = OneJob(3);
  scenario.Set("wait.1.1", 0x8);
  scenario.Set("inkset", "FFFF" + std::string(124, 'A'));
  auto meter = Start(scenario);
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  ASSERT_TRUE(PumpUntilNotices(WM_PROGRESSIF_WAIT, 1));
  meter->ClearWaitReason(0x8);
  ASSERT_TRUE(JobFinished(*meter));
  EXPECT_TRUE(trace.Contains(L"data : iSize = 64, m_InkSetID.wICNum = 31"));
}

// Pause and resume are sent only when the job's status allows them.
TEST_P(ProgressMeterTest, PausesAndResumesAgainstTheStatusBits) {
  struct Row {
    const char* name;
    uint32_t status;
    bool pause;
    bool sent;
    uint32_t value;
  } const rows[] = {
      {"pause a running job", 0x0, true, true, 1},
      {"pause a paused job: nothing sent", 0x10, true, false, 0},
      {"pause a job that takes no commands", 0x8, true, false, 0},
      {"resume a paused job", 0x10, false, true, 2},
      {"resume a running job: nothing sent", 0x0, false, false, 0},
      {"resume a job that takes no commands", 0x18, false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pellark_test::ProgressSession session;
    sim::Scenario scenario = OneJob(1000);
    scenario.Set("jobstatus", row.status);
    EXPECT_TRUE(transport_->Start(scenario, session));
    NoticeWindow window;
    auto meter = NewMeter(window.hwnd());
    ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
    ASSERT_TRUE(window.PumpUntil([&] { return window.Count(WM_PROGRESSIF_STATUS) >= 1; }, kLongWait));
    if (row.pause) {
      meter->PauseJob(kWinJob);
    } else {
      meter->ResumeJob(kWinJob);
    }
    const size_t statusReads = session.Count("id=101 size=4");
    // The command is taken with the next status; its own status read follows.
    ASSERT_TRUE(session.WaitFor("id=101 size=4", kLongWait, statusReads + 3));
    EXPECT_EQ(row.sent, session.Has("id=201 size=4 value=" + std::to_string(row.value) + " "));
    EXPECT_EQ(row.sent ? 1u : 0u, session.Count("id=201"));
    EXPECT_EQ(1, meter->Destroy());
  }
}

TEST_P(ProgressMeterTest, CancelSendsTheReasonThenTheDeleteCommand) {
  auto meter = Start(OneJob(1000));
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  ASSERT_TRUE(PumpUntilNotices(WM_PROGRESSIF_STATUS, 1));
  meter->CancelJob(kWinJob, 5);
  ASSERT_TRUE(JobFinished(*meter));
  const std::vector<std::string> lines = world_.session.Lines();
  size_t reason = lines.size();
  size_t command = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("id=202 size=4 value=5 ") != std::string::npos) reason = i;
    if (lines[i].find("id=201 size=4 value=3 ") != std::string::npos) command = i;
  }
  ASSERT_LT(reason, lines.size());
  ASSERT_LT(command, lines.size());
  EXPECT_LT(reason, command);
}

TEST_P(ProgressMeterTest, ACommandForAnotherJobIsDropped) {
  auto meter = Start(OneJob(1000));
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  ASSERT_TRUE(PumpUntilNotices(WM_PROGRESSIF_STATUS, 1));
  meter->CancelJob(kWinJob + 1, 5);
  const size_t statusReads = world_.session.Count("id=101 size=4");
  ASSERT_TRUE(world_.session.WaitFor("id=101 size=4", kLongWait, statusReads + 3));
  EXPECT_FALSE(world_.session.Has("id=202"));
  EXPECT_FALSE(world_.session.Has("id=201"));
  EXPECT_EQ(1, meter->Destroy());
}

// The window's thread waits in Destroy while the progress thread sends it
// WM_PROGRESSIF_JOBINIT: the wait lets the sent message through, so both
// ends finish.
TEST_P(ProgressMeterTest, DestroyDuringAnOutstandingJobInit) {
  sim::Scenario scenario = OneJob(1000);
  scenario.Set("wait.1.0", NVM_WAIT_REMAINPAPER);
  auto meter = Start(scenario);
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  // Without pumping: the progress thread reads the word and sends.
  ASSERT_TRUE(world_.session.WaitFor("id=203 size=4", kLongWait));
  ::Sleep(200);
  EXPECT_EQ(0u, window_.Count(WM_PROGRESSIF_JOBINIT));
  EXPECT_EQ(1, meter->Destroy());
  EXPECT_EQ(1u, window_.Count(WM_PROGRESSIF_JOBINIT));
}

TEST_P(ProgressMeterTest, JobInitIsSentWhenTheFirstWordAsksForIt) {
  sim::Scenario scenario = OneJob(3);
  scenario.Set("wait.1.0", NVM_WAIT_REMAINPAPER);
  auto meter = Start(scenario);
  std::vector<uint32_t> reasons;
  window_.onNotice = [&](const ProgressNotice& notice) {
    uint32_t reason = 0;
    if (notice.message == WM_PROGRESSIF_WAIT && meter->GetWaitReason(&reason)) {
      reasons.push_back(reason);
      meter->ClearWaitReason(reason);
    }
  };
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  ASSERT_TRUE(JobFinished(*meter));
  EXPECT_EQ(1u, window_.Count(WM_PROGRESSIF_JOBINIT));
  EXPECT_EQ(std::vector<uint32_t>{NVM_WAIT_REMAINPAPER}, reasons);
}

// Each meter has its own stop flag: destroying one leaves the other's
// thread following its job.
TEST_P(ProgressMeterTest, DestroyingOneMeterLeavesAnotherRunning) {
  auto following = Start(OneJob(1000));
  ASSERT_EQ(1, following->AddPMJob(kWinJob, 1));
  ASSERT_TRUE(PumpUntilNotices(WM_PROGRESSIF_STATUS, 1));
  {
    CProgressMeter other(ProgressPauses{20, 2});
    other.Initialize(transport_->Printer(), L"LPT1:");
    world_.spooler.Know(99);
    ASSERT_EQ(1, other.AddPMJob(99, 1));
    window_.PumpUntil([] { return false; }, 100);
    EXPECT_EQ(1, other.Destroy());
  }
  const size_t before = window_.Count(WM_PROGRESSIF_STATUS);
  EXPECT_TRUE(PumpUntilNotices(WM_PROGRESSIF_STATUS, before + 3));
  EXPECT_EQ(1, following->GetJobCount());
  EXPECT_EQ(1, following->Destroy());
}

TEST_P(ProgressMeterTest, FollowsJobsAgainAfterDestroy) {
  sim::Scenario scenario = OneJob(3);
  auto meter = Start(scenario);
  world_.spooler.Know(40);
  ASSERT_EQ(1, meter->AddPMJob(40, 1));  // never current
  EXPECT_EQ(1, meter->Destroy());
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  EXPECT_TRUE(window_.PumpUntil([&] { return meter->FindJob(kWinJob) < 0; }, kLongWait));
  EXPECT_EQ(1, meter->Destroy());
}

// An exception raised inside the interface (the library's own, or the
// service's fault carried back by RPC) answers 0: the job ends quietly.
TEST_P(ProgressMeterTest, AnExceptionInsideTheInterfaceEndsTheJobQuietly) {
  sim::Scenario scenario = OneJob(1000);
  scenario.Set("raise.TestJob", 1);
  auto meter = Start(scenario);
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  // The interface still has the job; the meter no longer follows it.
  EXPECT_TRUE(window_.PumpUntil([&] { return meter->GetJobCount() == 0; }, kLongWait));
  EXPECT_TRUE(world_.session.Has("TestJob raises"));
  EXPECT_TRUE(world_.session.Has("EndProgress job=1"));
  EXPECT_EQ(0, meter->GetJobStatus(nullptr));
  EXPECT_EQ(1, meter->Destroy());
}

TEST_P(ProgressMeterTest, AServiceEndedMidCallAnswersZero) {
  if (GetParam() != Transport::kService) GTEST_SKIP() << "only a service can end in the middle of a call";
  const std::wstring hold = pellark_test::UniqueName(L"ProgressHold");
  common::UniqueHandle entered(::CreateEventW(nullptr, TRUE, FALSE, (hold + L"_entered").c_str()));
  sim::Scenario scenario = OneJob(1000);
  scenario.Set("hold.TestJob", pellark_test::Narrow(hold));
  auto meter = Start(scenario);
  ASSERT_EQ(1, meter->AddPMJob(kWinJob, 1));
  ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(entered.get(), kLongWait));
  transport_->Kill();
  // The call in flight fails; the thread ends the job without the service.
  EXPECT_TRUE(window_.PumpUntil([&] { return meter->GetJobCount() == 0; }, kLongWait));
  EXPECT_EQ(0, meter->GetJobStatus(nullptr));
  EXPECT_EQ(1, meter->Destroy());
}

// Over RPC a call without data carries the 15-byte placeholder, and the
// service gets the printer name without its server part.
TEST_P(ProgressMeterTest, ACallWithoutDataCarriesThePlaceholder) {
  if (GetParam() != Transport::kService) GTEST_SKIP() << "the placeholder belongs to the RPC calls";
  sim::Scenario scenario;
  scenario.Set("jobs", "5:77");
  ASSERT_TRUE(transport_->Start(scenario, world_.session));
  CNvmaClient client;
  const uint32_t loaded = client.NVMA_Load(L"kelvor10.dll", transport_->Printer(), 77, nullptr);
  ASSERT_NE(0u, loaded);
  EXPECT_EQ(CNvmaClient::kRpc, client.mode());
  const uint32_t handle = client.NVMA_Open(transport_->Printer(), L"", 1, nullptr, 0);
  EXPECT_EQ(256u, handle);
  uint32_t size = 9;
  EXPECT_EQ(1u, client.NVMA_GetJobInfo(handle, 5, 3, nullptr, 0, &size));
  EXPECT_EQ(0u, size);
  EXPECT_TRUE(world_.session.Has("Load printer=" + pellark_test::Narrow(transport_->Printer()) + " library=kelvor10.dll"));
  EXPECT_TRUE(world_.session.Has("Open printer=Progress Test Printer port= level=1 job=1095587406 size=15 -> 256"));
  EXPECT_TRUE(world_.session.Has("GetJobInfo job=5 id=3 size=15 -> 1"));
  EXPECT_EQ(1u, client.NVMA_Free(loaded));
  EXPECT_EQ(CNvmaClient::kNotLoaded, client.mode());
}

// Which library the meter asks for, and at which level: the driver's
// value, else the data file's key, else the default; a named library that
// cannot be loaded falls back to the default at level 1.
TEST_P(ProgressMeterTest, ChoosesTheLibraryAndItsLevel) {
  if (GetParam() != Transport::kLibrary) GTEST_SKIP() << "the service loads the library it is named";
  struct Row {
    const char* name;
    const wchar_t* driverLibrary;
    const wchar_t* dataFileLibrary;
    const char* opened;
  } const rows[] = {
      {"the driver's library before the data file's", L"kelvor10_noget.dll", L"no_such_meter.dll", "level=2"},
      {"the data file's library", L"", L"kelvor10_noget.dll", "level=2"},
      {"the default", L"", L"", "level=1"},
      {"a named library that is missing", L"no_such_meter.dll", L"", "level=1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pellark_test::ProgressSession session;
    world_.settings.settings.driverLibrary = row.driverLibrary;
    world_.settings.settings.dataFileLibrary = row.dataFileLibrary;
    EXPECT_TRUE(transport_->Start(OneJob(1000), session));
    CProgressMeter meter(ProgressPauses{20, 2});
    ASSERT_EQ(1, meter.Initialize(transport_->Printer(), L"LPT1:"));
    EXPECT_EQ(0, meter.Initialize(transport_->Printer(), L"LPT2:"));
    ASSERT_EQ(1, meter.AddPMJob(kWinJob, 1));
    ASSERT_TRUE(session.WaitFor("Open printer", kLongWait));
    EXPECT_TRUE(session.Has(std::string("port=LPT2: ") + row.opened + " job=11"));
    EXPECT_EQ(1, meter.Destroy());
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, ProgressMeterTest, testing::ValuesIn(pellark_test::AvailableTransports()),
                         [](const testing::TestParamInfo<Transport>& info) {
                           return pellark_test::TransportName(info.param);
                         });

}  // namespace
}  // namespace pellark
