// Where a library named in the job environment is loaded from: the one
// policy of common/library_path.h (a name with a drive colon as it stands, a
// bare name only from the system directory), over the caller's ANSI names
// and with the back end's path limit.
#pragma once

#include <string>

namespace chromel {

// Longest path accepted, in characters (the terminating zero not counted).
constexpr size_t kMaxLibraryPath = 260;

// False for a null name, a missing system directory, or a path longer than
// kMaxLibraryPath.
bool BuildJobLibraryPath(const char* name, const char* systemDirectory, std::string& path);

}  // namespace chromel
