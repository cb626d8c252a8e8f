// The window procedure all subclassed controls share: it finds the object
// and lets it handle the message; WM_NCDESTROY unlinks the two.
#include "monitor/ui/owner_drawn/subclassed_control.h"

namespace pellark {

SubclassedControl::~SubclassedControl() { Detach(); }

bool SubclassedControl::Attach(HWND control) {
  Detach();
  if (!control || !::IsWindow(control)) return false;
  // Any non-zero user data counts as another object's claim, whoever stored it.
  if (::GetWindowLongPtrW(control, GWLP_USERDATA) != 0) return false;
  // The handle and the user data are set before the procedure is replaced, so that Procedure can
  // find this object from its first message on.
  hwnd_ = control;
  ::SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  previous_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassedControl::Procedure)));
  return true;
}

void SubclassedControl::Detach() {
  if (!hwnd_) return;
  // The user data is compared so that a control no longer bound to this object keeps its
  // procedure.
  if (::IsWindow(hwnd_) &&
      ::GetWindowLongPtrW(hwnd_, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
    ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  }
  hwnd_ = nullptr;
  previous_ = nullptr;
}

LRESULT SubclassedControl::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!previous_) return ::DefWindowProcW(hwnd_, message, wParam, lParam);
  return ::CallWindowProcW(previous_, hwnd_, message, wParam, lParam);
}

bool SubclassedControl::PaintMessage(UINT message, WPARAM wParam, const std::function<void(HDC)>& paint) {
  if (message == WM_PRINTCLIENT) {
    // The DC belongs to the sender, so there is no BeginPaint or EndPaint here.
    paint(reinterpret_cast<HDC>(wParam));
    return true;
  }
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
  HDC dc = ::BeginPaint(hwnd_, &ps);
  if (dc) paint(dc);
  ::EndPaint(hwnd_, &ps);
  return true;
}

LRESULT CALLBACK SubclassedControl::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<SubclassedControl*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || self->hwnd_ != hwnd) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  if (message != WM_NCDESTROY) return self->OnMessage(message, wParam, lParam);
  // Detach clears previous_, yet the replaced procedure must still receive WM_NCDESTROY, so it is
  // copied first. After Detach the object is not touched again.
  const WNDPROC previous = self->previous_;
  self->OnControlGone();
  self->Detach();
  return previous ? ::CallWindowProcW(previous, hwnd, message, wParam, lParam)
                  : ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace pellark
