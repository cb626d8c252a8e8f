// The dialog bases' window side: the static procedures, the loop of the
// loop dialog, the double-byte font and the small window helpers.
#include "monitor/ui/base/base_dialogs.h"

#include <vector>

#include "monitor/core/context/monitor_context.h"
#include "monitor/ui/base/base_model.h"

namespace pellark {
namespace {

class SystemDoubleByte : public DoubleByteQuestion {
 public:
  bool IsDoubleByteSystem() override { return ::GetSystemMetrics(SM_DBCSENABLED) != 0; }
};

BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
  ::SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  return TRUE;
}

HINSTANCE TemplateModule(HINSTANCE own) { return own ? own : GetMonitorContext().GetResourceModule(); }

}  // namespace

common::SeamSlot<DoubleByteQuestion>& DoubleByteSeam() {
  static SystemDoubleByte system;
  static common::SeamSlot<DoubleByteQuestion> slot(system);
  return slot;
}

// ---- CBaseWnd ------------------------------------------------------------

void CBaseWnd::SetWindowText(const std::wstring& text) const {
  if (hWnd) ::SetWindowTextW(hWnd, text.c_str());
}
void CBaseWnd::ShowWindow(int command) const {
  if (hWnd) ::ShowWindow(hWnd, command);
}
void CBaseWnd::EnableWindow(BOOL enable) const {
  if (hWnd) ::EnableWindow(hWnd, enable);
}
void CBaseWnd::InvalidateRect(BOOL erase) const {
  if (hWnd) ::InvalidateRect(hWnd, nullptr, erase);
}
void CBaseWnd::SetButtonStyle(UINT style, BOOL redraw) const {
  if (hWnd) ::SendMessageW(hWnd, BM_SETSTYLE, style, redraw);
}
void CBaseWnd::EndDialog(INT_PTR result) const {
  if (hWnd) ::EndDialog(hWnd, result);
}

std::wstring CBaseWnd::GetWindowText() const {
  if (!hWnd) return std::wstring();
  std::vector<wchar_t> buffer(64);
  for (;;) {
    const int count = ::GetWindowTextW(hWnd, buffer.data(), static_cast<int>(buffer.size()));
    if (count <= 0) return std::wstring();
    if (static_cast<size_t>(count) + 1 < buffer.size()) return std::wstring(buffer.data(), static_cast<size_t>(count));
    buffer.resize(buffer.size() + 64);
  }
}

// ---- The dialog font -------------------------------------------------------

HFONT MakeDialogFont(HWND dialog) {
  DialogFontFacts facts;
  facts.doubleByteSystem = DoubleByteSeam().Active().IsDoubleByteSystem();
  HFONT current = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
  LOGFONTW own{};
  facts.hasFont = current && ::GetObjectW(current, sizeof own, &own) != 0;
  if (facts.hasFont) {
    facts.face = own.lfFaceName;
    facts.height = own.lfHeight;
  }
  HDC dc = ::GetDC(dialog);
  if (dc) {
    facts.logPixelsY = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(dialog, dc);
  }
  HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
  if (!stock) stock = ::GetStockObject(SYSTEM_FONT);
  LOGFONTW gui{};
  facts.hasGuiFont = stock && ::GetObjectW(stock, sizeof gui, &gui) != 0;
  facts.guiHeight = gui.lfHeight;
  const DialogFontPlan plan = PlanDialogFont(facts);
  if (!plan.create) return nullptr;
  gui.lfHeight = plan.height;
  HFONT font = ::CreateFontIndirectW(&gui);
  if (font) ::SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return font;
}

void BringDialogToFront(HWND dialog) {
  if (::SetForegroundWindow(dialog)) {
    // A dialog that its thread had already made active while another
    // program held the foreground is not always told that it now has it;
    // its caption is drawn lit here.
    ::SendMessageW(dialog, WM_NCACTIVATE, TRUE, 0);
    return;
  }
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  ::SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, keep);
  ::SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
}

// ---- The static procedures ---------------------------------------------------

struct DialogBinding {
  template <typename Dialog>
  static INT_PTR Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT placeFlags) {
    if (message == WM_INITDIALOG) {
      auto* self = reinterpret_cast<Dialog*>(lParam);
      if (!self) return FALSE;
      self->hWnd = hwnd;
      self->AttachControls(hwnd);
      ::SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
      self->font_.reset(MakeDialogFont(hwnd));
      if (self->font_) ::EnumChildWindows(hwnd, SetFontOnChild, reinterpret_cast<LPARAM>(self->font_.get()));
      RECT r{};
      ::GetWindowRect(hwnd, &r);
      const DialogPlace place = CentreOnScreen(r.left, r.top, r.right, r.bottom, ::GetSystemMetrics(SM_CXSCREEN),
                                               ::GetSystemMetrics(SM_CYSCREEN));
      ::SetWindowPos(hwnd, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | placeFlags);
      return self->DlgProc(hwnd, message, wParam, lParam);
    }
    auto* self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    // WM_NCDESTROY without an object (a loop dialog lets go of its object at
    // WM_DESTROY) answers 0 like WM_DESTROY: only an unanswered WM_NCDESTROY
    // lets the dialog manager free the dialog's own record and the font it
    // made from the template, which an answer of -1 would leave behind at
    // every dialog's end.
    if (!self) return message == WM_DESTROY || message == WM_NCDESTROY ? 0 : -1;
    if (message == WM_DESTROY) {
      self->font_.reset();
      const INT_PTR result = self->DlgProc(hwnd, message, wParam, lParam);
      Destroyed(*self);
      return result;
    }
    return self->DlgProc(hwnd, message, wParam, lParam);
  }

  static void Destroyed(CBaseDlg&) {}
  // A loop dialog whose window goes while its loop runs, without
  // EndLoopDialog (its owner was destroyed), ends the loop with IDCANCEL
  // instead of leaving it to wait for ever.
  static void Destroyed(CBaseLoopDlg& self) {
    ::SetWindowLongPtrW(self.hWnd, DWLP_USER, 0);
    self.hWnd = nullptr;
    if (self.running_ && !self.ended_) {
      self.ended_ = true;
      ::PostQuitMessage(IDCANCEL);
    }
  }
};

