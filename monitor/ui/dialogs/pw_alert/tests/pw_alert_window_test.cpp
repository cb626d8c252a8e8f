// The job-time alert under wine: the real progress meter over the stand-in
// progress library holds a job on the alert's wait reason, and the alert's
// own polling object reads the simulated printer, whose go-ahead bit the
// tests set and clear. Also the alert as the user sees it (golden image).
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/progress/tests/progress_world.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/pw_alert/pw_alert_dialog.h"
#include "monitor/ui/dialogs/pw_alert/pw_alert_model.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/status_reply_builders.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/window_capture.h"

namespace pellark {
namespace {

constexpr uint32_t kWinJob = 41;
constexpr DWORD kLongWait = 20000;
constexpr wchar_t kModel[] = L"Test Printer";

// A printer whose status reply carries the go-ahead byte `value28`; with
// `withField` false the reply has no field of type 0x28 at all.
sim::Scenario AlertPrinter(uint8_t value28, bool withField = true) {
  sim::Scenario s = test_duo::Printer();
  s.channels = {{kChannelLocal5, 0x0007}};
  std::vector<test_replies::Field> fields = {{0x01, {0x04}}};
  if (withField) fields.push_back({0x28, {value28, 0, 0, 0}});
  s.status = test_replies::BinaryReply(fields);
  return s;
}

// The alert with a step run after each status it handled (the count of
// statuses so far), while its window is still up.
class ScriptedAlert : public CPwAlertDlg {
 public:
  explicit ScriptedAlert(CDuoApiBase* duo) : CPwAlertDlg(duo) {}
  std::function<void(ScriptedAlert&, int)> step;
  int statuses = 0;
  bool everShown = false;
  bool opened = false;

  BOOL OnInitDialog() override {
    const BOOL result = CPwAlertDlg::OnInitDialog();
    opened = result != FALSE;
    return result;
  }
  BOOL OnResultDUOStatus(WPARAM wParam, LPARAM lParam) override {
    const BOOL result = CPwAlertDlg::OnResultDUOStatus(wParam, lParam);
    ++statuses;
    everShown = everShown || Shown();
    if (!HasEnded() && step) step(*this, statuses);
    return result;
  }
  std::wstring Text() const {
    wchar_t buffer[512] = {};
    ::GetDlgItemTextW(hWnd, IDC_PW_ALERT_TEXT, buffer, 512);
    return buffer;
  }
};

class JobAlert : public testing::Test {
 protected:
  void SetUp() override {
    library_.reset(::LoadLibraryW((fixtures::ProgramFolder() + L"house_res_enu.dll").c_str()));
    GetMonitorContext().SetResourceModule(library_.get());
    GetMonitorContext().SetTimerDef(1);
    printer_ = pellark_test::UniqueName(L"Alert\\Printer");
    port_ = pellark_test::UniqueName(L"ALERTPORT");
    ASSERT_EQ(CreateMonitoringTargetKey(printer_, kTargetByPrinter, printerRecord_), 0);
    ASSERT_EQ(CreateMonitoringTargetKey(port_, kTargetByPort, portRecord_), 0);
    ASSERT_TRUE(pellark_test::StartHeldJob(meter_, world_.session, world_.spooler, notices_, L"Job Alert Printer", kWinJob,
                                           "Banner", kWaitReasonJobAlert));
  }
  void TearDown() override {
    meter_.Destroy();
    GetMonitorContext().SetResourceModule(nullptr);
    GetMonitorContext().SetTimerDef(0);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, printerRecord_.c_str());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, portRecord_.c_str());
  }
  INT_PTR Run(ScriptedAlert& alert, const wchar_t* printer) {
    return alert.DoModal(printer, port_.c_str(), kModel, &meter_, kWinJob);
  }

  common::UniqueModule library_;
  std::wstring printer_, port_, printerRecord_, portRecord_;
  pellark_test::JobWorld world_;
  pellark_test::NoticeWindow notices_;
  CProgressMeter meter_{ProgressPauses{20, 2}};
};

