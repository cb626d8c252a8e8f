// The status window's polling loop against the simulated printer: its
// periods, the model check, printing detected through the printing side's
// mapping, the hand-over values and the announcements.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/handover/handover_values.h"
#include "monitor/core/polling/detail_duo_status.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/core/polling/tests/long_start_delay.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/notice_collector.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using test_duo::SimulatedPrinter;
using pellark_test::Collector;
using pellark_test::Notice;

constexpr wchar_t kModel[] = L"Test Printer";

// One local channel and no network channel, so the loop's normal period applies.
sim::Scenario LocalPrinter() {
  sim::Scenario s = test_duo::Printer();
  s.channels = {{kChannelLocal5, 0x0007}};
  return s;
}

// A printer with its monitoring-target record, and the loop watching it.
class PollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer_ = pellark_test::UniqueName(L"Poll\\Printer");
    // The record's path is kept for reading the handed-over values back and for the clean-up.
    ASSERT_EQ(CreateMonitoringTargetKey(printer_, kTargetByPrinter, recordPath_), 0);
  }
  // Removes the whole record, so a hand-over value left by one test cannot steer the next.
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, recordPath_.c_str()); }

  void Init(CDetailDuoStatus& status) {
    // The printer name also serves as the map source, so the loop looks for the very name that
    // MakePrintingMapping creates.
    ASSERT_EQ(status.Initialize(printer_.c_str(), L"PORT1:", kModel, printer_.c_str()), 1);
  }
  // Runs the loop until `n` announcements have arrived (waiting at most `ms`
  // milliseconds), then stops it.
  void RunUntil(CDetailDuoStatus& status, Collector& collector, size_t n, DWORD ms) {
    ASSERT_EQ(status.StartStatusThread(nullptr, &Collector::Callback, &collector), 1);
    const bool arrived = collector.WaitFor(n, ms);
    // Stopped before the assertion on purpose. A fatal failure returns from here, and the tests
    // declare the collector after the status object, so it is destroyed first; a thread still
    // running would call into a dead collector.
    status.EndStatusThread(1);
    ASSERT_TRUE(arrived);
  }
  // Keeps the order of arrival, which the period checks rely on when they subtract neighbouring
  // times.
  std::vector<Notice> Only(Collector& c, UINT message) {
    std::vector<Notice> out;
    for (const Notice& n : c.Copy()) {
      if (n.message == message) out.push_back(n);
    }
    return out;
  }
  // A mapping as the printing side makes it while a job prints.
  HANDLE MakePrintingMapping(const wchar_t* sddl = nullptr) {
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, FALSE};
    PSECURITY_DESCRIPTOR sd = nullptr;
    // If the text cannot be converted, the mapping gets default security instead; a caller that
    // depends on the restriction has to probe for it.
    if (sddl && ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr)) {
      sa.lpSecurityDescriptor = sd;
    }
    std::wstring name = L"K_RKVS_" + printer_;
    // Mirrors the name that Initialize builds. A backslash separates namespaces in kernel object
    // names, so it cannot stay in the name itself.
    for (wchar_t& c : name) c = c == L'\\' ? L'/' : c;
    // The content and the size of 64 bytes do not matter, since IsPrinting only opens the mapping.
    // The caller owns the handle, and the name lasts only while a handle is open.
    HANDLE mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, 64, name.c_str());
    // The conversion allocated the descriptor for the caller to free, and the mapping no longer
    // needs it once created.
    if (sd) ::LocalFree(sd);
    return mapping;
  }

  std::wstring printer_;
  std::wstring recordPath_;
};

TEST(PrintingState, FromComStatus) {
  struct Row {
    DWORD value;
    int result;
  };
  // Beyond the six known values, 6 and the largest DWORD check that anything unlisted gives 0 and
  // not an error.
  const Row rows[] = {{1, 1}, {2, 0}, {0, -1}, {3, -2}, {4, -3}, {5, -4}, {6, 0}, {0xFFFFFFFF, 0}};
  for (const Row& r : rows) EXPECT_EQ(PrintingStateFromComStatus(r.value), r.result) << r.value;
}

