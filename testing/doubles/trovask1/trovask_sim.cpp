// Stand-in for the per-user registry redirection library. Its procedures
// behave like the Windows registry functions of the same shape, with one
// twist that lets a test see that a call went through it: opening a key
// first tries the same path below "TrovaskStandIn\" of the same root, and
// only then the path itself. Every other program keeps seeing its keys.
#include <windows.h>

#include <string>

namespace {

const wchar_t kPrefixW[] = L"TrovaskStandIn\\";
const char kPrefixA[] = "TrovaskStandIn\\";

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
  if (subkey && ::RegOpenKeyExA(root, (std::string(kPrefixA) + subkey).c_str(), options, access, result) == 0) {
    return ERROR_SUCCESS;
  }
  return ::RegOpenKeyExA(root, subkey, options, access, result);
}

LONG WINAPI TrvOpenKeyExW(HKEY root, LPCWSTR subkey, DWORD options, REGSAM access, PHKEY result) {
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
