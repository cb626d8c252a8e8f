// One extra item of the tray menu: its command id, its bitmap (deleted with
// the item) and its text, which the owner-drawn menu item points to.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/win32/gdi.h"

namespace quillon {

class ExMenuItem {
 public:
  ExMenuItem() = default;
  virtual ~ExMenuItem() = default;
  ExMenuItem(const ExMenuItem&) = delete;
  ExMenuItem& operator=(const ExMenuItem&) = delete;

  // Takes the bitmap in any case; false when the text does not fit the
  // record.
  bool Set(int32_t id, HBITMAP bitmap, const std::wstring& text) {
    m_hBitmap.reset(bitmap);
    if (text.size() >= MAX_PATH) return false;
    m_nID = id;
    text.copy(m_szText, text.size());
    m_szText[text.size()] = L'\0';
    return true;
  }

  int32_t Id() const { return m_nID; }
  HBITMAP Bitmap() const { return static_cast<HBITMAP>(m_hBitmap.get()); }
  const wchar_t* Text() const { return m_szText; }

 private:
  int32_t m_nID = 0;
  common::UniqueGdiObject m_hBitmap;
  wchar_t m_szText[MAX_PATH] = {};
};

}  // namespace quillon