INT_PTR CALLBACK BaseDialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogBinding::Procedure<CBaseDlg>(hwnd, message, wParam, lParam, 0);
}

INT_PTR CALLBACK BaseLoopDialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogBinding::Procedure<CBaseLoopDlg>(hwnd, message, wParam, lParam, SWP_NOACTIVATE);
}

// ---- CBaseDlg ----------------------------------------------------------------

INT_PTR CBaseDlg::DoModal() {
  if (nTemplateId == 0) return -1;
  const HINSTANCE module = TemplateModule(hInstance);
  if (!module) return -1;
  return ::DialogBoxParamW(module, MAKEINTRESOURCEW(nTemplateId), hParent, BaseDialogProcedure,
                           reinterpret_cast<LPARAM>(this));
}

INT_PTR CBaseDlg::DlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
void CBaseDlg::AttachControls(HWND) {}

// ---- CBaseLoopDlg --------------------------------------------------------------

CBaseLoopDlg::~CBaseLoopDlg() {
  // The window must not outlive the object its procedure calls.
  if (hWnd && ::IsWindow(hWnd)) {
    ::SetWindowLongPtrW(hWnd, DWLP_USER, 0);
    ::DestroyWindow(hWnd);
  }
}

INT_PTR CBaseLoopDlg::DoModal() {
  if (nTemplateId == 0) return -1;
  const HINSTANCE module = TemplateModule(hInstance);
  if (!module) return -1;
  const bool disabledHere = hParent && ::IsWindowEnabled(hParent);  // else it stays disabled
  if (disabledHere) ::EnableWindow(hParent, FALSE);
  ended_ = false;
  if (!::CreateDialogParamW(module, MAKEINTRESOURCEW(nTemplateId), hParent, BaseLoopDialogProcedure,
                            reinterpret_cast<LPARAM>(this))) {
    if (disabledHere) ::EnableWindow(hParent, TRUE);
    return -1;
  }
  running_ = true;
  MSG message{};
  BOOL got;
  while ((got = ::GetMessageW(&message, nullptr, 0, 0)) != 0 && got != -1) {
    if (!PreTranslateMessage(&message) && !(hWnd && ::IsDialogMessageW(hWnd, &message))) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  running_ = false;
  if (hWnd) ::DestroyWindow(hWnd);
  // The parent ends as it was found: ending the dialog may have enabled an
  // owner that was disabled before.
  if (hParent && ::IsWindow(hParent)) ::EnableWindow(hParent, disabledHere ? TRUE : FALSE);
  return static_cast<INT_PTR>(message.wParam);
}

INT_PTR CBaseLoopDlg::DlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
void CBaseLoopDlg::AttachControls(HWND) {}
BOOL CBaseLoopDlg::PreTranslateMessage(MSG*) { return FALSE; }

void CBaseLoopDlg::EndLoopDialog(INT_PTR result) {
  if (!hWnd) return;
  ::EndDialog(hWnd, result);
  ended_ = true;
  ::PostQuitMessage(static_cast<int>(result));
}

// ---- Font and colour wrappers ---------------------------------------------------

namespace {

int32_t HeightForPoints(HWND control, int points) {
  HWND parent = control ? ::GetParent(control) : nullptr;
  HDC dc = ::GetDC(parent);
  const int perInch = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ::ReleaseDC(parent, dc);
  return -MulDivRounded(points, perInch, 72);
}

}  // namespace

int CFontCtrl::ApplyFont(HFONT font) {
  if (!hWnd) return 0;
  if (!font) {
    if (!font_) {
      font_.reset(::CreateFontW(HeightForPoints(hWnd, 10), 0, 0, 0, bold_ ? FW_HEAVY : FW_DONTCARE, FALSE, FALSE,
                                FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                FF_SWISS, L"MS Sans Serif"));
    }
    font = static_cast<HFONT>(font_.get());
  }
  ::SendMessageW(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return 1;
}

CColorTextCtrl::CColorTextCtrl() : text_(::GetSysColor(COLOR_BTNTEXT)), back_(::GetSysColor(COLOR_BTNFACE)) {}

int CColorTextCtrl::ApplyFont(HFONT font) {
  if (!hWnd) return 0;
  if (!font) {
    if (!font_) {
      font_.reset(::CreateFontW(HeightForPoints(hWnd, pointSize_), 0, 0, 0, weight_, FALSE, underline_, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS,
                                face_.c_str()));
    }
    font = static_cast<HFONT>(font_.get());
  }
  ::SendMessageW(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return 1;
}

void CColorTextCtrl::SetBackColor(BYTE r, BYTE g, BYTE b) {
  back_ = RGB(r, g, b);
  brush_.reset(::CreateSolidBrush(back_));  // the replaced brush is deleted
}

HBRUSH CColorTextCtrl::GetBackBrush() const {
  return brush_ ? static_cast<HBRUSH>(brush_.get()) : ::GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace pellark
