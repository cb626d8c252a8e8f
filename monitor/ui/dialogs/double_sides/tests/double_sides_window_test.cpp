// The double-sided printing prompt under wine: the real progress meter over
// the stand-in progress library holds a job on wait reason 4 while the
// prompt is open; a hidden window stands for the status window and records
// what the prompt tells it. Also the right-to-left text and the prompt as
// the user sees it (golden image).
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/tests/progress_world.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/double_sides/double_sides_dialog.h"
#include "monitor/ui/dialogs/double_sides/double_sides_model.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/window/window_capture.h"

namespace pellark {
namespace {

constexpr uint32_t kWinJob = 31;
constexpr DWORD kLongWait = 20000;
// Posted by ScriptedPrompt to itself and handled there, before CDoubleSidesDlg sees it.
constexpr UINT kStep = WM_APP + 7;

// Stands for the status window: records the prompt's registrations and
// the wait notices it forwards.
class StatusStandIn {
 public:
  StatusStandIn() {
    static const wchar_t kClass[] = L"DoubleSidesStatusStandIn";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &StatusStandIn::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);
    // Made without WS_VISIBLE and never shown: the prompt moves the status window only while that
    // is hidden, which the moving test relies on.
    hwnd_ = ::CreateWindowExW(0, kClass, L"", WS_OVERLAPPED, 40, 30, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~StatusStandIn() { ::DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

  std::vector<LPARAM> opens;  // lParam of each WM_WAITDLG_OPEN
  std::vector<WPARAM> waits;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    // Null for the messages sent during creation, before the constructor stores the pointer; those
    // go to DefWindowProcW.
    auto* self = reinterpret_cast<StatusStandIn*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == WM_WAITDLG_OPEN) {
      self->opens.push_back(l);
      return 0;
    }
    if (self && message == WM_PROGRESSIF_WAIT) {
      self->waits.push_back(w);
      return 0;
    }
    return ::DefWindowProcW(hwnd, message, w, l);
  }
  HWND hwnd_ = nullptr;
};

// The prompt with a scripted step once it is open and painted.
class ScriptedPrompt : public CDoubleSidesDlg {
 public:
  // Runs inside the prompt's modal loop, so it must post or send something that ends the dialog,
  // or DoModal does not return.
  std::function<void(ScriptedPrompt&)> step;
  bool opened = false;
  BOOL OnInitDialog() override {
    const BOOL result = CDoubleSidesDlg::OnInitDialog();
    opened = result != FALSE;
    // Posted rather than called, so the step runs after initialisation has returned and the modal
    // loop is turning. A prompt that ended during OnInitDialog gets no step.
    if (opened) ::PostMessageW(hWnd, kStep, 0, 0);
    return result;
  }
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    // Painting is forced first, so that a capture taken by the step shows the finished window.
    if (message == kStep) {
      ::UpdateWindow(hwnd);
      if (step) step(*this);
      return TRUE;
    }
    return CDoubleSidesDlg::DlgProc(hwnd, message, wParam, lParam);
  }
  void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { ::PostMessageW(hWnd, message, wParam, lParam); }
};

// Each test starts with a job held on the turn-paper wait, the state in which the prompt stays
// open. The members' order matters: meter_ is declared last and so destroyed first, while the
// windows and the world it was started with still exist.
class TurnPaper : public testing::Test {
 protected:
  void SetUp() override {
    library_.reset(::LoadLibraryW((fixtures::ProgramFolder() + L"house_res_enu.dll").c_str()));
    bitmaps_.reset(::LoadLibraryW((fixtures::ProgramFolder() + L"house_bmp.dll").c_str()));
    GetMonitorContext().SetResourceModule(library_.get());
    GetMonitorContext().SetBitmapModule(bitmaps_.get());
    ASSERT_TRUE(pellark_test::StartHeldJob(meter_, world_.session, world_.spooler, notices_, L"Double Sides Printer", kWinJob,
                                           "Brochure", kWaitReasonTurnPaper));
  }
  // The meter stops and the context drops both modules before the members' destructors free the
  // libraries.
  void TearDown() override {
    meter_.Destroy();
    GetMonitorContext().SetResourceModule(nullptr);
    GetMonitorContext().SetBitmapModule(nullptr);
  }
  // The reason is what DoModal is told; the job itself stays held on kWaitReasonTurnPaper whatever
  // is passed.
  INT_PTR Run(ScriptedPrompt& prompt, uint32_t reason = kWaitReasonTurnPaper) {
    prompt.SetStatusWindow(status_.hwnd());
    return prompt.DoModal(reason, &meter_, kDuoNameIsPrinter, L"Double Sides Printer", kWinJob);
  }

