#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/printer_presence.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/tray/entry/command_file.h"
#include "monitor/tray/frame/tests/test_frame.h"
#include "testing/harness/chromel/stand_in_support.h"
#include "testing/harness/pellark/test_support.h"

namespace quillon {
namespace {

// What comes at all comes well within this on a busy machine too.
constexpr DWORD kLongWaitMs = 20000;

using chromel::testing_support::CallLog;
using chromel::testing_support::ScopedEnv;
using quillon_test::BinFolder;
using quillon_test::MenuTestPrinter;
using quillon_test::PumpUntil;

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// What the agent removes when its printer is gone: the Run value with its
// command file, and the printer's monitoring-target record.
class StartupTraces {
 public:
  explicit StartupTraces(const std::wstring& printer)
      : printer_(printer), file_(pellark::TemporaryFolder() + pellark_test::UniqueName(L"K_Scheck") + L".tmp") {
    common::UniqueFile(::CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, true);
    run.SetString(printer.c_str(), (L"agent.exe /FU \"" + file_ + L"\" /EF \"HKCU\"").c_str());
    pellark::CreateMonitoringTargetKey(printer, pellark::kTargetByPrinter, record_);
  }
  ~StartupTraces() {
    pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS);
    run.DeleteValue(printer_.c_str());
    ::DeleteFileW(file_.c_str());
    if (RecordKept()) {
      const size_t slash = record_.rfind(L'\\');
      pellark::DeleteTargetTree(record_.substr(0, slash), record_.substr(slash + 1));
    }
  }
  bool RunValueKept() const {
    pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_READ);
    return ::RegQueryValueExW(run.Handle(), printer_.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }
  bool FileKept() const { return Exists(file_); }
  bool RecordKept() const { return pellark::CRegistryKey(HKEY_CURRENT_USER, record_.c_str(), false, KEY_READ).IsOpen(); }
  bool AllKept() const { return RunValueKept() && FileKept() && RecordKept(); }
  bool NoneKept() const { return !RunValueKept() && !FileKept() && !RecordKept(); }

 private:
  std::wstring printer_;
  std::wstring file_;
  std::wstring record_;
};

class UnknownPresence : public pellark::PrinterPresenceSource {
 public:
  pellark::PrinterPresence Query(const std::wstring&) override { return pellark::PrinterPresence::kUnknown; }
};

// The spooler's answer, each ask counted. The frame's checks run on the
// test's thread, between its pumped messages.
class CountedPresence : public pellark::PrinterPresenceSource {
 public:
  pellark::PrinterPresence Query(const std::wstring& printer) override {
    ++asked;
    return pellark::PrinterPresenceSeam().Platform().Query(printer);
  }
  int asked = 0;
};

const quillon_test::Values OrderingLibrary() {
  return {{L"SMRT_DURVAN", BinFolder() + L"standin_ordering.dll"}};
}

TEST(TrayPrinterCheck, DeletedPrinterIsCleanedAtTheNextCheckAndTheAgentEnds) {
  MenuTestPrinter printer(OrderingLibrary(), {}, L"TrayIconEndTime=200\r\n");
  ASSERT_TRUE(printer.Ready());
  StartupTraces traces(printer.Printer());
  CallLog log;
  auto frame = quillon_test::MakeFrame(printer);
  ASSERT_EQ(frame->LoadTrayMenu(), 1);
  EXPECT_EQ(frame->TrayIconEndTime, 200u);
  // Checks while the printer is there change nothing.
  PumpUntil([] { return false; }, 700);
  EXPECT_TRUE(::IsWindow(frame->Window()));
  EXPECT_TRUE(traces.AllKept());

  ASSERT_TRUE(printer.DeletePrinterNow());
  bool quit = false;
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(frame->Window()); }, kLongWaitMs, &quit));
  EXPECT_TRUE(quit);
  EXPECT_TRUE(traces.NoneKept());
  const std::vector<std::string> closes = {"FY07DurvanCloseExW printer=" + pellark_test::Narrow(printer.Printer())};
  EXPECT_EQ(log.Lines("FY07"), closes);
}

TEST(TrayPrinterCheck, PrinterThatCannotBeAskedAboutKeepsEverything) {
  UnknownPresence unknown;
  common::SeamSlot<pellark::PrinterPresenceSource>::Override useUnknown(pellark::PrinterPresenceSeam(), unknown);
  MenuTestPrinter printer(OrderingLibrary(), {}, L"TrayIconEndTime=200\r\n");
  ASSERT_TRUE(printer.Ready());
  StartupTraces traces(printer.Printer());
  CallLog log;
  auto frame = quillon_test::MakeFrame(printer);
  ASSERT_EQ(frame->LoadTrayMenu(), 1);
  ASSERT_TRUE(printer.DeletePrinterNow());
  // Long enough for both checks to run: the printer check every 200 ms and
  // the monitoring check after 3 s.
  PumpUntil([] { return false; }, 3600);
  EXPECT_TRUE(::IsWindow(frame->Window()));
  frame->DestroyWindow();
  EXPECT_TRUE(traces.AllKept());
  EXPECT_TRUE(log.Lines("FY07").empty());
}

