// The dialog bases under wine, on small dialogs of this test program: the
// checks of DoModal, the message before WM_INITDIALOG, the double-byte font
// rule with the system question answered by the test, centring, the loop
// dialog's parent, thread messages and quit code, a loop dialog whose owner
// goes away, what an ended loop dialog keeps, and the colour wrapper's
// brushes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/base/base_model.h"
#include "testing/harness/memory/process_memory.h"
#include "testing/harness/window/test_host.h"

namespace pellark {
namespace {

class FixedDoubleByte : public DoubleByteQuestion {
 public:
  explicit FixedDoubleByte(bool answer) : answer_(answer) {}
  bool IsDoubleByteSystem() override { return answer_; }

 private:
  bool answer_;
};

// A loop dialog that records what it sees and runs a scripted step.
class ScriptedLoop : public CBaseLoopDlg {
 public:
  ScriptedLoop(UINT id, HWND parent) : CBaseLoopDlg(id, parent) { hInstance = ::GetModuleHandleW(nullptr); }

  std::vector<UINT> seen;
  std::vector<UINT> pretranslated;
  std::function<void(ScriptedLoop&)> onInit;
  std::function<void(ScriptedLoop&)> onApp;
  LOGFONTW childFont{};
  RECT placed{};

  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) override {
    seen.push_back(message);
    if (message == WM_INITDIALOG) {
      HFONT font = reinterpret_cast<HFONT>(::SendMessageW(::GetDlgItem(hwnd, 100), WM_GETFONT, 0, 0));
      ::GetObjectW(font ? font : ::GetStockObject(SYSTEM_FONT), sizeof childFont, &childFont);
      ::GetWindowRect(hwnd, &placed);
      if (onInit) onInit(*this);
      return TRUE;
    }
    if (message == WM_APP && onApp) onApp(*this);
    return 0;
  }
  BOOL PreTranslateMessage(MSG* message) override {
    if (!message->hwnd) pretranslated.push_back(message->message);
    return FALSE;
  }
};

// Ends a loop that would otherwise hang the test: a thread timer that posts
// a quit code no test expects.
class Watchdog {
 public:
  Watchdog() : id_(::SetTimer(nullptr, 0, 5000, &Watchdog::Fire)) {}
  ~Watchdog() { ::KillTimer(nullptr, id_); }

 private:
  static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(999); }
  UINT_PTR id_;
};

TEST(BaseDialogs, TemplateZeroStartsNothing) {
  CBaseDlg modal(0, nullptr);
  EXPECT_EQ(modal.DoModal(), -1);
  EXPECT_EQ(modal.hWnd, nullptr);
  ScriptedLoop loop(0, nullptr);
  EXPECT_EQ(loop.DoModal(), -1);
  EXPECT_TRUE(loop.seen.empty());
  ScriptedLoop missing(77, nullptr);  // no such template: -1, nothing disabled
  window::TestHost host(50, 50);
  missing.hParent = host.hwnd();
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_TRUE(::IsWindowEnabled(host.hwnd()));
}

TEST(BaseDialogs, MessagesBeforeInitDialogAreAnsweredWithoutAnObject) {
  window::TestHost host(50, 50);
  // A window bound to no object: the procedures answer -1, WM_DESTROY 0.
  EXPECT_EQ(BaseDialogProcedure(host.hwnd(), WM_USER + 1, 0, 0), -1);
  EXPECT_EQ(BaseLoopDialogProcedure(host.hwnd(), WM_SETFONT, 0, 0), -1);
  EXPECT_EQ(BaseLoopDialogProcedure(host.hwnd(), WM_DESTROY, 0, 0), 0);
  EXPECT_EQ(BaseLoopDialogProcedure(host.hwnd(), WM_NCDESTROY, 0, 0), 0);
  EXPECT_EQ(BaseDialogProcedure(host.hwnd(), WM_NCDESTROY, 0, 0), 0);
  // A real dialog: the template's font arrives before WM_INITDIALOG and
  // never reaches the object (no font of the bases' own on this system).
  FixedDoubleByte singleByte(false);
  common::SeamSlot<DoubleByteQuestion>::Override use(DoubleByteSeam(), singleByte);
  ScriptedLoop loop(1, nullptr);
  Watchdog watchdog;
  loop.onInit = [](ScriptedLoop& self) { self.EndLoopDialog(IDOK); };
  EXPECT_EQ(loop.DoModal(), IDOK);
  EXPECT_NE(std::find(loop.seen.begin(), loop.seen.end(), static_cast<UINT>(WM_INITDIALOG)), loop.seen.end());
  EXPECT_EQ(std::count(loop.seen.begin(), loop.seen.end(), static_cast<UINT>(WM_SETFONT)), 0);
}

