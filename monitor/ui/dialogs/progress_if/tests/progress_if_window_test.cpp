// The progress-interface dialog base under wine: the real progress meter
// over the stand-in progress library holds a job on a wait reason while a
// small subclass of the base is open; notices are posted to the dialog as
// the meter would post them. Channel mode 1 reads the simulated printer.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/progress/tests/progress_world.h"
#include "monitor/ui/dialogs/progress_if/progress_if_dialog.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/wait_notice_window.h"

namespace pellark {
namespace {

constexpr uint32_t kWinJob = 23;
constexpr DWORD kLongWait = 20000;
constexpr INT_PTR kStatusRead = 5;  // the test dialog's result after a status reply
// The test program's own dialog (progress_if_test_dialog.rc); its id is unique among
// the dialogs of the test programs linked with it.
constexpr UINT kTestTemplate = 1410;

using NotifyWindow = pellark_test::WaitNoticeWindow;

// The base with a status handler, a step run once the dialog is open, and
// (for channel mode 1) a status channel on the simulated printer.
class TestProgressDlg : public CProgressIFDlg {
 public:
  TestProgressDlg(HWND notify, uint32_t mode, CDuoApiBase* duo = nullptr)
      : CProgressIFDlg(kTestTemplate, notify, mode), duo_(duo) {
    hInstance = ::GetModuleHandleW(nullptr);
  }

  std::function<void(TestProgressDlg&)> onOpen;
  bool opened = false;
  std::vector<int32_t> statusResults;
  HWND noticeWhileOpen = nullptr;
  HWND openWindow = nullptr;

  BOOL OnInitDialog() override {
    const BOOL result = CProgressIFDlg::OnInitDialog();
    opened = result != FALSE;
    if (opened) {
      uintptr_t notice = 0;
      meter_->GetNotifyInfo(1, &notice);
      noticeWhileOpen = reinterpret_cast<HWND>(notice);
      openWindow = hWnd;
      if (onOpen) onOpen(*this);
    }
    return result;
  }
  BOOL OnResultDUOStatus(WPARAM wParam, LPARAM) override {
    statusResults.push_back(static_cast<int32_t>(static_cast<intptr_t>(wParam)));
    EndJobDialog(kStatusRead);
    return FALSE;
  }
  void Post(UINT message, WPARAM wParam, LPARAM lParam) const { ::PostMessageW(hWnd, message, wParam, lParam); }

 protected:
  std::unique_ptr<CDuoStatChannel> CreateStatusChannel(int32_t type, const wchar_t* name) override {
    return std::make_unique<CDuoStatChannel>(type, name, duo_);
  }

 private:
  CDuoApiBase* duo_;
};

HWND NoticeOf(CProgressMeter& meter) {
  uintptr_t notice = 0;
  meter.GetNotifyInfo(1, &notice);
  return reinterpret_cast<HWND>(notice);
}

// A meter that holds one job on a wait reason: the progress thread posts
// its wait notice once, then only looks at the interface until the reason
// is cleared.
class HeldJob : public testing::Test {
 protected:
  void SetUp() override {
    world_.spooler.Know(kWinJob);
    sim::Scenario scenario;
    scenario.Set("jobs", "1:" + std::to_string(kWinJob)).Set("steps", 100000).Set("doc.1", "Poster A0");
    scenario.Set("wait.1.1", NVM_WAIT_REMAINPAPER);
    world_.session.Use(scenario);
    ASSERT_EQ(1, meter_.Initialize(L"Progress Dialog Printer", L"LPT1:"));
    meter_.SetNotifyInfo(1, reinterpret_cast<uintptr_t>(notify_.hwnd()));
    ASSERT_EQ(1, meter_.AddPMJob(kWinJob, 1));
    ASSERT_TRUE(notify_.PumpUntil([&] { return !notify_.waits.empty(); }, kLongWait));
    uint32_t reason = 0;
    ASSERT_EQ(1, meter_.GetWaitReason(&reason));
    ASSERT_EQ(NVM_WAIT_REMAINPAPER, reason);
    notify_.waits.clear();
  }
  void TearDown() override { meter_.Destroy(); }

