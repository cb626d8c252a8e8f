/*
 * Measures a text in the control's own font, shortens it to the client width and sets it as the
 * window text. If the client area, the device context or a measurement cannot be had, the full
 * text is set.
 */
#include "monitor/ui/owner_drawn/fitted_text.h"

#include "common/win32/gdi.h"
#include "monitor/ui/owner_drawn/owner_drawn_model.h"

namespace pellark {

void SetFittedText(HWND control, const std::wstring& text) {
  if (!control) return;
  RECT client{};
  if (!::GetClientRect(control, &client)) {
    ::SetWindowTextW(control, text.c_str());
    return;
  }
  HDC dc = ::GetDC(control);
  std::wstring shown = text;
  if (dc) {
    // A fresh device context does not carry the control's font, so widths would be wrong without
    // this selection. The block ends the selection before the context is released.
    common::ScopedSelect font(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    shown = FitText(text, client.right - client.left, [dc](const std::wstring& t, int32_t* width) {
      SIZE extent{};
      if (!::GetTextExtentPoint32W(dc, t.c_str(), static_cast<int>(t.size()), &extent)) return false;
      *width = extent.cx;
      return true;
    });
  }
  if (dc) ::ReleaseDC(control, dc);
  ::SetWindowTextW(control, shown.c_str());
}

}  // namespace pellark
