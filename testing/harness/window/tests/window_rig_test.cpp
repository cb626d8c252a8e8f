// The rig itself: finding and reading windows, a modal dialog driven from
// the test thread, key parameters, keys pressed in a dialog, and captures
// that include the children and show the window as its user sees it while
// working in it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "testing/harness/window/dialog_key.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/test_host.h"
#include "testing/harness/window/thread_activation.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"
#include "testing/harness/window/window_thread_call.h"

namespace {

TEST(WindowRig, FindsAndReadsControls) {
  window::TestHost host(200, 100);
  ASSERT_NE(host.hwnd(), nullptr);
  HWND label = host.AddControl("STATIC", 7, 10, 10, 80, 20);
  ASSERT_NE(label, nullptr);
  ::SetWindowTextW(label, L"hello");
  EXPECT_EQ(window::FindControl(host.hwnd(), 7, 1000), label);
  EXPECT_EQ(window::FindControl(host.hwnd(), 8, 50), nullptr);
  EXPECT_EQ(window::TextOf(label), L"hello");
  EXPECT_EQ(window::ClassOf(label), L"Static");
  EXPECT_TRUE(window::IsShown(label));
  EXPECT_TRUE(window::IsEnabledWindow(label));
  ::EnableWindow(label, FALSE);
  EXPECT_FALSE(window::IsEnabledWindow(label));
  EXPECT_EQ(window::FindTopWindow(L"WindowRigTestHost", nullptr, ::GetCurrentThreadId(), 1000), host.hwnd());
}

TEST(WindowRig, KeyParametersCarryTheRepeatBit) {
  LPARAM first = window::KeyDownLParam(VK_RIGHT, false);
  LPARAM again = window::KeyDownLParam(VK_RIGHT, true);
  EXPECT_EQ(first & 0xFFFF, 1);
  EXPECT_EQ(first & (LPARAM{1} << 30), 0);
  EXPECT_NE(again & (LPARAM{1} << 30), 0);
  EXPECT_NE(first & (LPARAM{1} << 24), 0);  // arrows are extended keys
  EXPECT_EQ(static_cast<uint32_t>(window::KeyUpLParam(VK_RIGHT)) & 0xC0000000u, 0xC0000000u);
}

// A dialog template in memory: push buttons "OK" side by side, 40 x 14
// units each, with ids 42, 43, ...
std::vector<WORD> ButtonDialogTemplate(DWORD buttonStyle = BS_PUSHBUTTON, int buttons = 1) {
  std::vector<WORD> t(32 + 24 * static_cast<size_t>(buttons), 0);
  auto* dialog = reinterpret_cast<DLGTEMPLATE*>(t.data());
  dialog->style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  dialog->cdit = static_cast<WORD>(buttons);
  dialog->cx = 100;
  dialog->cy = 50;
  size_t at = sizeof(DLGTEMPLATE) / sizeof(WORD) + 3;  // no menu, default class, empty title
  for (int i = 0; i < buttons; ++i) {
    at = (at + 1) & ~size_t{1};  // DWORD alignment
    auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(&t[at]);
    item->style = WS_CHILD | WS_VISIBLE | buttonStyle;
    item->x = static_cast<short>(10 + 45 * i);
    item->y = 10;
    item->cx = 40;
    item->cy = 14;
    item->id = static_cast<WORD>(42 + i);
    at += sizeof(DLGITEMTEMPLATE) / sizeof(WORD);
    t[at++] = 0xFFFF;
    t[at++] = 0x0080;  // button class
    t[at++] = 'O';
    t[at++] = 'K';
    t[at++] = 0;  // title
    t[at++] = 0;  // no creation data
  }
  return t;
}

INT_PTR CALLBACK EndOnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) {
    ::EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

TEST(WindowRig, DrivesAModalDialogOnItsOwnThread) {
  std::vector<WORD> dialogTemplate = ButtonDialogTemplate();
  window::ModalCall call([&] {
    return ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()),
                                     nullptr, EndOnCommand, 0);
  });
  HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
  ASSERT_NE(dialog, nullptr);
  HWND button = window::FindControl(dialog, 42);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(window::TextOf(button), L"OK");
  ::PostMessageW(button, BM_CLICK, 0, 0);
  ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
  EXPECT_EQ(call.result(), 42);
}

