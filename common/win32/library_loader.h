// Loading outside libraries by the one path policy of common/library_path.h:
// a full path as given, any other name from the system folder only.
#pragma once

#include <windows.h>

#include <string>

#include "common/library_path.h"
#include "common/win32/unique_handle.h"

namespace common {

// The system folder, or empty when the system cannot tell.
inline std::wstring SystemFolderW() {
  wchar_t folder[MAX_PATH + 1] = {};
  UINT length = ::GetSystemDirectoryW(folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::wstring();
  return std::wstring(folder, length);
}
inline std::string SystemFolderA() {
  char folder[MAX_PATH + 1] = {};
  UINT length = ::GetSystemDirectoryA(folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::string();
  return std::string(folder, length);
}

// The file that LoadOutsideLibrary would load; empty when there is none.
inline std::wstring ResolveOutsideLibraryPath(const std::wstring& name) {
  std::wstring path;
  BuildLibraryPath(name, IsFullLibraryPath(name) ? std::wstring() : SystemFolderW(), path);
  return path;
}

// Loads by full path, so the loader never searches; a library's own
// dependencies are looked up beside it first.
inline HMODULE LoadOutsideLibrary(const std::wstring& name) {
  std::wstring path = ResolveOutsideLibraryPath(name);
  if (path.empty()) return nullptr;
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

inline UniqueModule LoadOutsideModule(const std::wstring& name) { return UniqueModule(LoadOutsideLibrary(name)); }

}  // namespace common
