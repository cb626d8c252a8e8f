// Whole-window captures under wine: a window is captured with the caption
// of the window its user works in, whatever state its frame was left in.
#include <windows.h>

#include <gtest/gtest.h>

#include "testing/harness/window/whole_window.h"

namespace {

LRESULT CALLBACK Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// A captioned top-level window of this thread, without a title text.
class CaptionedWindow {
 public:
  CaptionedWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Plain;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WholeWindowTestFrame";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    ::RegisterClassW(&wc);
    hwnd_ = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 200, 120,
                              nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~CaptionedWindow() {
    if (hwnd_) ::DestroyWindow(hwnd_);
    ::UnregisterClassW(L"WholeWindowTestFrame", ::GetModuleHandleW(nullptr));
  }
  CaptionedWindow(const CaptionedWindow&) = delete;
  CaptionedWindow& operator=(const CaptionedWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

uint32_t Rgb(COLORREF c) { return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c); }

// A process's first window is activated before the process has the
// foreground and wine leaves its frame drawn inactive (WM_NCACTIVATE
// FALSE) while it is the active and then the foreground window; later
// windows are drawn active. Every capture shows the active caption.
TEST(WholeWindow, CaptionIsActiveWhateverStateTheFrameWasLeftIn) {
  for (BOOL leftActive : {FALSE, TRUE}) {
    SCOPED_TRACE(leftActive ? "frame left active" : "frame left inactive");
    CaptionedWindow frame;
    ASSERT_NE(frame.hwnd(), nullptr);
    ::SetForegroundWindow(frame.hwnd());
    ::SendMessageW(frame.hwnd(), WM_NCACTIVATE, leftActive, 0);
    const window::RgbImage image = window::CaptureWholeWindow(frame.hwnd());
    ASSERT_GT(image.width, 0);
    RECT outer{};
    ::GetWindowRect(frame.hwnd(), &outer);
    TITLEBARINFO title{};
    title.cbSize = sizeof(title);
    ASSERT_TRUE(::GetTitleBarInfo(frame.hwnd(), &title));
    // The caption's left end, clear of the border and of any text.
    const int x = title.rcTitleBar.left - outer.left + 2;
    const int y = (title.rcTitleBar.top + title.rcTitleBar.bottom) / 2 - outer.top;
    EXPECT_EQ(image.Pixel(x, y), Rgb(::GetSysColor(COLOR_ACTIVECAPTION)));
  }
}

}  // namespace