TEST_F(PollTest, LocalPollsComeAtTheNormalPeriod) {
  SimulatedPrinter sim(LocalPrinter());
  auto base = sim.MakeBase();
  CDetailDuoStatus status(kDuoNameIsPrinter, printer_.c_str(), base.get());
  Init(status);
  // The slow period is the shorter one here: a loop that wrongly used it would leave gaps of about
  // one second, below the 1800 ms asked for.
  status.SetPollInterval(2, 1);
  Collector collector;
  const ULONGLONG start = ::GetTickCount64();
  ASSERT_NO_FATAL_FAILURE(RunUntil(status, collector, 3, 15000));
  const auto polls = Only(collector, WM_RESULT_DUOSTATUS);
  ASSERT_GE(polls.size(), 3u);
  // The first poll follows the 500 ms start delay; 100 ms of slack below it allows for the coarse
  // tick counter.
  EXPECT_GE(polls[0].at - start, 400u);
  EXPECT_LE(polls[0].at - start, 1500u);
  // Only the first three polls are compared, as more may have arrived before the loop was stopped.
  for (size_t i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(polls[i].result, 1);
    EXPECT_GE(polls[i].at - polls[i - 1].at, 1800u);
    EXPECT_LE(polls[i].at - polls[i - 1].at, 3500u);
  }
  // The reply and its channel were handed over in the record.
  CRegistryKey key(HKEY_CURRENT_USER, recordPath_.c_str(), false);
  // Equality with the scenario's bytes also shows that the zero byte added after the reply was not
  // stored.
  EXPECT_EQ(key.QueryBinary(L"Status"), LocalPrinter().status);
  EXPECT_EQ(key.QueryDword(L"Channel", 0), kChannelLocal5);
  // Ending the thread does not close the channel that the loop opened.
  status.CloseChannel();
}

TEST_F(PollTest, NetworkPollsComeAtTheSlowPeriod) {
  sim::Scenario s = test_duo::Printer();
  // The slow period needs both an open channel and the network bit in the selected mode, so the
  // scenario offers a network channel alone.
  s.channels = {{kChannelNetwork, 0x8004}};
  SimulatedPrinter sim(s);
  auto base = sim.MakeBase();
  CDetailDuoStatus status(kDuoNameIsPrinter, printer_.c_str(), base.get());
  Init(status);
  // The normal period far from the slow one: a busy machine makes polls
  // late, never early, so only the bound above needs the room.
  status.SetPollInterval(10, 1);
  Collector collector;
  ASSERT_NO_FATAL_FAILURE(RunUntil(status, collector, 3, 15000));
  const auto polls = Only(collector, WM_RESULT_DUOSTATUS);
  ASSERT_GE(polls.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_GE(polls[i].at - polls[i - 1].at, 800u);
    // Polls at the normal period would lie about ten seconds apart, twice this bound.
    EXPECT_LE(polls[i].at - polls[i - 1].at, 5000u);
  }
  status.CloseChannel();
}

