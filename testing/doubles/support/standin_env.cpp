/*
 * Each call reads the process environment afresh into a stack buffer; unset, empty and overlong
 * variables all come back empty, which EnvNumber turns into its fallback.
 */
#include "testing/doubles/support/standin_env.h"

#include <windows.h>

#include <cstdlib>

namespace doubles {

namespace {
constexpr DWORD kLongest = 1024;
}  // namespace

std::string EnvText(const char* name) {
  char text[kLongest];
  const DWORD n = ::GetEnvironmentVariableA(name, text, kLongest);
  return n == 0 || n >= kLongest ? std::string() : std::string(text, n);
}

std::wstring EnvWide(const wchar_t* name) {
  wchar_t text[kLongest];
  const DWORD n = ::GetEnvironmentVariableW(name, text, kLongest);
  return n == 0 || n >= kLongest ? std::wstring() : std::wstring(text, n);
}

int32_t EnvNumber(const char* name, int32_t fallback) {
  const std::string text = EnvText(name);
  // Text that does not start with a number gives 0, not the fallback.
  return text.empty() ? fallback : static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace doubles
