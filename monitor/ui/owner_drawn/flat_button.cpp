/*
 * Holds a button's caption, background brush and font, and draws the button from them on request.
 * The owner's draw request and WM_PRINTCLIENT both end in the same drawing call, so screen and
 * printed image agree. The font is not passed along but asked from the control, so a font set by
 * WM_SETFONT is the one used.
 */
#include "monitor/ui/owner_drawn/flat_button.h"

#include "common/win32/resource_string.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/ui/owner_drawn/owner_drawn_paint.h"

namespace pellark {

bool CFlatButton::SetTextId(UINT id, HMODULE module) {
  // Loading into a local keeps the old caption when the resource is missing.
  std::wstring text;
  if (!common::LoadResourceString(module ? module : GetMonitorContext().GetResourceModule(), static_cast<int>(id),
                                  &text)) {
    return false;
  }
  caption_ = text;
  return true;
}

void CFlatButton::SetBackColor(COLORREF colour) {
  if (!brush_) brush_.reset(::CreateSolidBrush(colour));
}

// A null font selects the button's own, which is created once and then reused, so a weight set
// after that no longer changes it. WM_SETFONT does not hand over ownership: `font_` must live as
// long as the control uses it, and a caller's font stays the caller's to delete.
int CFlatButton::ApplyFont(HFONT font) {
  if (!hwnd()) return 0;
  if (!font) {
    if (!font_) {
      HDC dc = ::GetDC(hwnd());
      // The negative sign asks for character height instead of cell height. At 96 dots per inch, 9
      // points give -12.
      const int height = -::MulDiv(pointSize_, dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96, 72);
      if (dc) ::ReleaseDC(hwnd(), dc);
      font_.reset(::CreateFontW(height, 0, 0, 0, weight_, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, face_.c_str()));
    }
    font = static_cast<HFONT>(font_.get());
  }
  ::SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return 1;
}

void CFlatButton::DrawItem(const DRAWITEMSTRUCT& item) {
  PaintFlatButton(item.hDC, item.rcItem, item.itemState, item.itemAction, caption_, BackBrush(),
                  reinterpret_cast<HFONT>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
}

LRESULT CFlatButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The previous procedure runs first so that the focus has been dealt with when the repaint
      // is requested; its result is kept for the caller.
      const LRESULT result = CallPrevious(message, wParam, lParam);
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      return result;
    }
    case WM_PRINTCLIENT: {
      // No owner sends a draw request here, so one is built by hand for the whole button. Focus is
      // the one state it carries; pressed and disabled are not reported.
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_BUTTON;
      item.CtlID = static_cast<UINT>(::GetDlgCtrlID(hwnd()));
      item.itemAction = ODA_DRAWENTIRE;
      item.itemState = ::GetFocus() == hwnd() ? ODS_FOCUS : 0;
      item.hwndItem = hwnd();
      item.hDC = reinterpret_cast<HDC>(wParam);
      ::GetClientRect(hwnd(), &item.rcItem);
      DrawItem(item);
      return 0;
    }
    default:
      return CallPrevious(message, wParam, lParam);
  }
}

}  // namespace pellark