TEST(WindowRig, CaptureHoldsTheWindowAndItsChildren) {
  window::TestHost host(60, 40, RGB(10, 20, 30));
  HWND child = host.AddControl("STATIC", 1, 20, 10, 20, 10, SS_BLACKRECT);
  ASSERT_NE(child, nullptr);
  window::RgbImage image = window::CaptureClient(host.hwnd());
  ASSERT_EQ(image.width, 60);
  ASSERT_EQ(image.height, 40);
  EXPECT_EQ(image.Pixel(2, 2), 0x0A141Eu);
  // The "black" rectangle is the dark shadow colour: painted through PrintWindow.
  COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
  EXPECT_EQ(image.Pixel(25, 15), (uint32_t{GetRValue(dark)} << 16) | (uint32_t{GetGValue(dark)} << 8) | GetBValue(dark));
  std::string path = window::SaveCapture(image, "rig_self_test");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::remove(path.c_str()), 0);
}

// The part of `image` under the child `control` of `parent`, whose client
// area the image shows.
window::RgbImage Cut(const window::RgbImage& image, HWND parent, HWND control) {
  RECT rect = {};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  window::RgbImage part{rect.right - rect.left, rect.bottom - rect.top, {}};
  for (int y = rect.top; y < rect.bottom; ++y) {
    const auto row = image.rgb.begin() + (static_cast<ptrdiff_t>(y) * image.width + rect.left) * 3;
    part.rgb.insert(part.rgb.end(), row, row + static_cast<ptrdiff_t>(part.width) * 3);
  }
  return part;
}

// The dialog's look and focus while it is active, from a state where
// another program has just taken the foreground: on the dialog's thread,
// with nothing handled in between, the dialog loses the activation, and is
// captured and asked for its focus. The focused button shows its focus,
// and the dialog is left without the activation it did not have.
TEST(WindowRig, CaptureAndFocusAsActiveWhicheverProgramHasTheForeground) {
  std::vector<WORD> dialogTemplate = ButtonDialogTemplate(WS_TABSTOP | BS_PUSHBUTTON, 2);
  window::ModalCall call([&] {
    return ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()),
                                     nullptr, EndOnCommand, 0);
  });
  HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
  ASSERT_NE(dialog, nullptr);
  HWND first = window::FindControl(dialog, 42);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(window::WaitUntil([dialog] { return window::IsShown(dialog); }));  // shown once its loop runs
  window::RgbImage inactive;
  HWND focus = nullptr;
  HWND activeBefore = dialog;
  HWND activeAfter = dialog;
  ASSERT_TRUE(window::CallOnWindowThread(dialog, [&] {
    ::SetActiveWindow(nullptr);
    activeBefore = ::GetActiveWindow();
    inactive = window::CaptureClient(dialog);
    focus = window::FocusWhileActive(dialog);
    activeAfter = ::GetActiveWindow();
  }));
  EXPECT_EQ(activeBefore, nullptr);
  EXPECT_EQ(activeAfter, nullptr) << "the capture left the dialog active";
  EXPECT_EQ(focus, first);
  ASSERT_EQ(static_cast<size_t>(inactive.width) * static_cast<size_t>(inactive.height) * 3, inactive.rgb.size());
  EXPECT_NE(Cut(inactive, dialog, first).rgb, Cut(inactive, dialog, ::GetDlgItem(dialog, 43)).rgb)
      << "the focused button looks like the other one";
  EXPECT_TRUE(inactive.rgb == window::CaptureClient(dialog).rgb) << "captured from the test's thread it looks otherwise";
  ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
}

// A key pressed in a dialog that another program has just taken the
// foreground from moves the focus as it does while the dialog is active:
// Tab from the first button to the second.
TEST(WindowRig, KeysPressedInADialogMoveItsFocusAsWhileActive) {
  std::vector<WORD> dialogTemplate = ButtonDialogTemplate(WS_TABSTOP | BS_PUSHBUTTON, 2);
  window::ModalCall call([&] {
    return ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()),
                                     nullptr, EndOnCommand, 0);
  });
  HWND dialog = window::FindTopWindow(L"#32770", nullptr, call.threadId());
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(window::WaitUntil([dialog] { return window::IsShown(dialog); }));
  HWND first = window::FindControl(dialog, 42);
  HWND second = window::FindControl(dialog, 43);
  ASSERT_EQ(window::FocusWhileActive(dialog), first);
  ASSERT_TRUE(window::CallOnWindowThread(dialog, [] { ::SetActiveWindow(nullptr); }));
  ASSERT_TRUE(window::PressKeyInDialog(dialog, first, VK_TAB));
  EXPECT_EQ(window::FocusWhileActive(dialog), second);
  ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(call.Wait(window::kDefaultTimeoutMs));
}

}  // namespace
