// A plain top-level window for tests to put controls on: a fixed position,
// a solid background (so that keyed-out pixels of a control show it), and a
// record of the notifications its children send (WM_HSCROLL, WM_COMMAND).
#pragma once

#include <windows.h>

#include <vector>

namespace window {

struct Notification {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class TestHost {
 public:
  TestHost(int width, int height, COLORREF background = RGB(200, 220, 240));
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  HWND hwnd() const { return hwnd_; }
  // A child of an ANSI window class registered by `instance` (null: this
  // program); null when it cannot be created.
  HWND AddControl(const char* className, int id, int x, int y, int width, int height, DWORD style = 0,
                  HINSTANCE instance = nullptr);

  const std::vector<Notification>& notifications() const { return notifications_; }
  void ClearNotifications() { notifications_.clear(); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  HBRUSH background_ = nullptr;
  std::vector<Notification> notifications_;
};

}  // namespace window
