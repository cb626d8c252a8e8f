// Stand-in for a per-model status library as the monitoring-target code
// loads it: PrSetRegDefaultValue logs its arguments to STANDIN_LOG and
// answers STANDIN_PRN_RESULT (default 0). When STANDIN_PRN_CALLBACK holds
// the address of a function in the calling process (hexadecimal), it calls
// that function first, so a test can re-enter its caller from inside.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

namespace {

// Null arguments show as "(null)" in this stand-in's log.
std::string Narrow(const wchar_t* text) { return text ? doubles::LogText(text) : "(null)"; }

}  // namespace

extern "C" {

int __cdecl PrSetRegDefaultValue(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                 const wchar_t* model, const wchar_t* datFile) {
  doubles::StandinLog("PrSetRegDefaultValue printer=%s driver=%s port=%s model=%s datfile=%s",
                      Narrow(printer).c_str(), Narrow(driver).c_str(), Narrow(port).c_str(), Narrow(model).c_str(),
                      Narrow(datFile).c_str());
  const std::string callback = doubles::EnvText("STANDIN_PRN_CALLBACK");
  if (!callback.empty()) {
    auto fn = reinterpret_cast<void (*)()>(static_cast<uintptr_t>(std::strtoull(callback.c_str(), nullptr, 16)));
    if (fn) fn();
  }
  const std::string result = doubles::EnvText("STANDIN_PRN_RESULT");
  return result.empty() ? 0 : std::atoi(result.c_str());
}

int __cdecl PrStandInVersion() { return 1; }

}  // extern "C"