TEST(TrayPrinterCheck, MonitoringSwitchedOffEndsTheAgentWithinAPeriod) {
  struct Row {
    const char* what;
    int checksBefore;  // monitoring checks that find it on
  } rows[] = {
      {"switched off before the first check", 0},
      {"switched off after the first check", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CountedPresence presence;
    common::SeamSlot<pellark::PrinterPresenceSource>::Override usePresence(pellark::PrinterPresenceSeam(), presence);
    MenuTestPrinter printer(OrderingLibrary(), {});
    ASSERT_TRUE(printer.Ready());
    StartupTraces traces(printer.Printer());
    auto frame = quillon_test::MakeFrame(printer);
    ASSERT_EQ(frame->LoadTrayMenu(), 1);
    // Without a printer check in the profile only the monitoring check asks.
    ASSERT_TRUE(PumpUntil([&] { return presence.asked >= row.checksBefore; }, 4 * kMonitoringCheckPeriodMs));
    ASSERT_TRUE(::IsWindow(frame->Window()));
    ASSERT_TRUE(printer.SetRkvSetting(1));
    // A period, with a busy machine's room: an agent that keeps the wrong
    // timer never ends.
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(frame->Window()); }, kMonitoringCheckPeriodMs + 20000));
    // The printer is there: its start-up entry and record stay.
    EXPECT_TRUE(traces.AllKept());
  }
}

// The printer check runs at the profile's period, its first time and every
// time after (the monitoring check adds one ask every 3 s).
TEST(TrayPrinterCheck, PrinterCheckKeepsTheProfilesPeriod) {
  CountedPresence presence;
  common::SeamSlot<pellark::PrinterPresenceSource>::Override usePresence(pellark::PrinterPresenceSeam(), presence);
  MenuTestPrinter printer(OrderingLibrary(), {}, L"TrayIconEndTime=20\r\n");
  ASSERT_TRUE(printer.Ready());
  auto frame = quillon_test::MakeFrame(printer);
  ASSERT_EQ(frame->LoadTrayMenu(), 1);
  // 60 checks take about 1.2 s; at one check per 3 s they would take 90 s.
  EXPECT_TRUE(PumpUntil([&] { return presence.asked >= 60; }, 20000)) << presence.asked << " checks";
  EXPECT_TRUE(::IsWindow(frame->Window()));
  frame->DestroyWindow();
}

TEST(TrayPrinterCheck, HeldUtilityKeepsTheAgentStillUntilItReturns) {
  const std::wstring hold = pellark_test::UniqueName(L"utility_hold");
  common::UniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, hold.c_str()));
  ASSERT_TRUE(event);
  ScopedEnv holdEnv("STANDIN_UTILITY_HOLD", pellark_test::Narrow(hold));
  MenuTestPrinter printer(OrderingLibrary(), {{L"921", BinFolder() + L"standin_utility.dll /U2"}},
                          L"UTILITY=standin_utility.dll\r\nTrayIconEndTime=200\r\n");
  ASSERT_TRUE(printer.Ready());
  StartupTraces traces(printer.Printer());
  CallLog log;
  auto frame = quillon_test::MakeFrame(printer);
  ASSERT_EQ(frame->LoadTrayMenu(), 1);
  const HWND window = frame->Window();

  ::SendMessageW(window, WM_COMMAND, 921, 0);
  ASSERT_TRUE(PumpUntil([&] { return !log.Lines("UtCleanHeadW").empty(); }, kLongWaitMs));
  // A second cleaning while the first runs is ignored.
  ::SendMessageW(window, WM_COMMAND, 921, 0);
  // The printer goes meanwhile: the checks keep still.
  ASSERT_TRUE(printer.DeletePrinterNow());
  PumpUntil([] { return false; }, 800);
  EXPECT_TRUE(traces.AllKept());
  // A close waits for the utility; the window goes on answering.
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  PumpUntil([] { return false; }, 500);
  EXPECT_TRUE(::IsWindow(window));
  DWORD_PTR answer = 0;
  EXPECT_NE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer), 0);

  ::SetEvent(event.get());
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(window); }, kLongWaitMs));
  const std::vector<std::string> calls = {
      "UtCleanHeadW printer=" + pellark_test::Narrow(printer.Printer()) + " t1= t2= t3= enter", "UtCleanHeadW exit"};
  EXPECT_EQ(log.Lines("UtCleanHeadW"), calls);
  EXPECT_TRUE(traces.NoneKept());
  EXPECT_EQ(log.Lines("FY07").size(), 1u);
}

}  // namespace
}  // namespace quillon
