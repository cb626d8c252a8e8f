// A hidden top-level window standing for the window a dialog reports to (the
// status window): it records the wait notices (WM_PROGRESSIF_WAIT) that
// reach it, and pumps the test thread's messages while a test waits.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "monitor/core/progress/progress_types.h"

namespace pellark_test {

class WaitNoticeWindow {
 public:
  struct Wait {
    WPARAM wParam;
    LPARAM lParam;
  };

  WaitNoticeWindow() {
    static const wchar_t kClass[] = L"WaitNoticeTestWindow";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &WaitNoticeWindow::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);
    hwnd_ = ::CreateWindowExW(0, kClass, L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~WaitNoticeWindow() { ::DestroyWindow(hwnd_); }
  WaitNoticeWindow(const WaitNoticeWindow&) = delete;
  WaitNoticeWindow& operator=(const WaitNoticeWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  std::vector<Wait> waits;

  // Delivers what is queued for this thread.
  static void Drain() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    for (;;) {
      Drain();
      if (done()) return true;
      if (::GetTickCount64() > end) return false;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<WaitNoticeWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == pellark::WM_PROGRESSIF_WAIT) {
      self->waits.push_back({w, l});
      return 0;
    }
    return ::DefWindowProcW(hwnd, message, w, l);
  }
  HWND hwnd_ = nullptr;
};

}  // namespace pellark_test
