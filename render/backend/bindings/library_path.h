// Where a library named in the job environment is loaded from: a name with a
// drive colon is used as it stands, a bare name only from the system
// directory (never the current or the application directory).
#pragma once

#include <string>

namespace chromel {

// Longest path accepted, in characters (the terminating zero not counted).
constexpr size_t kMaxLibraryPath = 260;

// False for a null name, a missing system directory, or a path longer than
// kMaxLibraryPath.
bool BuildLibraryPath(const char* name, const char* systemDirectory, std::string& path);

}  // namespace chromel
