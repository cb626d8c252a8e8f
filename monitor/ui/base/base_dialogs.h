// The bases every window of the status library stands on: CBaseWnd (one
// window handle), CBaseDlg (a modal dialog in the system's loop) and
// CBaseLoopDlg (a dialog with its own message loop, which also sees posted
// thread messages and ends with a quit message). Both dialog bases share
// one static procedure that binds the window to its object, lets the
// subclass attach its controls, replaces the font on double-byte systems
// and centres the dialog.
#pragma once

#include <windows.h>

#include <string>

#include "common/platform/seam.h"
#include "common/win32/gdi.h"

namespace pellark {

// Whether the system has double-byte character support
// (GetSystemMetrics(SM_DBCSENABLED)); tests answer for it.
class DoubleByteQuestion {
 public:
  virtual ~DoubleByteQuestion() = default;
  virtual bool IsDoubleByteSystem() = 0;
};
common::SeamSlot<DoubleByteQuestion>& DoubleByteSeam();

// Brings a dialog that opens of its own accord (a wait, a prompt) to the
// front and activates it, its caption lit; where the system refuses the
// foreground, puts it above every window and back among the normal ones
// without moving, sizing or activating it.
void BringDialogToFront(HWND dialog);

class CBaseWnd {
 public:
  CBaseWnd() = default;
  virtual ~CBaseWnd() = default;
  CBaseWnd(const CBaseWnd&) = delete;
  CBaseWnd& operator=(const CBaseWnd&) = delete;

  HWND hWnd = nullptr;

  // Each does nothing without a window.
  void SetWindowText(const std::wstring& text) const;
  void ShowWindow(int command) const;
  void EnableWindow(BOOL enable) const;
  void InvalidateRect(BOOL erase) const;
  void SetButtonStyle(UINT style, BOOL redraw) const;
  void EndDialog(INT_PTR result) const;
  std::wstring GetWindowText() const;
};

class CBaseDlg : public CBaseWnd {
 public:
  CBaseDlg(UINT templateId, HWND parent) : hParent(parent), nTemplateId(templateId) {}

  HINSTANCE hInstance = nullptr;  // null: the monitor context's resource library
  HWND hParent = nullptr;
  UINT nTemplateId = 0;

  // -1 for template 0 or no module to take it from; else DialogBoxParamW's result.
  virtual INT_PTR DoModal();
  virtual INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  virtual void AttachControls(HWND hwnd);

 private:
  friend struct DialogBinding;
  common::UniqueGdiObject font_;  // made by the static procedure, deleted at WM_DESTROY
};

class CBaseLoopDlg : public CBaseWnd {
 public:
  CBaseLoopDlg(UINT templateId, HWND parent) : hParent(parent), nTemplateId(templateId) {}
  ~CBaseLoopDlg() override;

  HINSTANCE hInstance = nullptr;
  HWND hParent = nullptr;
  UINT nTemplateId = 0;

  // Creates the dialog (its parent disabled meanwhile, when it was enabled),
  // runs the loop until the quit message and returns the quit code; -1 when
  // it cannot start. A dialog that is destroyed without EndLoopDialog (its
  // owner went) ends the loop with IDCANCEL.
  virtual INT_PTR DoModal();
  virtual INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  virtual void AttachControls(HWND hwnd);
  virtual BOOL PreTranslateMessage(MSG* message);

  void EndLoopDialog(INT_PTR result);

 private:
  friend struct DialogBinding;
  common::UniqueGdiObject font_;
  bool ended_ = false;    // EndLoopDialog posted the quit message
  bool running_ = false;  // the loop runs
};

// The static procedures of the two bases (the loop one places without
// activating). A message for a window not bound to an object answers -1
// (WM_DESTROY and WM_NCDESTROY 0).
INT_PTR CALLBACK BaseDialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK BaseLoopDialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog font of a dialog window as the static procedure makes it; null
// when none is made (see PlanDialogFont).
HFONT MakeDialogFont(HWND dialog);

// A wrapper of a control that holds a font.
class CFontCtrl {
 public:
  HWND hWnd = nullptr;
  void SetBold(BOOL bold) { bold_ = bold != FALSE; }
  // `font`, or (for null) a 10-point "MS Sans Serif" made once; 0 without a control.
  int ApplyFont(HFONT font);

 private:
  common::UniqueGdiObject font_;
  bool bold_ = false;
};

// A control wrapper with its own font, text and background colours.
class CColorTextCtrl {
 public:
  CColorTextCtrl();
  HWND hWnd = nullptr;

  void SetWeight(int weight) { weight_ = weight; }
  void SetPointSize(int points) { pointSize_ = points; }
  void SetFaceName(const std::wstring& face) { face_ = face; }
  void SetUnderline(BOOL underline) { underline_ = underline != FALSE; }
  int ApplyFont(HFONT font);
  void SetTextColor(BYTE r, BYTE g, BYTE b) { text_ = RGB(r, g, b); }
  // A new solid brush of that colour; the one it replaces is deleted.
  void SetBackColor(BYTE r, BYTE g, BYTE b);
  COLORREF GetTextColor() const { return text_; }
  COLORREF GetBackColor() const { return back_; }
  HBRUSH GetBackBrush() const;

 private:
  common::UniqueGdiObject font_;
  common::UniqueGdiObject brush_;
  int weight_ = 0;
  int pointSize_ = 9;
  COLORREF text_;
  COLORREF back_;
  std::wstring face_ = L"MS Sans Serif";
  bool underline_ = false;
};

}  // namespace pellark
