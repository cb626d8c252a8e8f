// Stand-in for a per-model status library as the monitoring-target code
// loads it: PrSetRegDefaultValue logs its arguments to STANDIN_LOG and
// answers STANDIN_PRN_RESULT (default 0). When STANDIN_PRN_CALLBACK holds
// the address of a function in the calling process (hexadecimal), it calls
// that function first, so a test can re-enter its caller from inside.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "testing/doubles/support/standin_log.h"

namespace {

std::string Narrow(const wchar_t* text) {
  if (!text) return "(null)";
  std::string out;
  for (; *text; ++text) out.push_back(*text < 128 ? static_cast<char>(*text) : '?');
  return out;
}

std::string Env(const char* name) {
  char text[64];
  DWORD n = ::GetEnvironmentVariableA(name, text, sizeof text);
  return n == 0 || n >= sizeof text ? std::string() : std::string(text, n);
}

}  // namespace

extern "C" {

int __cdecl PrSetRegDefaultValue(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                 const wchar_t* model, const wchar_t* datFile) {
  doubles::StandinLog("PrSetRegDefaultValue printer=%s driver=%s port=%s model=%s datfile=%s",
                      Narrow(printer).c_str(), Narrow(driver).c_str(), Narrow(port).c_str(), Narrow(model).c_str(),
                      Narrow(datFile).c_str());
  const std::string callback = Env("STANDIN_PRN_CALLBACK");
  if (!callback.empty()) {
    auto fn = reinterpret_cast<void (*)()>(static_cast<uintptr_t>(std::strtoull(callback.c_str(), nullptr, 16)));
    if (fn) fn();
  }
  const std::string result = Env("STANDIN_PRN_RESULT");
  return result.empty() ? 0 : std::atoi(result.c_str());
}

int __cdecl PrStandInVersion() { return 1; }

}  // extern "C"
