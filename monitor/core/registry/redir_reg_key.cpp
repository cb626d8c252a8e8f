#include "monitor/core/registry/redir_reg_key.h"

#include "monitor/core/registry/redir_library.h"

namespace pellark {
namespace {

LONG WINAPI RedirQueryThunk(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  return RedirQueryValue(key, name, type, data, size);
}

}  // namespace

CRedirRegKey::CRedirRegKey(HKEY root, const wchar_t* subkey, bool create, REGSAM access) {
  if (!RedirectionInUse()) {
    Open(root, subkey, create, access);
    return;
  }
  REGSAM mask = (access ? access : (create ? kDefaultCreateAccess : kDefaultReadAccess)) | RegistryViewFor(root);
  HKEY key = nullptr;
  LONG rc = create ? RedirCreateKey(root, subkey, mask, &key) : RedirOpenKey(root, subkey, mask, &key);
  if (rc == ERROR_SUCCESS) Adopt(key, mask);
}

CRedirRegKey::~CRedirRegKey() { Close(); }

void CRedirRegKey::Close() {
  if (!IsOpen()) return;
  if (!RedirectionInUse()) {
    CRegistryKey::Close();
    return;
  }
  // A failed redirected close (no close procedure) still forgets the key:
  // the handle belongs to the redirection library.
  RedirCloseKey(Handle());
  Forget();
}

std::wstring CRedirRegKey::QueryStringValue(const wchar_t* name, const wchar_t* def, DWORD sizeBytes) const {
  if (!RedirectionInUse()) return QueryString(name, def, sizeBytes);
  std::wstring text;
  if (IsOpen() && ReadRegistryText(Handle(), name, sizeBytes, text, &RedirQueryThunk)) return text;
  return def ? def : L"";
}

DWORD CRedirRegKey::QueryDwordValue(const wchar_t* name, DWORD def) const {
  if (!RedirectionInUse()) return QueryDword(name, def);
  if (!IsOpen()) return def;
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RedirQueryValue(Handle(), name, nullptr, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS) return def;
  return value;
}

}  // namespace pellark
