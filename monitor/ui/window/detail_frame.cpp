/*
 * Places the status window, trims its system menu and serves its size, move, colour and activation
 * messages. Positions live in the printer's record under the current user: RestorePosition reads
 * them, fits them to the screen and writes them back, while SavePosition stores where the window
 * stands. Both take an empty record key to mean there is no record. The functions keep nothing
 * between calls; FocusAside alone holds a control's handle from one activation message to the
 * next.
 */
#include "monitor/ui/window/detail_frame.h"

#include <cstdint>

#include "common/win32/resource_string.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/window/window_model.h"

namespace pellark {

void RestorePosition(HWND window, const std::wstring& recordKey, bool remember, int type) {
  RECT r{};
  ::GetWindowRect(window, &r);
  const int32_t width = r.right - r.left;
  const int32_t height = r.bottom - r.top;
  int32_t x;
  int32_t y;
  if (remember) {
    // The full-screen metrics give the client area of a maximized window on the primary monitor,
    // without the caption, so the caption's height is passed along separately.
    ScreenMetrics screen;
    screen.fullWidth = ::GetSystemMetrics(SM_CXFULLSCREEN);
    screen.fullHeight = ::GetSystemMetrics(SM_CYFULLSCREEN);
    screen.caption = ::GetSystemMetrics(SM_CYCAPTION);
    // These stay absent when there is no record, and a missing value reads the same way, so
    // RememberedPosition sees one kind of absence.
    DWORD storedX = kAbsentPosition;
    DWORD storedY = kAbsentPosition;
    if (!recordKey.empty()) {
      CRegistryKey key(HKEY_CURRENT_USER, recordKey.c_str(), false, KEY_READ);
      storedX = key.QueryDword(L"PopupPOSX", kAbsentPosition);
      storedY = key.QueryDword(L"PopupPOSY", kAbsentPosition);
    }
    const WindowPosition position = RememberedPosition(storedX, storedY, type, width, height, screen);
    x = position.x;
    y = position.y;
    // The fitted position replaces the stored one, so the record holds where the window was really
    // put.
    if (!recordKey.empty()) {
      CRegistryKey key(HKEY_CURRENT_USER, recordKey.c_str(), false, KEY_SET_VALUE);
      key.SetDword(L"PopupPOSX", static_cast<DWORD>(x));
      key.SetDword(L"PopupPOSY", static_cast<DWORD>(y));
    }
  } else {
    // Half the space left over goes on each side: a window 400 wide on a screen 1920 wide gets x =
    // 760.
    x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SavePosition(HWND window, const std::wstring& recordKey) {
  if (recordKey.empty()) return;
  RECT r{};
  ::GetWindowRect(window, &r);
  CRegistryKey key(HKEY_CURRENT_USER, recordKey.c_str(), false, KEY_SET_VALUE);
  key.SetDword(L"PopupPOSX", static_cast<DWORD>(r.left));
  key.SetDword(L"PopupPOSY", static_cast<DWORD>(r.top));
}

void SetUpSystemMenuAndIcon(HWND window, HMODULE resources) {
  // FALSE gives this window its own copy of the system menu, so the changes stay with it.
  HMENU menu = ::GetSystemMenu(window, FALSE);
  if (menu) {
    const std::wstring item = common::ResourceString(resources, IDS_VERSION_MENU_ITEM);
    // Without the text the separator is left out too, so no bare line ends the menu.
    if (!item.empty()) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuW(menu, MF_STRING, IDM_VERSION_FIRST, item.c_str());
    }
    ::DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    ::DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
  }
  HMODULE pictures = GetMonitorContext().GetBitmapModule();
  if (!pictures) pictures = resources;
  // Shared icons: the system keeps them for the module's life.
  HICON icon = static_cast<HICON>(
      ::LoadImageW(pictures, MAKEINTRESOURCEW(IDI_STATUS_WINDOW), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  if (icon) {
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
}

void AfterSize(HWND window, WPARAM kind, CDialogView& view) {
  // Other kinds, such as a maximize, leave menu and title as they are.
  if (kind != SIZE_MINIMIZED && kind != SIZE_RESTORED) return;
  const SizeMenu menu = MenuAfterSize(kind == SIZE_MINIMIZED, view.GetDialogType());
  HMENU system = ::GetSystemMenu(window, FALSE);
  if (system) {
    ::EnableMenuItem(system, SC_RESTORE, MF_BYCOMMAND | (menu.restoreEnabled ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(system, SC_MINIMIZE, MF_BYCOMMAND | (menu.minimizeGrayed ? MF_GRAYED : MF_ENABLED));
  }
  if (menu.renewTitle) view.RenewTitle(kind);
}

void KeepOnScreen(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  // Client height plus caption gives the lowest usable line. If that is 1040 and the window spans
  // 700 to 1100, it moves up by 60 to 640.
  const int32_t bottom = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION);
  if (r.bottom <= bottom) return;
  int32_t top = r.top - (r.bottom - bottom);
  // A window taller than the screen keeps its title bar in view and runs over at the bottom.
  if (top < 0) top = 0;
  ::SetWindowPos(window, nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH StaticBrushFor(HDC dc, HWND control, CDialogView& view, const common::UniqueGdiObject& yellow) {
  switch (BrushForStatic(::GetDlgCtrlID(control))) {
    case StaticBrush::kWhite:
      return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    case StaticBrush::kYellow:
      // EndProc frees the yellow brush, and a static painted without it falls back to white.
      return yellow ? static_cast<HBRUSH>(yellow.get()) : static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    case StaticBrush::kViews:
    default:
      return view.OnCtlColorStatic(dc, control);
  }
}

void KeepSize(RECT* r, const RECT& size) {
  if (!r) return;
  r->right = r->left + (size.right - size.left);
  r->bottom = r->top + (size.bottom - size.top);
}

void FocusAside::Activate(HWND window, bool active) {
  // Handled here, the message skips the dialog manager's own keeping of the
  // focus: the window puts its focus control aside as it goes inactive (a
  // dialog it opens, another program) and gives it back as it comes back.
  if (!active) {
    HWND focus = ::GetFocus();
    // Focus outside this window is not noted, and the earlier control stays. On return the control
    // must still be a visible, enabled child, since it may have been hidden or destroyed
    // meanwhile.
    if (focus && ::IsChild(window, focus)) aside_ = focus;
  } else if (aside_ && ::IsChild(window, aside_) && ::IsWindowVisible(aside_) && ::IsWindowEnabled(aside_)) {
    ::SetFocus(aside_);
  }
}

}  // namespace pellark