// A failed check is not remembered, so it runs again at the next poll and gives the same
// announcement; a passed one lets the loop go on to the status. Waiting for two announcements
// covers both courses.
TEST_F(PollTest, ModelCheckResults) {
  struct Row {
    const char* name;
    std::string deviceId;
    UINT message;
    int32_t result;
  };
  const Row rows[] = {
      {"no model", "MFG:NAVIR;CMD:KOLT;", WM_RESULT_DUODEVICEID, -1},
      {"another model", "MFG:NAVIR;MDL:Other Printer;", WM_RESULT_DUODEVICEID, -2},
      {"the model, in other letter case", "MFG:NAVIR;MDL:TEST PRINTER;", WM_RESULT_DUOSTATUS, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    sim::Scenario s = LocalPrinter();
    s.deviceId = r.deviceId;
    SimulatedPrinter sim(s);
    auto base = sim.MakeBase();
    CDetailDuoStatus status(kDuoNameIsPrinter, printer_.c_str(), base.get());
    Init(status);
    status.SetPollInterval(1, 1);
    Collector collector;
    ASSERT_NO_FATAL_FAILURE(RunUntil(status, collector, 2, 10000));
    // Every announcement has to match, so a printer with the wrong model must not yield a status
    // result as well.
    for (const Notice& n : collector.Copy()) {
      EXPECT_EQ(n.message, r.message);
      EXPECT_EQ(n.result, r.result);
    }
    status.CloseChannel();
  }
}

TEST_F(PollTest, TheSpecialStateAndNoChannel) {
  {
    sim::Scenario s = LocalPrinter();
    // The size query already gets this answer, so no second call is made and GetPrinterStatus
    // turns -17 into -2.
    s.Set("result.DUOGetStatus", "-17");
    SimulatedPrinter sim(s);
    auto base = sim.MakeBase();
    CDetailDuoStatus status(kDuoNameIsPrinter, printer_.c_str(), base.get());
    Init(status);
    Collector collector;
    ASSERT_NO_FATAL_FAILURE(RunUntil(status, collector, 1, 10000));
    EXPECT_EQ(collector.Copy()[0].message, WM_RESULT_DUOSTATUS);
    EXPECT_EQ(collector.Copy()[0].result, -2);
    status.CloseChannel();
  }
  {
    sim::Scenario s = LocalPrinter();
    // The printer's only channel is one the loop is expected not to select. OpenStatusChannel then
    // answers -1, which replaces the 1 from the passed model check in the announcement.
    s.channels = {{kChannelLocal3, 0x0003}};
    SimulatedPrinter sim(s);
    auto base = sim.MakeBase();
    CDetailDuoStatus status(kDuoNameIsPrinter, printer_.c_str(), base.get());
    Init(status);
    status.SetPollInterval(1, 1);
    Collector collector;
    // Two announcements show that the loop tries to open a channel again instead of giving up
    // after the first failure.
    ASSERT_NO_FATAL_FAILURE(RunUntil(status, collector, 2, 10000));
    for (const Notice& n : collector.Copy()) {
      EXPECT_EQ(n.message, WM_RESULT_DUOSTCHANNEL);
      EXPECT_EQ(n.result, -1);
    }
  }
}

TEST_F(PollTest, WhilePrintingTheHandOverStateDecides) {
  struct Row {
    DWORD comStatus;
    UINT message;
    int32_t result;
  };
  // These are the values with a negative result. Poll announces them as device ID errors and does
  // not get as far as opening a channel.
  const Row rows[] = {
      {3, WM_RESULT_DUODEVICEID, -2},
      {4, WM_RESULT_DUODEVICEID, -3},
      {5, WM_RESULT_DUODEVICEID, -4},
      {0, WM_RESULT_DUODEVICEID, -1},
  };
  // One mapping serves all rows: the open handle keeps the name alive, so each loop finds a job
  // printing.
  HANDLE mapping = MakePrintingMapping();
  ASSERT_NE(mapping, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.comStatus);
    SetComStatus(printer_, L"", r.comStatus);
    SimulatedPrinter sim(LocalPrinter());
    auto base = sim.MakeBase();
    CDetailDuoStatus status(kDuoNameIsPrinter, printer_.c_str(), base.get());
    Init(status);
    EXPECT_EQ(status.IsPrinting(), 1);
    // This call only reads the value, so the loop started below still finds it unchanged.
    EXPECT_EQ(status.CheckPrintingState(), r.result);
    // Every second while printing, whatever the intervals say: at a minute's
    // interval three announcements come within the wait only so.
    status.SetPollInterval(60, 60);
    Collector collector;
    ASSERT_NO_FATAL_FAILURE(RunUntil(status, collector, 3, 30000));
    const auto notices = collector.Copy();
    for (const Notice& n : notices) {
      EXPECT_EQ(n.message, r.message);
      EXPECT_EQ(n.result, r.result);
    }
    EXPECT_EQ(sim.Log().Count("call DUOGetStatus"), 0) << "the printer is left to the printing side";
    // Poll rewrites the value only when it is 1; an error state stays for the printing side to
    // change.
    EXPECT_EQ(GetComStatus(printer_, L""), r.comStatus);
  }
  ::CloseHandle(mapping);
}

TEST_F(PollTest, WhilePrintingANewReplyIsTakenOnce) {
  const uint8_t reply[] = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '\r', '\n', 'S', 'T', ':', '0', '3', ';'};
  // The reply has to be in the registry beforehand: while printing, GetPrinterStatus looks only
  // there and would answer -1 without it.
  ASSERT_EQ(SetStatusToRegistry(printer_, L"", reply, sizeof(reply), kChannelLocal5), 0);
  SetComStatus(printer_, L"", kComStatusNewReply);
  HANDLE mapping = MakePrintingMapping();
  ASSERT_NE(mapping, nullptr);
  SimulatedPrinter sim(LocalPrinter());
  auto base = sim.MakeBase();
  CDetailDuoStatus status(kDuoNameIsPrinter, printer_.c_str(), base.get());
  Init(status);
  Collector collector;
  ASSERT_EQ(status.StartStatusThread(nullptr, &Collector::Callback, &collector), 1);
  ASSERT_TRUE(collector.WaitFor(1, 10000));
  ::Sleep(2500);  // two more polls, with the reply taken
  status.EndStatusThread(1);
  const auto notices = collector.Copy();
  // The first poll finds 1, sets it to 2 and announces; the later ones find 2, which maps to 0,
  // and stay silent. The channel must be open for that silence, because a failed opening is
  // announced even with a result of 0.
  ASSERT_EQ(notices.size(), 1u) << "with ComStatus 2 and an open channel nothing is announced";
  EXPECT_EQ(notices[0].message, WM_RESULT_DUOSTATUS);
  EXPECT_EQ(notices[0].result, 1);
  EXPECT_EQ(GetComStatus(printer_, L""), kComStatusTaken);
  // The announced result came from the stored reply, although the loop had opened a channel to the
  // printer.
  EXPECT_EQ(sim.Log().Count("call DUOGetStatus"), 0);
  ::CloseHandle(mapping);
  status.CloseChannel();
}