TEST(BaseDialogs, DoubleByteFontRule) {
  LOGFONTW gui{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
  HDC screen = ::GetDC(nullptr);
  const int perInch = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  struct Row {
    const char* name;
    bool doubleByte;
    UINT dialog;
    std::wstring face;
    int32_t height;
  } rows[] = {
      {"8 points: the GUI font at its height", true, 1, gui.lfFaceName, gui.lfHeight},
      {"10 points: the GUI face at 10 points", true, 2, gui.lfFaceName, -MulDivRounded(10, perInch, 72)},
      {"another face keeps its font", true, 3, L"Tahoma", 0},
      {"single-byte system keeps the font", false, 1, L"MS Sans Serif", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FixedDoubleByte answer(row.doubleByte);
    common::SeamSlot<DoubleByteQuestion>::Override use(DoubleByteSeam(), answer);
    ScriptedLoop loop(row.dialog, nullptr);
    Watchdog watchdog;
    loop.onInit = [](ScriptedLoop& self) { self.EndLoopDialog(IDOK); };
    ASSERT_EQ(loop.DoModal(), IDOK);
    EXPECT_EQ(std::wstring(loop.childFont.lfFaceName), row.face);
    if (row.height != 0) {
      EXPECT_EQ(loop.childFont.lfHeight, row.height);
    }
  }
}

TEST(BaseDialogs, LoopDialogIsCentredAndGivesItsParentBack) {
  window::TestHost host(50, 50);
  ScriptedLoop loop(1, host.hwnd());
  Watchdog watchdog;
  bool parentDisabled = false;
  loop.onInit = [&](ScriptedLoop& self) {
    parentDisabled = !::IsWindowEnabled(self.hParent);
    ::PostThreadMessageW(::GetCurrentThreadId(), WM_APP + 5, 0, 0);
    ::PostMessageW(self.hWnd, WM_APP, 0, 0);
  };
  loop.onApp = [](ScriptedLoop& self) { self.EndLoopDialog(42); };
  EXPECT_EQ(loop.DoModal(), 42);
  EXPECT_TRUE(parentDisabled);
  EXPECT_TRUE(::IsWindowEnabled(host.hwnd()));
  EXPECT_EQ(loop.pretranslated, std::vector<UINT>{WM_APP + 5});  // the thread message passed the loop
  const int width = loop.placed.right - loop.placed.left;
  const int height = loop.placed.bottom - loop.placed.top;
  EXPECT_LE(std::abs(loop.placed.left - (::GetSystemMetrics(SM_CXSCREEN) - width) / 2), 1);
  EXPECT_LE(std::abs(loop.placed.top - (::GetSystemMetrics(SM_CYSCREEN) - height) / 2), 1);

  // A parent that was disabled before stays disabled.
  ::EnableWindow(host.hwnd(), FALSE);
  ScriptedLoop second(1, host.hwnd());
  second.onInit = [](ScriptedLoop& self) { self.EndLoopDialog(IDOK); };
  EXPECT_EQ(second.DoModal(), IDOK);
  EXPECT_FALSE(::IsWindowEnabled(host.hwnd()));
}

TEST(BaseDialogs, LoopDialogWhoseOwnerGoesEndsWithCancel) {
  auto owner = std::make_unique<window::TestHost>(50, 50);
  ScriptedLoop loop(1, owner->hwnd());
  Watchdog watchdog;
  loop.onInit = [](ScriptedLoop& self) { ::PostMessageW(self.hWnd, WM_APP, 0, 0); };
  loop.onApp = [&](ScriptedLoop&) { owner.reset(); };  // the owner and with it the dialog are destroyed
  EXPECT_EQ(loop.DoModal(), IDCANCEL);
  EXPECT_EQ(loop.hWnd, nullptr);
}

// A loop dialog's end, by the check or by its owner going, gives back
// all the dialog manager made for it (its record and the template's font):
// a query that runs its checks in such dialogs keeps nothing per call.
TEST(BaseDialogs, EndedLoopDialogKeepsNothing) {
  struct Row {
    const char* name;
    bool ownerGoes;
  };
  for (const Row& row : {Row{"ended by its check", false}, Row{"its owner goes", true}}) {
    SCOPED_TRACE(row.name);
    const auto runOnce = [&] {
      auto owner = std::make_unique<window::TestHost>(50, 50);
      ScriptedLoop loop(1, owner->hwnd());
      Watchdog watchdog;
      loop.onInit = [](ScriptedLoop& self) { ::PostMessageW(self.hWnd, WM_APP, 0, 0); };
      if (row.ownerGoes) {
        loop.onApp = [&](ScriptedLoop&) { owner.reset(); };
      } else {
        loop.onApp = [](ScriptedLoop& self) { self.EndLoopDialog(IDOK); };
      }
      return loop.DoModal();
    };
    for (int i = 0; i < 3; ++i) runOnce();  // what the first dialogs set up once
    const harness_memory::MemoryFigures before = harness_memory::MeasureMemory();
    constexpr int kRuns = 20;
    for (int i = 0; i < kRuns; ++i) EXPECT_EQ(runOnce(), row.ownerGoes ? IDCANCEL : IDOK);
    const harness_memory::MemoryFigures after = harness_memory::MeasureMemory();
    EXPECT_LE(after.heapBlocks, before.heapBlocks) << "blocks kept by " << kRuns << " dialogs";
    EXPECT_LE(after.heapBytes, before.heapBytes) << "bytes kept by " << kRuns << " dialogs";
  }
}

TEST(BaseDialogs, WindowTextOfAnyLength) {
  window::TestHost host(50, 50);
  CBaseWnd wnd;
  EXPECT_EQ(wnd.GetWindowText(), L"");  // no window
  wnd.hWnd = host.hwnd();
  for (size_t length : {0u, 62u, 63u, 64u, 200u}) {
    SCOPED_TRACE(length);
    const std::wstring text(length, L'x');
    ::SetWindowTextW(host.hwnd(), text.c_str());
    EXPECT_EQ(wnd.GetWindowText(), text);
  }
}

TEST(ColorTextCtrl, ReplacedBrushIsDeleted) {
  CColorTextCtrl ctrl;
  EXPECT_EQ(ctrl.GetBackBrush(), ::GetSysColorBrush(COLOR_BTNFACE));
  ctrl.SetBackColor(255, 0, 0);
  HBRUSH first = ctrl.GetBackBrush();
  EXPECT_EQ(::GetObjectType(first), static_cast<DWORD>(OBJ_BRUSH));
  ctrl.SetBackColor(0, 255, 0);
  EXPECT_NE(ctrl.GetBackBrush(), first);
  EXPECT_EQ(::GetObjectType(first), 0u);  // gone, not leaked
  EXPECT_EQ(ctrl.GetBackColor(), RGB(0, 255, 0));
  EXPECT_EQ(ctrl.ApplyFont(nullptr), 0);  // no control
}

}  // namespace
}  // namespace pellark