  common::UniqueModule library_, bitmaps_;
  pellark_test::JobWorld world_;
  pellark_test::NoticeWindow notices_;
  StatusStandIn status_;
  CProgressMeter meter_{ProgressPauses{20, 2}};
};

// The reason passed in is 2, so OnInitDialog ends with IDOK at its first check, before the meter
// is asked and before the prompt registers itself.
TEST_F(TurnPaper, AnotherWaitReasonEndsWithOneUnseen) {
  ScriptedPrompt prompt;
  EXPECT_EQ(IDOK, Run(prompt, 2));
  EXPECT_FALSE(prompt.opened);
  EXPECT_FALSE(prompt.Shown());
  EXPECT_EQ(status_.opens, std::vector<LPARAM>{0});  // only the end is told
}

// Follows the plain path: the prompt registers its window, shows the text in the template's own
// control, and Continue ends it with IDOK and a closing 0.
TEST_F(TurnPaper, ContinueRegistersThenEndsWithOne) {
  ScriptedPrompt prompt;
  HWND seen = nullptr;
  std::wstring text;
  prompt.step = [&](ScriptedPrompt& self) {
    seen = self.hWnd;
    wchar_t buffer[512] = {};
    ::GetWindowTextW(self.TextWindow(), buffer, 512);
    text = buffer;
    EXPECT_FALSE(self.RightToLeft());
    EXPECT_EQ(::GetDlgCtrlID(self.TextWindow()), IDC_DOUBLE_SIDES_TEXT);
    EXPECT_FALSE(window::SaveCapture(window::CaptureClient(self.hWnd), "double_sides_prompt").empty());
    self.Post(WM_COMMAND, IDC_DOUBLE_SIDES_CONTINUE);
  };
  EXPECT_EQ(IDOK, Run(prompt));
  ASSERT_EQ(status_.opens.size(), 2u);
  EXPECT_EQ(status_.opens[0], reinterpret_cast<LPARAM>(seen));
  EXPECT_EQ(status_.opens[1], 0);
  // A search from the end limited to position 0 matches only at the start, so this tests the
  // text's beginning.
  EXPECT_EQ(text.rfind(L"The first sides are printed.", 0), 0u) << std::string(text.begin(), text.end());
  // After the prompt has ended, the meter's notices must go to the window that had them before it
  // opened.
  EXPECT_EQ(reinterpret_cast<HWND>([&] {
              uintptr_t n = 0;
              meter_.GetNotifyInfo(1, &n);
              return n;
            }()),
            notices_.hwnd());
}

// The cancel command is sent, not posted, so its effects can be read on the next line. The prompt
// must then be open with both buttons grey, until the posted status notice ends it with IDCANCEL.
TEST_F(TurnPaper, CancelJobKeepsThePromptUntilTheJobMovesOn) {
  ScriptedPrompt prompt;
  bool stillOpen = false;
  prompt.step = [&](ScriptedPrompt& self) {
    ::SendMessageW(self.hWnd, WM_COMMAND, IDC_DOUBLE_SIDES_CANCEL, 0);
    stillOpen = !self.HasEnded() && ::IsWindowVisible(self.hWnd);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(self.hWnd, IDC_DOUBLE_SIDES_CANCEL)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(self.hWnd, IDC_DOUBLE_SIDES_CONTINUE)));
    self.Post(WM_PROGRESSIF_STATUS, 0, kWinJob);
  };
  EXPECT_EQ(IDCANCEL, Run(prompt));
  EXPECT_TRUE(stillOpen);
  // 4294901760 is 0xFFFF0000, kDoubleSidesCancelReason, in decimal.
  EXPECT_TRUE(world_.session.WaitFor("value=4294901760", kLongWait)) << "the delete reason reaches the job";
}

