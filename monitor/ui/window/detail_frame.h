// The status window's frame as Windows sees it: where it stands (centred,
// or at the position remembered in the printer's record), its system menu
// and icon, the menu items a size change greys, the focus it puts aside
// while inactive, the brushes of its statics and the size it keeps while
// moved.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/gdi.h"
#include "monitor/ui/window/dialog_view.h"

namespace pellark {

// `remember`: at the position in record `recordKey` (stored back after the
// screen's rules), else centred.
void RestorePosition(HWND window, const std::wstring& recordKey, bool remember, int type);
// WM_MOVE of a window that remembers its position.
void SavePosition(HWND window, const std::wstring& recordKey);
// The version item added to the system menu, size and maximize taken out,
// the status window's icon set.
void SetUpSystemMenuAndIcon(HWND window, HMODULE resources);
// WM_SIZE: the system menu's restore and minimize items, the title.
void AfterSize(HWND window, WPARAM kind, CDialogView& view);
// After the tips turned: the window moved up when it now reaches below the screen.
void KeepOnScreen(HWND window);
// The brush of static `control` (the yellow one when held, else white).
HBRUSH StaticBrushFor(HDC dc, HWND control, CDialogView& view, const common::UniqueGdiObject& yellow);
// WM_MOVING: the rectangle keeps the size `size` noted.
void KeepSize(RECT* r, const RECT& size);

// The control that had the focus when the window last went inactive, given
// back as it comes back.
class FocusAside {
 public:
  void Activate(HWND window, bool active);

 private:
  HWND aside_ = nullptr;
};

}  // namespace pellark
