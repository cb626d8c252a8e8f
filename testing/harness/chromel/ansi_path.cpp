/*
 * Converts a wide path to the ANSI code page in two passes, first measuring and then filling the
 * string.
 */
#include "testing/harness/chromel/ansi_path.h"

#include <windows.h>

namespace caller {

std::string AnsiPath(const std::wstring& path) {
  int n = ::WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, &out[0], n, nullptr, nullptr);
  // n includes the terminating zero, which is dropped here.
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace caller
