/*
 * Sends each key operation either through a redirection library or to the plain registry,
 * depending on whether the key holds a module. The constructor takes the active module once, and a
 * successful open keeps it beside the handle. Every later call tests that pointer first, so a
 * handle is used only with the side that opened it. Closing gives up the handle before the module.
 */
#include "monitor/core/registry/redir_reg_key.h"

#include "monitor/core/registry/redir_library.h"

namespace pellark {

CRedirRegKey::CRedirRegKey(HKEY root, const wchar_t* subkey, bool create, REGSAM access)
    : module_(ActiveRedirModule()) {
  if (!module_) {
    Open(root, subkey, create, access);
    return;
  }
  // The same mask the base's Open builds; it is kept with the handle because DeleteKeyTree opens
  // subkeys with it.
  REGSAM mask = (access ? access : (create ? kDefaultCreateAccess : kDefaultReadAccess)) | RegistryViewFor(root);
  HKEY key = nullptr;
  LONG rc = create ? RedirCreateKey(module_.get(), root, subkey, mask, &key)
                   : RedirOpenKey(module_.get(), root, subkey, mask, &key);
  if (rc == ERROR_SUCCESS) {
    Adopt(key, mask);
  } else {
    // There is no second try in the plain registry. Later calls take the plain branch, find the
    // key closed and give their defaults.
    module_.reset();  // a closed key holds no library
  }
}

// Must close here: module_ is gone by the time the base destructor runs, and that one would close
// the handle as a plain registry key.
CRedirRegKey::~CRedirRegKey() { Close(); }

void CRedirRegKey::Close() {
  if (!IsOpen()) return;
  if (!module_) {
    CRegistryKey::Close();
    return;
  }
  // A failed redirected close (no close procedure) still forgets the key:
  // the handle belongs to the redirection library.
  RedirCloseKey(module_.get(), Handle());
  Forget();
  module_.reset();
}

std::wstring CRedirRegKey::QueryStringValue(const wchar_t* name, const wchar_t* def, DWORD sizeBytes) const {
  if (!module_) return QueryString(name, def, sizeBytes);
  std::wstring text;
  const RedirModule* module = module_.get();
  auto query = [module](HKEY key, LPCWSTR value, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    return RedirQueryValue(module, key, value, type, data, size);
  };
  if (IsOpen() && ReadRegistryText(Handle(), name, sizeBytes, text, query)) return text;
  return def ? def : L"";
}

DWORD CRedirRegKey::QueryDwordValue(const wchar_t* name, DWORD def) const {
  if (!module_) return QueryDword(name, def);
  if (!IsOpen()) return def;
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RedirQueryValue(module_.get(), Handle(), name, nullptr, reinterpret_cast<LPBYTE>(&value), &size) !=
      ERROR_SUCCESS) {
    return def;
  }
  return value;
}

bool CRedirRegKey::QueryBoundedValue(const wchar_t* name, size_t maxBytes, DWORD& type,
                                     std::vector<uint8_t>& bytes) const {
  bytes.clear();
  if (!IsOpen()) return false;
  auto query = [&](LPDWORD valueType, LPBYTE data, LPDWORD size) {
    return module_ ? RedirQueryValue(module_.get(), Handle(), name, valueType, data, size)
                   : ::RegQueryValueExW(Handle(), name, nullptr, valueType, data, size);
  };
  DWORD size = 0;
  // With a limit of 16, a value of 20 bytes stops here; `type` is already written by then, `bytes`
  // stays empty.
  if (query(&type, nullptr, &size) != ERROR_SUCCESS || size > maxBytes) return false;
  std::vector<uint8_t> data(size);
  DWORD read = size;
  // A value that grew in between gives ERROR_MORE_DATA and is refused.
  if (query(&type, size ? data.data() : nullptr, &read) != ERROR_SUCCESS || read > size) return false;
  data.resize(read);
  bytes = std::move(data);
  return true;
}

int CRedirRegKey::DeleteValue(const wchar_t* name) {
  if (!module_) return CRegistryKey::DeleteValue(name);
  return IsOpen() && RedirDeleteValue(module_.get(), Handle(), name) == ERROR_SUCCESS ? 1 : 0;
}

int CRedirRegKey::SetDword(const wchar_t* name, DWORD value) {
  if (!module_) return CRegistryKey::SetDword(name, value);
  return IsOpen() && RedirSetValue(module_.get(), Handle(), name, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                   sizeof(value)) == ERROR_SUCCESS
             ? 1
             : 0;
}

std::wstring CRedirRegKey::EnumSubkey(DWORD index) const {
  if (!module_) return EnumKey(index);
  if (!IsOpen()) return L"";
  wchar_t name[256] = {};
  DWORD chars = 256;
  // Going in, chars counts the whole buffer; coming back, it is the name's length without the
  // terminator.
  if (RedirEnumKey(module_.get(), Handle(), index, name, &chars) != ERROR_SUCCESS || chars >= 256) return L"";
  return std::wstring(name, chars);
}

int CRedirRegKey::DeleteKeyTree(const wchar_t* subkey) {
  if (!module_) return RecurseDeleteKey(subkey);
  if (!IsOpen()) return 0;
  HKEY handle = nullptr;
  if (RedirOpenKey(module_.get(), Handle(), subkey, Access(), &handle) != ERROR_SUCCESS) return 0;
  CRedirRegKey child;
  // The module is set before the handle, so that an early return also closes the child through the
  // library.
  child.module_ = module_;
  child.Adopt(handle, Access());
  for (;;) {
    // Index 0 each time, since the subkey found there is deleted before the next pass.
    std::wstring name = child.EnumSubkey(0);
    if (name.empty()) break;
    if (!child.DeleteKeyTree(name.c_str())) return 0;
  }
  child.Close();
  return RedirDeleteKey(module_.get(), Handle(), subkey) == ERROR_SUCCESS ? 1 : 0;
}

}  // namespace pellark