TEST(JobAlertArguments, IncompleteArgumentsEndWithOneWithoutAWindow) {
  CProgressMeter meter;
  struct Row {
    const char* name;
    const wchar_t* printer;
    const wchar_t* port;
    CProgressMeter* meter;
    uint32_t job;
  } const rows[] = {
      {"no meter", L"Printer", L"LPT1:", nullptr, kWinJob},
      {"job id 0", L"Printer", L"LPT1:", &meter, 0},
      {"neither printer nor port", nullptr, nullptr, &meter, kWinJob},
      {"both names empty", L"", L"", &meter, kWinJob},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CPwAlertDlg alert;
    EXPECT_EQ(IDOK, alert.DoModal(row.printer, row.port, kModel, row.meter, row.job));
    EXPECT_EQ(nullptr, alert.hWnd);
    EXPECT_EQ(nullptr, alert.Polling());
  }
}

// Whatever lets the job go on ends the alert with 1 before it was ever seen.
TEST_F(JobAlert, GoAheadEndsWithOneUnseen) {
  struct Row {
    const char* name;
    sim::Scenario printer;
  } rows[] = {
      {"the go-ahead bit set", AlertPrinter(0x08)},
      {"the go-ahead bit among others", AlertPrinter(0xFF)},
      {"a reply without the go-ahead field (the byte stays 8)", AlertPrinter(0, false)},
      {"another model: the device check fails", [] {
         sim::Scenario s = AlertPrinter(0);
         s.deviceId = "MFG:NAVIR;MDL:Other Printer;";
         return s;
       }()},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    test_duo::SimulatedPrinter sim(row.printer);
    auto base = sim.MakeBase();
    ScriptedAlert alert(base.get());
    EXPECT_EQ(IDOK, Run(alert, printer_.c_str()));
    EXPECT_TRUE(alert.opened);
    EXPECT_FALSE(alert.everShown);
    EXPECT_EQ(nullptr, alert.Polling());
  }
  EXPECT_EQ(0u, world_.session.Count("value=8388608")) << "no job was cancelled";
}

// A clear bit shows the alert once: later statuses with the bit still clear
// neither show it again nor set its text anew. Stop cancels the job with
// its delete reason and ends with 2 at once.
TEST_F(JobAlert, ClearBitShowsTheAlertOnceAndStopCancelsTheJob) {
  test_duo::SimulatedPrinter sim(AlertPrinter(0x00));
  auto base = sim.MakeBase();
  ScriptedAlert alert(base.get());
  std::wstring shownText;
  bool keptOwnText = false;
  bool stillVisible = false;
  alert.step = [&](ScriptedAlert& self, int count) {
    if (count == 1) {
      shownText = self.Text();
      ::UpdateWindow(self.hWnd);
      EXPECT_FALSE(window::SaveCapture(window::CaptureClient(self.hWnd), "pw_alert_shown").empty());
      ::SetDlgItemTextW(self.hWnd, IDC_PW_ALERT_TEXT, L"left as it was");
      return;
    }
    keptOwnText = self.Text() == L"left as it was";
    stillVisible = ::IsWindowVisible(self.hWnd) != FALSE;
    ::SendMessageW(self.hWnd, WM_COMMAND, IDC_PW_ALERT_STOP, 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(self.hWnd, IDC_PW_ALERT_STOP)));
  };
  EXPECT_EQ(IDCANCEL, Run(alert, printer_.c_str()));
  EXPECT_EQ(alert.statuses, 2);
  EXPECT_EQ(shownText.rfind(L"The printer is not ready to print this job.", 0), 0u);
  EXPECT_TRUE(keptOwnText);
  EXPECT_TRUE(stillVisible);
  EXPECT_TRUE(world_.session.WaitFor("value=8388608", kLongWait)) << "the delete reason reaches the job";
  uintptr_t notice = 0;
  meter_.GetNotifyInfo(1, &notice);
  EXPECT_EQ(reinterpret_cast<HWND>(notice), notices_.hwnd());
}

