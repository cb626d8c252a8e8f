// Stand-in for the per-user registry redirection library. Its procedures
// behave like the Windows registry functions of the same shape, with one
// twist that lets a test see that a call went through it: opening a key
// first tries the same path below "TrovaskStandIn\" of the same root, and
// only then the path itself. Every other program keeps seeing its keys.
//
// Scripted by the environment of the calling process:
//   TROVASK_LOG=<file>         every open appends "<this library's file name>
//                              open <subkey>", so a test sees which copy of
//                              the library opened which key
//   TROVASK_HOLD=<text>|<gate> an open whose subkey contains <text> sets the
//                              event "<gate>_entered", then waits (at most a
//                              minute) for the event "<gate>_go"
#include <windows.h>

#include <string>

#include "common/win32/unique_handle.h"
#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

namespace {

const wchar_t kPrefixW[] = L"TrovaskStandIn\\";
const char kPrefixA[] = "TrovaskStandIn\\";

// The file name of this copy of the library (the tests load it under
// several names).
std::string OwnFileName() {
  HMODULE self = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnFileName), &self);
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(self, path, MAX_PATH);
  const std::wstring full = path;
  return doubles::LogText(full.substr(full.rfind(L'\\') + 1).c_str());
}

// What the environment asks of an open of `subkey`: a log line, a hold.
void Opening(const std::string& subkey) {
  const std::wstring log = doubles::EnvWide(L"TROVASK_LOG");
  if (!log.empty()) doubles::AppendLogLine(log, OwnFileName() + " open " + subkey);
  const std::string hold = doubles::EnvText("TROVASK_HOLD");
  const size_t bar = hold.find('|');
  if (bar == std::string::npos || bar == 0 || subkey.find(hold.substr(0, bar)) == std::string::npos) return;
  const std::string gate = hold.substr(bar + 1);
  common::UniqueHandle entered(::CreateEventA(nullptr, TRUE, FALSE, (gate + "_entered").c_str()));
  common::UniqueHandle go(::CreateEventA(nullptr, TRUE, FALSE, (gate + "_go").c_str()));
  if (entered) ::SetEvent(entered.get());
  if (go) ::WaitForSingleObject(go.get(), 60000);
}

}  // namespace

extern "C" {

LONG WINAPI TrvCreateKeyExA(HKEY root, LPCSTR subkey, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                            LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  return ::RegCreateKeyExA(root, subkey, reserved, cls, options, access, security, result, disposition);
}

LONG WINAPI TrvCreateKeyExW(HKEY root, LPCWSTR subkey, DWORD reserved, LPWSTR cls, DWORD options, REGSAM access,
                            LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  return ::RegCreateKeyExW(root, subkey, reserved, cls, options, access, security, result, disposition);
}

LONG WINAPI TrvOpenKeyExA(HKEY root, LPCSTR subkey, DWORD options, REGSAM access, PHKEY result) {
  Opening(subkey ? subkey : "");
  if (subkey && ::RegOpenKeyExA(root, (std::string(kPrefixA) + subkey).c_str(), options, access, result) == 0) {
    return ERROR_SUCCESS;
  }
  return ::RegOpenKeyExA(root, subkey, options, access, result);
}

LONG WINAPI TrvOpenKeyExW(HKEY root, LPCWSTR subkey, DWORD options, REGSAM access, PHKEY result) {
  Opening(doubles::LogText(subkey));
  if (subkey && ::RegOpenKeyExW(root, (std::wstring(kPrefixW) + subkey).c_str(), options, access, result) == 0) {
    return ERROR_SUCCESS;
  }
  return ::RegOpenKeyExW(root, subkey, options, access, result);
}

LONG WINAPI TrvDeleteKeyA(HKEY key, LPCSTR subkey) { return ::RegDeleteKeyA(key, subkey); }
LONG WINAPI TrvDeleteKeyW(HKEY key, LPCWSTR subkey) { return ::RegDeleteKeyW(key, subkey); }
LONG WINAPI TrvCloseKey(HKEY key) { return ::RegCloseKey(key); }

LONG WINAPI TrvEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR cls,
                          LPDWORD clsLength, PFILETIME written) {
  return ::RegEnumKeyExA(key, index, name, nameLength, reserved, cls, clsLength, written);
}

LONG WINAPI TrvEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR cls,
                          LPDWORD clsLength, PFILETIME written) {
  return ::RegEnumKeyExW(key, index, name, nameLength, reserved, cls, clsLength, written);
}

LONG WINAPI TrvQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  return ::RegQueryValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI TrvQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  return ::RegQueryValueExW(key, name, reserved, type, data, size);
}

LONG WINAPI TrvDeleteValueA(HKEY key, LPCSTR name) { return ::RegDeleteValueA(key, name); }
LONG WINAPI TrvDeleteValueW(HKEY key, LPCWSTR name) { return ::RegDeleteValueW(key, name); }

LONG WINAPI TrvSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  return ::RegSetValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI TrvSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  return ::RegSetValueExW(key, name, reserved, type, data, size);
}

LONG WINAPI TrvEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                          LPBYTE data, LPDWORD size) {
  return ::RegEnumValueA(key, index, name, nameLength, reserved, type, data, size);
}

LONG WINAPI TrvEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                          LPBYTE data, LPDWORD size) {
  return ::RegEnumValueW(key, index, name, nameLength, reserved, type, data, size);
}

LONG WINAPI TrvFlushKeyA(HKEY key) { return ::RegFlushKey(key); }
LONG WINAPI TrvFlushKeyW(HKEY key) { return ::RegFlushKey(key); }
LONG WINAPI TrvFlushKey(HKEY key) { return ::RegFlushKey(key); }

}  // extern "C"