// All three notices end the prompt with IDCANCEL, but only the new wait reason is handed on, with
// its wParam unchanged.
TEST_F(TurnPaper, NoticesEndThePrompt) {
  struct Row {
    const char* name;
    UINT message;
    WPARAM wParam;
    std::vector<WPARAM> forwarded;
  } rows[] = {
      {"a new wait reason goes to the status window", WM_PROGRESSIF_WAIT, 0x55, {0x55}},
      {"an error status", WM_WAITDLG_ERROR, 0, {}},
      {"the job moved on", WM_PROGRESSIF_STATUS, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    status_.waits.clear();
    ScriptedPrompt prompt;
    prompt.step = [&](ScriptedPrompt& self) { self.Post(row.message, row.wParam, kWinJob); };
    EXPECT_EQ(IDCANCEL, Run(prompt));
    // The prompt posts the wait notice on, so it may still be queued when DoModal returns; the
    // queue is emptied before the record is compared.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    EXPECT_EQ(status_.waits, row.forwarded);
  }
}

TEST_F(TurnPaper, MovingThePromptMovesAHiddenStatusWindow) {
  ScriptedPrompt prompt;
  RECT moved{};
  // SetWindowPos delivers WM_MOVE before it returns, so the status window's new place can be read
  // at once.
  prompt.step = [&](ScriptedPrompt& self) {
    ::SetWindowPos(self.hWnd, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::GetWindowRect(status_.hwnd(), &moved);
    self.Post(WM_COMMAND, IDC_DOUBLE_SIDES_CONTINUE);
  };
  EXPECT_EQ(IDOK, Run(prompt));
  // The hidden status window went to the prompt's new client origin.
  EXPECT_GE(moved.left, 200);
  EXPECT_GE(moved.top, 150);
  // The client area starts a frame's width right of the prompt's corner at 200, so x is given a
  // small range instead of an exact value.
  EXPECT_LT(moved.left, 220);
}

// Right-to-left characters in the text alone must switch the layout. TearDown clears the resource
// module set here.
TEST_F(TurnPaper, HebrewTextReadsRightToLeft) {
  // The text from this program, the template still from the house library.
  GetMonitorContext().SetResourceModule(::GetModuleHandleW(nullptr));
  ScriptedPrompt prompt;
  prompt.hInstance = library_.get();
  int id = 0;
  bool rtl = false;
  bool originalHidden = false;
  prompt.step = [&](ScriptedPrompt& self) {
    rtl = self.RightToLeft();
    // The control's id tells the new RichEdit from the template's control, which would remain the
    // text window if creation had failed.
    id = ::GetDlgCtrlID(self.TextWindow());
    // IsWindowVisible also depends on the parent, but the prompt is already shown when the step
    // runs, so false means the control itself is hidden.
    originalHidden = !::IsWindowVisible(::GetDlgItem(self.hWnd, IDC_DOUBLE_SIDES_TEXT));
    self.Post(WM_COMMAND, IDC_DOUBLE_SIDES_CONTINUE);
  };
  EXPECT_EQ(IDOK, Run(prompt));
  EXPECT_TRUE(rtl);
  EXPECT_EQ(id, IDC_DOUBLE_SIDES_RTL_TEXT);
  EXPECT_TRUE(originalHidden);
}

}  // namespace
}  // namespace pellark
