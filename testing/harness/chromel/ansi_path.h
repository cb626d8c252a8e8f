// Paths in the ANSI code page, as chromel's JobEnv names its files.
#pragma once

#include <string>

namespace caller {

// Empty when the path cannot be converted.
std::string AnsiPath(const std::wstring& path);

}  // namespace caller