  pellark_test::JobWorld world_;
  NotifyWindow notify_;
  CProgressMeter meter_{ProgressPauses{20, 2}};
};

TEST(ProgressIFDialog, IncompleteArgumentsReturnOneWithoutAWindow) {
  NotifyWindow notify;
  CProgressMeter meter;
  struct Row {
    const char* name;
    CProgressMeter* meter;
    const wchar_t* printer;
    uint32_t job;
  } const rows[] = {
      {"job id 0", &meter, L"Printer", 0},
      {"no meter", nullptr, L"Printer", kWinJob},
      {"no name", &meter, nullptr, kWinJob},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    meter.SetNotifyInfo(1, reinterpret_cast<uintptr_t>(notify.hwnd()));
    TestProgressDlg dialog(notify.hwnd(), 0);
    EXPECT_EQ(1, dialog.DoModal(NVM_WAIT_REMAINPAPER, row.meter, kDuoNameIsPrinter, row.printer, row.job));
    EXPECT_FALSE(dialog.opened);
    EXPECT_EQ(nullptr, dialog.hWnd);
    EXPECT_EQ(notify.hwnd(), NoticeOf(meter));
  }
}

// No wait reason pending: the dialog ends at once with 1 and the meter's
// notice window is the one it had, a null one included (the dialog's own
// handle is dead by then).
TEST(ProgressIFDialog, WithoutAWaitReasonItEndsAtOnceAndGivesTheNoticeBack) {
  NotifyWindow notify;
  for (HWND before : {notify.hwnd(), static_cast<HWND>(nullptr)}) {
    SCOPED_TRACE(before ? "a notice window" : "no notice window");
    CProgressMeter meter;
    meter.SetNotifyInfo(1, reinterpret_cast<uintptr_t>(before));
    TestProgressDlg dialog(notify.hwnd(), 0);
    EXPECT_EQ(IDOK, dialog.DoModal(NVM_WAIT_REMAINPAPER, &meter, kDuoNameIsPrinter, L"Printer", kWinJob));
    EXPECT_FALSE(dialog.opened);
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(before, NoticeOf(meter));
    NotifyWindow::Drain();
    EXPECT_TRUE(notify.waits.empty());
  }
}

// Notices while the dialog is open: the first decides the result; what is
// still queued behind it changes nothing and is never forwarded.
TEST_F(HeldJob, NoticesEndTheDialogOnce) {
  struct Notice {
    UINT message;
    WPARAM wParam;
  };
  struct Row {
    const char* name;
    std::vector<Notice> posted;
    INT_PTR result;
    std::vector<WPARAM> forwarded;  // wParams reaching the notify window
  } const rows[] = {
      {"a progress notice: the job moved on", {{WM_PROGRESSIF_STATUS, 0}}, IDCANCEL, {}},
      {"a wait notice goes on unchanged", {{WM_PROGRESSIF_WAIT, 0x7F}}, IDOK, {0x7F}},
      {"a wait, then a progress notice and a second wait",
       {{WM_PROGRESSIF_WAIT, 1}, {WM_PROGRESSIF_STATUS, 0}, {WM_PROGRESSIF_WAIT, 2}}, IDOK, {1}},
      {"a progress notice, then a wait", {{WM_PROGRESSIF_STATUS, 0}, {WM_PROGRESSIF_WAIT, 3}}, IDCANCEL, {}},
      {"the channel lost, then a wait", {{WM_RESULT_DUOSTCHANNEL, 0}, {WM_PROGRESSIF_WAIT, 4}}, IDOK, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    notify_.waits.clear();
    TestProgressDlg dialog(notify_.hwnd(), 0);
    dialog.onOpen = [&](TestProgressDlg& self) {
      for (const Notice& notice : row.posted) self.Post(notice.message, notice.wParam, kWinJob);
    };
    EXPECT_EQ(row.result, dialog.DoModal(NVM_WAIT_REMAINPAPER, &meter_, kDuoNameIsPrinter, L"Printer", kWinJob));
    EXPECT_TRUE(dialog.opened);
    EXPECT_EQ(dialog.openWindow, dialog.noticeWhileOpen) << "the dialog was the notice window while open";
    EXPECT_EQ(notify_.hwnd(), NoticeOf(meter_));
    NotifyWindow::Drain();
    std::vector<WPARAM> forwarded;
    for (const pellark_test::WaitNoticeWindow::Wait& wait : notify_.waits) {
      forwarded.push_back(wait.wParam);
      EXPECT_EQ(static_cast<LPARAM>(kWinJob), wait.lParam);
    }
    EXPECT_EQ(row.forwarded, forwarded);
  }
}

// A dialog without a notify window forwards nothing and still ends with 1.
TEST_F(HeldJob, WithoutANotifyWindowAWaitIsNotForwarded) {
  TestProgressDlg dialog(nullptr, 0);
  dialog.onOpen = [](TestProgressDlg& self) { self.Post(WM_PROGRESSIF_WAIT, 9, kWinJob); };
  EXPECT_EQ(IDOK, dialog.DoModal(NVM_WAIT_REMAINPAPER, &meter_, kDuoNameIsPrinter, L"Printer", kWinJob));
  EXPECT_EQ(notify_.hwnd(), NoticeOf(meter_));
  NotifyWindow::Drain();
  EXPECT_TRUE(notify_.waits.empty());
}

// The dialog's window destroyed from outside (its owner went): the loop
// ends and the meter gets its notice window back all the same.
TEST_F(HeldJob, AWindowDestroyedFromOutsideGivesTheNoticeBack) {
  class Destroying : public TestProgressDlg {
   public:
    using TestProgressDlg::TestProgressDlg;
    INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_APP) {
        ::DestroyWindow(hwnd);
        return TRUE;
      }
      return TestProgressDlg::DlgProc(hwnd, message, wParam, lParam);
    }
  };
  Destroying destroying(notify_.hwnd(), 0);
  destroying.onOpen = [](TestProgressDlg& self) { ::PostMessageW(self.hWnd, WM_APP, 0, 0); };
  EXPECT_EQ(IDCANCEL, destroying.DoModal(NVM_WAIT_REMAINPAPER, &meter_, kDuoNameIsPrinter, L"Printer", kWinJob));
  EXPECT_TRUE(destroying.opened);
  EXPECT_EQ(notify_.hwnd(), NoticeOf(meter_));
}

// Channel mode 1: the dialog opens a status channel of its own on the
// simulated printer, reads it once on the channel's thread and closes it at
// the end; a channel that cannot be opened shows nothing.
TEST_F(HeldJob, OwnStatusChannel) {
  sim::Scenario refused = test_duo::Printer();
  refused.Set("open_handle", -5);
  sim::Scenario noStatusChannel = test_duo::Printer();
  noStatusChannel.channels = {{0x10000005, 0x0003}};
  struct Row {
    const char* name;
    sim::Scenario printer;
    INT_PTR result;
    std::vector<int32_t> statusResults;
  } const rows[] = {
      {"a status reply", test_duo::Printer(), kStatusRead, {1}},
      {"the library refuses to open", refused, 1, {}},
      {"no status channel offered", noStatusChannel, 1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test_duo::SimulatedPrinter printer(row.printer);
    auto duo = printer.MakeBase();
    {
      TestProgressDlg dialog(notify_.hwnd(), kProgressIFOwnChannel, duo.get());
      EXPECT_EQ(row.result,
                dialog.DoModal(NVM_WAIT_REMAINPAPER, &meter_, kDuoNameIsPrinter, L"PrinterA", kWinJob));
      EXPECT_EQ(row.statusResults, dialog.statusResults);
      EXPECT_EQ(!row.statusResults.empty(), dialog.opened);
      EXPECT_EQ(notify_.hwnd(), NoticeOf(meter_));
    }
    const sim::SimLog log = printer.Log();
    int opened = 0;
    for (const std::string& line : log.lines) {
      if (line.rfind("call DUOOpenChannel", 0) == 0 && line.find("-> -") == std::string::npos) ++opened;
    }
    EXPECT_EQ(opened, log.Count("call DUOCloseChannel")) << "nothing is left open";
  }
}

}  // namespace
}  // namespace pellark
