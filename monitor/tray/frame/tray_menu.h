// The tray menu: menu 801 of the resource library with the printer's item
// first, then the extra items the driver's Menu values describe, each drawn
// by the agent (bitmap, text and, for the driver update, the shield). The
// menu and the extra items' records live as long as this object.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "monitor/tray/frame/ex_menu_item.h"
#include "monitor/tray/frame/menu_ids.h"
#include "monitor/tray/frame/menu_values.h"

namespace quillon {

class CTrayMenu {
 public:
  explicit CTrayMenu(const CMenuValues& values) : values_(values) {}
  ~CTrayMenu();
  CTrayMenu(const CTrayMenu&) = delete;
  CTrayMenu& operator=(const CTrayMenu&) = delete;

  // Menu 801 of `resources` with `name` as its default first item, then the
  // extra items (texts from `resources`, bitmaps from `bitmaps`). 0 when
  // menu 801 or its submenu is missing.
  int Load(HMODULE resources, HMODULE bitmaps, const std::wstring& name);
  // 1 when the text of item 901 reads right to left.
  int IsRtlOS(HMENU menu);
  // Appends the extra items; 0 when an item's text does not fit its record.
  int AddExMenu(HMENU menu, HMODULE resources, HMODULE bitmaps);
  void OnMeasureItem(MEASUREITEMSTRUCT* item) const;
  void OnDrawItem(const DRAWITEMSTRUCT* item) const;
  // Destroys the menu; the extra items' records stay until the object goes.
  void Destroy();

  HMENU Popup() const { return m_hPopup; }
  bool ReadsRightToLeft() const { return m_fRtl; }
  const ExMenuItem* ExItem(int id) const;

 private:
  const CMenuValues& values_;
  HMENU m_hMenu = nullptr;   // menu 801 of the resource library
  HMENU m_hPopup = nullptr;  // its first submenu, shown at the icon
  bool m_fRtl = false;
  std::array<std::unique_ptr<ExMenuItem>, kExtraItemCount> m_ExMenu;
};

// Draws the system's small shield icon at (x + 5, y + 5), (width - 4) by
// (height - 4); the stock-icon query's result, -1 when the system lacks it.
int Nv_SHGetStockSmallIconInfo(HDC dc, int x, int y, int width, int height);

}  // namespace quillon
