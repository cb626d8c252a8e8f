/*
 * Converts text between UTF-16 and the system's 8-bit code page, one function for each direction,
 * passing lengths explicitly so that neither conversion depends on the source being terminated.
 */
#include "monitor/core/bidi/ansi_text.h"

#include <windows.h>

#include <cwchar>
#include <limits>

namespace pellark {

bool ToAnsiName(const wchar_t* name, std::vector<char>& out) {
  out.clear();
  if (!name) return false;
  const size_t length = std::wcslen(name);
  // Two bytes per UTF-16 unit plus a terminator: a name of 3 units gets 7 bytes, of which the
  // conversion may fill 6, so the last one stays zero.
  const size_t capacity = length * 2 + 1;
  if (capacity > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  out.assign(capacity, '\0');
  if (length == 0) return true;
  const int n = ::WideCharToMultiByte(CP_ACP, 0, name, static_cast<int>(length), out.data(),
                                      static_cast<int>(capacity - 1), nullptr, nullptr);
  return n > 0;
}

std::wstring FromAnsiText(const char* text, size_t length) {
  if (!text || length == 0 || length > static_cast<size_t>(std::numeric_limits<int>::max())) return std::wstring();
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), &out[0], n);
  return out;
}

}  // namespace pellark
