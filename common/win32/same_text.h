// Names the system compares without regard to case (printers, drivers,
// ports, paths, file names): an ordinal comparison that ignores case, of
// the whole texts (a text holding a null is compared to its end).
#pragma once

#include <windows.h>

#include <climits>
#include <string>

namespace common {

inline bool SameText(const wchar_t* a, size_t aLength, const wchar_t* b, size_t bLength) {
  if (aLength > INT_MAX || bLength > INT_MAX) return false;
  return ::CompareStringOrdinal(a, static_cast<int>(aLength), b, static_cast<int>(bLength), TRUE) == CSTR_EQUAL;
}

inline bool SameText(const std::wstring& a, const std::wstring& b) {
  return SameText(a.data(), a.size(), b.data(), b.size());
}

inline bool SameText(const std::u16string& a, const std::u16string& b) {
  return SameText(reinterpret_cast<const wchar_t*>(a.data()), a.size(), reinterpret_cast<const wchar_t*>(b.data()),
                  b.size());
}

}  // namespace common
