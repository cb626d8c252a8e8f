// One object bound to one control of a dialog template by replacing the
// control's window procedure (the object in the control's GWLP_USERDATA,
// the replaced procedure kept and called for what the object leaves).
// Whichever goes first unlinks: destroying the object puts the control's
// own procedure back; destroying the control (WM_NCDESTROY) lets the object
// clean up and then forgets the control, so neither calls into the other
// once it is gone.
#pragma once

#include <windows.h>

#include <functional>

namespace pellark {

class SubclassedControl {
 public:
  SubclassedControl() = default;
  virtual ~SubclassedControl();
  SubclassedControl(const SubclassedControl&) = delete;
  SubclassedControl& operator=(const SubclassedControl&) = delete;

  // Binds to `control` (unbinding from any previous one); false for no
  // window or a control that another object holds.
  bool Attach(HWND control);
  void Detach();
  HWND hwnd() const { return hwnd_; }

 protected:
  // The object's handling of one message; CallPrevious hands it on.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Called once when the control is destroyed, before the object forgets it.
  virtual void OnControlGone() {}
  LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_PAINT (between BeginPaint and EndPaint) and WM_PRINTCLIENT (on the
  // DC it brings) both draw through `paint`; false for any other message.
  bool PaintMessage(UINT message, WPARAM wParam, const std::function<void(HDC)>& paint);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  WNDPROC previous_ = nullptr;
};

}  // namespace pellark
