// A string resource of a module, read in place with its real length (no
// buffer size: the system hands out the string where it lies), so nothing
// is read beyond it.
#pragma once

#include <windows.h>

#include <string>

namespace common {

// False, with an empty text, when the id is out of range or the string is
// missing or empty.
inline bool LoadResourceString(HMODULE module, int id, std::wstring* out) {
  out->clear();
  if (id <= 0 || id > 0xFFFF) return false;
  const wchar_t* text = nullptr;
  const int length = ::LoadStringW(module, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return false;
  out->assign(text, static_cast<size_t>(length));
  return true;
}

// The string, or an empty text.
inline std::wstring ResourceString(HMODULE module, int id) {
  std::wstring text;
  LoadResourceString(module, id, &text);
  return text;
}

}  // namespace common
