/*
 * Creates a bare popup window whose procedure finds its C++ object through the window's user data.
 * That link is set while the window is being created and cleared when it is destroyed; outside
 * that span messages get default handling. In between, the procedure paints the background and
 * stores child notifications for the test to read.
 */
#include "testing/harness/window/test_host.h"

namespace window {
namespace {

constexpr wchar_t kClassName[] = L"WindowRigTestHost";

void RegisterHostClass(WNDPROC proc) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kClassName;
  ::RegisterClassW(&wc);  // already registered by an earlier host: fine
}

}  // namespace

TestHost::TestHost(int width, int height, COLORREF background) : background_(::CreateSolidBrush(background)) {
  RegisterHostClass(&TestHost::Proc);
  // A popup without border or caption has a client area of exactly the width and height given.
  hwnd_ = ::CreateWindowExW(0, kClassName, L"window test host", WS_POPUP | WS_VISIBLE,
                            40, 40, width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
}

TestHost::~TestHost() {
  if (hwnd_) ::DestroyWindow(hwnd_);
  // Deleted after the window, whose procedure paints with this brush.
  if (background_) ::DeleteObject(background_);
}

HWND TestHost::AddControl(const char* className, int id, int x, int y, int width, int height, DWORD style,
                          HINSTANCE instance) {
  return ::CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           instance ? instance : ::GetModuleHandleW(nullptr), nullptr);
}

LRESULT CALLBACK TestHost::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before this one find no object and take the default path below.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TestHost*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
    // Both messages carry the device context in wParam, so one fill serves erasing and a child
    // asking for its parent's background.
    case WM_PRINTCLIENT: {
      RECT client;
      ::GetClientRect(hwnd, &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, self->background_);
      return 1;
    }
    case WM_HSCROLL:
    case WM_COMMAND:
      self->notifications_.push_back({message, wParam, lParam});
      return 0;
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      // Keeps the destructor from destroying a window that has already gone by another route.
      self->hwnd_ = nullptr;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace window
