// The extra items of the tray menu draw themselves: a bitmap, the text, and
// on the driver-update item the shield that tells the user it asks for
// administrator rights. Only the agent's own menu items are measured or
// drawn.
#include <windows.h>
#include <shellapi.h>

#include "common/win32/gdi.h"
#include "monitor/tray/frame/tray_menu.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

namespace {

constexpr int kBitmapMargin = 4;
// Without a bitmap the text starts 20 + 10 = 30 pixels from the box's edge. A 16-pixel bitmap
// gives 16 + 4 + 10 = 30 too, so both kinds of item line up.
constexpr int kTextOffsetWithoutBitmap = 20;
constexpr int kTextGap = 10;
constexpr UINT kShieldStockId = 77;           // SIID_SHIELD
constexpr UINT kShieldFlags = 0x100 | 0x001;  // SHGSI_ICON | SHGSI_SMALLICON

using GetStockIconInfoFn = HRESULT(WINAPI*)(UINT id, UINT flags, SHSTOCKICONINFO* info);

}  // namespace

// Looks the shell entry up at run time, so the program still loads where Shell32 does not export
// it; then, as when the module is not found, the answer is -1 and nothing is drawn. Otherwise the
// HRESULT comes back.
int Nv_SHGetStockSmallIconInfo(HDC dc, int x, int y, int width, int height) {
  HMODULE shell = ::GetModuleHandleW(L"Shell32.dll");
  if (!shell) return -1;
  const auto get =
      reinterpret_cast<GetStockIconInfoFn>(reinterpret_cast<void*>(::GetProcAddress(shell, "SHGetStockIconInfo")));
  if (!get) return -1;
  SHSTOCKICONINFO info = {};
  info.cbSize = sizeof info;
  const HRESULT result = get(kShieldStockId, kShieldFlags, &info);
  // The icon handle belongs to the caller and is destroyed after drawing, or each repaint would
  // leak one. A 16-pixel bitmap gets a 12-pixel shield, starting 5 pixels in from its left and
  // top.
  if (SUCCEEDED(result) && info.hIcon) {
    ::DrawIconEx(dc, x + 5, y + 5, info.hIcon, width - 4, height - 4, 0, nullptr, DI_NORMAL);
    ::DestroyIcon(info.hIcon);
  }
  return static_cast<int>(result);
}

void CTrayMenu::OnMeasureItem(MEASUREITEMSTRUCT* item) const {
  if (!item || item->CtlType != ODT_MENU) return;
  const ExMenuItem* record = ExItem(static_cast<int>(item->itemID));
  if (!record) return;
  // An information context is deleted like a memory DC.
  common::UniqueMemoryDc ic(::CreateICW(L"DISPLAY", nullptr, nullptr, nullptr));
  SIZE extent = {};
  // Without a context the extent stays zero and the item is only as wide as the check mark.
  if (ic) {
    const wchar_t* text = record->Text();
    ::GetTextExtentPoint32W(ic.get(), text, static_cast<int>(wcslen(text)), &extent);
  }
  item->itemWidth = static_cast<UINT>(extent.cx + ::GetSystemMetrics(SM_CXMENUCHECK));
  item->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU));
}

void CTrayMenu::OnDrawItem(const DRAWITEMSTRUCT* item) const {
  if (!item || item->CtlType != ODT_MENU) return;
  const int id = static_cast<int>(item->itemID);
  const ExMenuItem* record = ExItem(id);
  if (!record) return;
  HDC dc = item->hDC;
  const RECT& box = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const int background = selected ? COLOR_HIGHLIGHT : COLOR_MENU;
  ::FillRect(dc, &box, ::GetSysColorBrush(background));

  int offset = kTextOffsetWithoutBitmap;
  if (HBITMAP bitmap = record->Bitmap()) {
    BITMAP size = {};
    ::GetObjectW(bitmap, sizeof size, &size);
    const int x = m_fRtl ? box.right - size.bmWidth - kBitmapMargin : box.left + kBitmapMargin;
    // Centres the bitmap: a 22-pixel box and a 16-pixel bitmap leave 3 pixels above it.
    const int y = box.top + (box.bottom - box.top - size.bmHeight) / 2;
    common::UniqueMemoryDc source(::CreateCompatibleDC(dc));
    if (source) {
      // A bitmap can be selected into only one DC at a time. This selection ends before `source`
      // goes, so the item's bitmap is free again for the next repaint.
      common::ScopedSelect select(source.get(), bitmap);
      ::BitBlt(dc, x, y, size.bmWidth, size.bmHeight, source.get(), 0, 0, SRCCOPY);
    }
    offset = size.bmWidth + kBitmapMargin;
    // Drawn after the bitmap because the shield lies on top of it; an item without a bitmap gets
    // none.
    if (values_.IsDriverUpdateItem(id)) Nv_SHGetStockSmallIconInfo(dc, x, y, size.bmWidth, size.bmHeight);
  }

  // The DC is lent by the menu, so its old colours, and below its text alignment, are put back
  // after drawing.
  const COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  const COLORREF oldBack = ::SetBkColor(dc, ::GetSysColor(background));
  const wchar_t* text = record->Text();
  const int length = static_cast<int>(wcslen(text));
  SIZE extent = {};
  ::GetTextExtentPoint32W(dc, text, length, &extent);
  const int y = box.top + (box.bottom - box.top - extent.cy) / 2;
  // With TA_RIGHT the x passed is the text's right edge. For a box ending at 200 and an offset of
  // 20 the text ends at 170, the mirror image of the left-to-right case.
  if (m_fRtl) {
    const UINT oldAlign = ::GetTextAlign(dc);
    if (::SetTextAlign(dc, TA_RTLREADING | TA_RIGHT) == GDI_ERROR) TrayLog(L"GDI Error");
    ::TextOutW(dc, box.right - offset - kTextGap, y, text, length);
    ::SetTextAlign(dc, oldAlign);
  } else {
    ::TextOutW(dc, box.left + offset + kTextGap, y, text, length);
  }
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBack);
}

}  // namespace quillon