TEST_F(PollTest, AMappingOfAnotherAccountCountsAsPrinting) {
  // Nobody may read it: as a mapping made under another account looks.
  HANDLE mapping = MakePrintingMapping(L"D:(D;;GA;;;WD)");
  ASSERT_NE(mapping, nullptr);
  // No simulated printer is needed, as IsPrinting touches nothing but the mapping.
  CDetailDuoStatus status(kDuoNameIsPrinter, printer_.c_str());
  Init(status);
  // Makes the same call as IsPrinting. If it succeeds, the access list has no effect here and the
  // case cannot be shown.
  HANDLE probe = ::OpenFileMappingW(FILE_MAP_READ, FALSE, status.MonitorMapName().c_str());
  if (probe) {
    ::CloseHandle(probe);
    ::CloseHandle(mapping);
    GTEST_SKIP() << "this system does not enforce the mapping's access list";
  }
  // Checked directly after the probe, before another system call can replace the error code.
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(status.IsPrinting(), 1);
  ::CloseHandle(mapping);
  // Closing the last handle removes the name, so opening fails with an error other than access
  // denied and the answer turns to 0.
  EXPECT_EQ(status.IsPrinting(), 0);
}

TEST_F(PollTest, InitializeAndIntervals) {
  CDetailDuoStatus status(kDuoNameIsPrinter, printer_.c_str());
  EXPECT_EQ(status.NormalInterval(), 5);
  EXPECT_EQ(status.SlowInterval(), 30);
  // The zero leaves the normal period at 5, while 7 replaces the slow one.
  status.SetPollInterval(0, 7);
  EXPECT_EQ(status.NormalInterval(), 5);
  EXPECT_EQ(status.SlowInterval(), 7);
  ASSERT_EQ(status.Initialize(L"A\\B", nullptr, kModel, L"\\\\server\\share"), 1);
  // Each backslash becomes one slash, so the two leading ones of the share name remain two.
  EXPECT_EQ(status.MonitorMapName(), L"K_RKVS_//server/share");
  EXPECT_EQ(status.IsPrinting(), 0);
  // With no mapping the answer is 0 before the hand-over value is read; a missing value therefore
  // cannot show up as an error.
  EXPECT_EQ(status.CheckPrintingState(), 0);
}

TEST_F(PollTest, AStartStopStressRunLosesNoThread) {
  SimulatedPrinter sim(LocalPrinter());
  auto base = sim.MakeBase();
  // The lengthened delay keeps the thread in its first Pause, so each end meets it there and no
  // poll gets in between.
  LongStartDelay<CDetailDuoStatus> status(kDuoNameIsPrinter, printer_.c_str(), base.get());
  Init(status);
  Collector collector;
  constexpr int kStarts = 50;
  // A sixth of the delay leaves room for a slow machine, yet an end that sat the delay out would
  // clearly exceed it.
  constexpr ULONGLONG kPromptEndMs = LongStartDelay<CDetailDuoStatus>::kDelayMs / 6;
  for (int i = 0; i < kStarts; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(status.StartStatusThread(nullptr, &Collector::Callback, &collector), 1);
    HANDLE thread = nullptr;
    status.GetThreadHandle(&thread);
    // A timeout from a zero wait means that the thread has not finished.
    EXPECT_EQ(::WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "alive after the start";
    // The refusal comes before anything is stored, so the names set by Init survive all fifty
    // rounds.
    EXPECT_EQ(status.Initialize(L"x", nullptr, nullptr, nullptr), 0) << "not while running";
    HANDLE copy = nullptr;
    // EndStatusThread(1) closes the object's own handle, so a duplicate is needed to look at the
    // thread afterwards. SYNCHRONIZE is the only right a wait requires.
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), thread, ::GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0));
    const ULONGLONG before = ::GetTickCount64();
    status.EndStatusThread(1);
    const ULONGLONG endingMs = ::GetTickCount64() - before;
    // A thread handle is signalled once its thread has ended, so a zero wait proves that the end
    // really waited for it.
    EXPECT_EQ(::WaitForSingleObject(copy, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    ::CloseHandle(copy);
    // Each end comes in the start delay and cuts it short.
    ASSERT_LT(endingMs, kPromptEndMs) << "the start delay ends at once";
  }
  status.CloseChannel();
}

}  // namespace
}  // namespace pellark
