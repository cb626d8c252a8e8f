// Loading outside libraries without the search path: a library named with a
// folder is loaded from exactly there; a bare file name is looked up in the
// system folder only, never in the current folder or along PATH, where
// anyone could have put a file of that name.
#pragma once

#include <windows.h>

#include <string>

namespace common {

inline bool HasFolder(const std::wstring& path) {
  return path.find_first_of(L"\\/:") != std::wstring::npos;
}

// The file that LoadOutsideLibrary would load.
inline std::wstring ResolveOutsideLibraryPath(const std::wstring& path) {
  if (path.empty() || HasFolder(path)) return path;
  wchar_t system[MAX_PATH + 1] = {};
  UINT length = ::GetSystemDirectoryW(system, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::wstring();
  return std::wstring(system, length) + L"\\" + path;
}

inline HMODULE LoadOutsideLibrary(const std::wstring& path) {
  if (path.empty()) return nullptr;
  if (HasFolder(path)) return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace common
