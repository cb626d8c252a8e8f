// Where an outside library is loaded from, for every loader in the system.
// A name that holds a drive colon is a full path and is used as it stands; any
// other name (a bare file name, or a relative path) is taken below the system
// folder only, never from the current folder, the program's folder or PATH,
// where anyone could have put a file of that name.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

namespace common {

inline constexpr size_t kNoPathLimit = std::numeric_limits<size_t>::max();

template <typename Char>
bool IsFullLibraryPath(const std::basic_string<Char>& name) {
  return name.find(static_cast<Char>(':')) != std::basic_string<Char>::npos;
}

// The path to load `name` from, or false (and `path` empty) for an empty
// name, a missing system folder, or a path longer than `maxLength` characters
// (the terminating zero not counted).
template <typename Char>
bool BuildLibraryPath(const std::basic_string<Char>& name, const std::basic_string<Char>& systemFolder,
                      std::basic_string<Char>& path, size_t maxLength = kNoPathLimit) {
  path.clear();
  if (name.empty()) return false;
  std::basic_string<Char> built;
  if (IsFullLibraryPath(name)) {
    built = name;
  } else {
    if (systemFolder.empty()) return false;
    built = systemFolder + static_cast<Char>('\\') + name;
  }
  if (built.size() > maxLength) return false;
  path = std::move(built);
  return true;
}

}  // namespace common
