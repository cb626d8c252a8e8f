// Stand-in for a per-model status library as the monitoring-target code
// loads it: PrSetRegDefaultValue logs its arguments to STANDIN_LOG and
// answers STANDIN_PRN_RESULT (default 0). When STANDIN_PRN_CALLBACK holds
// the address of a function in the calling process (hexadecimal), it calls
// that function first, so a test can re-enter its caller from inside. When
// STANDIN_PRN_TRAY holds "<enable>,<selected>", it writes "TrayIconEnable"
// and "TrayIconSelected" into the printer's monitoring-target record.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

namespace {

// Null arguments show as "(null)" in this stand-in's log.
std::string Narrow(const wchar_t* text) { return text ? doubles::LogText(text) : "(null)"; }

// The current user's record named after the printer, as the caller made it.
void WriteTrayValues(const wchar_t* printer, const std::string& values) {
  const size_t comma = values.find(',');
  if (!printer || comma == std::string::npos) return;
  const DWORD enable = static_cast<DWORD>(std::atoi(values.c_str()));
  const DWORD selected = static_cast<DWORD>(std::atoi(values.c_str() + comma + 1));
  HKEY list = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\NAVIR\\RKV3\\RKVData\\NVLTarget", 0, KEY_READ, &list) !=
      ERROR_SUCCESS) {
    return;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[64] = {};
    DWORD length = 64;
    if (::RegEnumKeyExW(list, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY record = nullptr;
    if (::RegOpenKeyExW(list, name, 0, KEY_ALL_ACCESS, &record) != ERROR_SUCCESS) continue;
    wchar_t named[260] = {};
    DWORD size = sizeof named - sizeof(wchar_t);
    if (::RegQueryValueExW(record, L"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(named), &size) ==
            ERROR_SUCCESS &&
        ::lstrcmpiW(named, printer) == 0) {
      ::RegSetValueExW(record, L"TrayIconEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable), sizeof enable);
      ::RegSetValueExW(record, L"TrayIconSelected", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&selected),
                       sizeof selected);
      doubles::StandinLog("PrSetRegDefaultValue tray values written");
    }
    ::RegCloseKey(record);
  }
  ::RegCloseKey(list);
}

}  // namespace

extern "C" {

int __cdecl PrSetRegDefaultValue(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                 const wchar_t* model, const wchar_t* datFile) {
  doubles::StandinLog("PrSetRegDefaultValue printer=%s driver=%s port=%s model=%s datfile=%s",
                      Narrow(printer).c_str(), Narrow(driver).c_str(), Narrow(port).c_str(), Narrow(model).c_str(),
                      Narrow(datFile).c_str());
  WriteTrayValues(printer, doubles::EnvText("STANDIN_PRN_TRAY"));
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