// The go-ahead that comes while the alert is shown ends it with 1.
TEST_F(JobAlert, GoAheadEndsAShownAlert) {
  test_duo::SimulatedPrinter sim(AlertPrinter(0x00));
  auto base = sim.MakeBase();
  ScriptedAlert alert(base.get());
  alert.step = [&](ScriptedAlert& self, int count) {
    if (count == 1) {
      EXPECT_TRUE(self.Shown());
      sim.Change(AlertPrinter(0x08));
    }
  };
  EXPECT_EQ(IDOK, Run(alert, printer_.c_str()));
  EXPECT_TRUE(alert.everShown);
  EXPECT_GE(alert.statuses, 2);
  EXPECT_EQ(0u, world_.session.Count("value=8388608"));
}

// With only a port, the printer is polled and its record found by the port.
TEST_F(JobAlert, PortOnlyFindsTheRecordByThePort) {
  test_duo::SimulatedPrinter sim(AlertPrinter(0x00));
  auto base = sim.MakeBase();
  ScriptedAlert alert(base.get());
  alert.step = [](ScriptedAlert& self, int) { ::PostMessageW(self.hWnd, WM_COMMAND, IDC_PW_ALERT_STOP, 0); };
  EXPECT_EQ(IDCANCEL, Run(alert, L""));
  EXPECT_TRUE(alert.everShown);
  CRegistryKey record(HKEY_CURRENT_USER, portRecord_.c_str(), false, KEY_READ);
  EXPECT_FALSE(record.QueryBinary(L"Status").empty()) << "the status was handed over in the port's record";
}

// The driver key's periods, each replaced by its default when it is not a
// period; without the key the library's period and 30 seconds.
TEST_F(JobAlert, PollPeriodsFromTheDriverKey) {
  const std::wstring driver = pellark_test::UniqueName(L"Alert Driver");
  const std::wstring keyPath = DriverKeyPath(driver);
  struct Row {
    const char* name;
    const wchar_t* local;    // null: no driver key
    const wchar_t* network;
    int32_t wantLocal, wantNetwork;
  } const rows[] = {
      {"no driver key", nullptr, nullptr, 1, 30},
      {"both periods", L"2", L"7", 2, 7},
      {"a period of 0 and a word", L"0", L"soon", 1, 30},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CBaseInfo info;
    info.DriverName = driver;
    GetMonitorContext().ReplaceBaseInfo(info);
    if (row.local) {
      CRegistryKey key(HKEY_LOCAL_MACHINE, keyPath.c_str(), true);
      ASSERT_TRUE(key.IsOpen());
      key.SetString(driver_value::kLocalTimer, row.local);
      key.SetString(driver_value::kNetworkTimer, row.network);
    }
    test_duo::SimulatedPrinter sim(AlertPrinter(0x00));
    auto base = sim.MakeBase();
    ScriptedAlert alert(base.get());
    int32_t local = -1, network = -1;
    // The go-ahead ends each row and leaves the job waiting for the next.
    alert.step = [&](ScriptedAlert& self, int) {
      local = self.Polling()->NormalInterval();
      network = self.Polling()->SlowInterval();
      sim.Change(AlertPrinter(0x08));
    };
    EXPECT_EQ(IDOK, Run(alert, printer_.c_str()));
    EXPECT_EQ(local, row.wantLocal);
    EXPECT_EQ(network, row.wantNetwork);
    CRegistryKey root(HKEY_LOCAL_MACHINE, L"Software\\NAVIR\\RKV3\\Driver", false, KEY_ALL_ACCESS);
    root.RecurseDeleteKey(driver.c_str());
  }
  GetMonitorContext().ReplaceBaseInfo(CBaseInfo());
}

}  // namespace
}  // namespace pellark
