/*
 * Wraps the Windows registry calls around one owned handle and the access mask it was opened with.
 * Open and Create drop the old key before trying the new one, so after a failure the object is
 * closed. The other operations test for an open key first and turn error codes into defaults,
 * empty results or 0. The stored mask matters again when a tree is deleted, because it carries the
 * registry view down to the subkeys.
 */
#include "monitor/core/registry/registry_key.h"

namespace pellark {

// Only the predefined root itself matches; a key opened relative to another handle must get its
// view from that key's mask, as RecurseDeleteKey does.
REGSAM RegistryViewFor(HKEY root) { return root == HKEY_LOCAL_MACHINE ? KEY_WOW64_32KEY : 0; }

CRegistryKey::CRegistryKey(HKEY root, const wchar_t* subkey, bool create, REGSAM access) {
  Open(root, subkey, create, access);
}

CRegistryKey::~CRegistryKey() { Close(); }

bool CRegistryKey::Open(HKEY root, const wchar_t* subkey, bool create, REGSAM access) {
  Close();
  // Reading below HKEY_LOCAL_MACHINE with access 0 gives 0x20019 | 0x200 = 0x20219.
  REGSAM mask = (access ? access : (create ? kDefaultCreateAccess : kDefaultReadAccess)) | RegistryViewFor(root);
  HKEY key = nullptr;
  LONG rc = create ? ::RegCreateKeyExW(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, mask, nullptr, &key, nullptr)
                   : ::RegOpenKeyExW(root, subkey, 0, mask, &key);
  if (rc == ERROR_SUCCESS) Adopt(key, mask);
  return IsOpen();
}

int CRegistryKey::Create(HKEY root, const wchar_t* subkey, const wchar_t* cls, REGSAM access) {
  Close();
  // Access is used as given here; 0 does not pick a default as it does in Open.
  REGSAM mask = access | RegistryViewFor(root);
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG rc = ::RegCreateKeyExW(root, subkey, 0, const_cast<wchar_t*>(cls), REG_OPTION_NON_VOLATILE, mask, nullptr,
                              &key, &disposition);
  if (rc != ERROR_SUCCESS) return 0;
  Adopt(key, mask);
  // An existing key gives 0 just as a failure does, but leaves the object open.
  return disposition == REG_CREATED_NEW_KEY ? 1 : 0;
}

void CRegistryKey::Close() { key_.reset(); }

std::wstring CRegistryKey::EnumKey(DWORD index, std::wstring* cls) const {
  if (cls) cls->clear();
  if (!IsOpen()) return std::wstring();
  // Room for 255 characters, the registry's limit for a key name, and the terminator.
  wchar_t name[256] = {};
  wchar_t clsBuffer[256] = {};
  DWORD nameLength = 256;
  DWORD clsLength = 256;
  if (::RegEnumKeyExW(key_.get(), index, name, &nameLength, nullptr, clsBuffer, &clsLength, nullptr) != ERROR_SUCCESS) {
    return std::wstring();
  }
  if (cls) *cls = clsBuffer;
  return name;
}

std::wstring CRegistryKey::EnumValue(DWORD index) const {
  if (!IsOpen()) return std::wstring();
  wchar_t name[256] = {};
  DWORD nameLength = 256;
  if (::RegEnumValueW(key_.get(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return std::wstring();
  }
  return name;
}

int CRegistryKey::EnumValue(DWORD index, std::wstring& name, std::wstring& data, DWORD maxDataBytes) const {
  name.clear();
  data.clear();
  if (!IsOpen()) return 0;
  wchar_t nameBuffer[256] = {};
  DWORD nameLength = 256;
  // Two zeroed bytes behind the data: the text ends whatever the value holds.
  std::vector<uint8_t> buffer(static_cast<size_t>(maxDataBytes) + 2, 0);
  // The call is told of maxDataBytes only, so the two extra bytes stay zero: with 512 the buffer
  // has 514.
  DWORD size = maxDataBytes;
  const LONG result =
      ::RegEnumValueW(key_.get(), index, nameBuffer, &nameLength, nullptr, nullptr, buffer.data(), &size);
  // Kept apart from other errors so that a caller counting up the index can tell the end of the
  // list from a value it could not read.
  if (result == ERROR_NO_MORE_ITEMS) return 0;
  if (result != ERROR_SUCCESS) return -1;
  name.assign(nameBuffer, nameLength);
  data.assign(reinterpret_cast<const wchar_t*>(buffer.data()));
  return 1;
}

int CRegistryKey::DeleteValue(const wchar_t* name) {
  return IsOpen() && ::RegDeleteValueW(key_.get(), name) == ERROR_SUCCESS ? 1 : 0;
}

bool ReadRegistryText(HKEY key, const wchar_t* name, DWORD sizeBytes, std::wstring& out,
                      const RegistryValueQuery& query) {
  DWORD size = sizeBytes;
  // A size given by the caller skips the first query; if the value is larger, the second one fails
  // and the value counts as missing.
  if (size == 0 && query(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return false;
  // size + 2 zeroed bytes: whatever the value holds, the text ends in a zero.
  std::vector<wchar_t> buffer(static_cast<size_t>(size) / sizeof(wchar_t) + 2, L'\0');
  DWORD length = size;
  if (query(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer.data()), &length) != ERROR_SUCCESS) {
    return false;
  }
  // Stops at the first zero, so of a multi-string value only the first string is returned.
  out.assign(buffer.data());
  return true;
}

std::wstring CRegistryKey::QueryString(const wchar_t* name, const wchar_t* def, DWORD sizeBytes) const {
  std::wstring text;
  if (IsOpen() && ReadRegistryText(key_.get(), name, sizeBytes, text, &::RegQueryValueExW)) return text;
  return def ? def : L"";
}

int CRegistryKey::SetString(const wchar_t* name, const wchar_t* text) {
  if (!IsOpen() || !text) return 0;
  // The terminator is counted: "hello" is stored as (5 + 1) * 2 = 12 bytes, the empty text as 2.
  DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(key_.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS ? 1 : 0;
}

DWORD CRegistryKey::QueryDword(const wchar_t* name, DWORD def) const {
  if (!IsOpen()) return def;
  DWORD value = 0;
  // A value longer than four bytes does not fit and gives the default.
  DWORD size = sizeof(value);
  if (::RegQueryValueExW(key_.get(), name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS) {
    return def;
  }
  return value;
}

int32_t CRegistryKey::QueryDwordOr(const wchar_t* name) const {
  // A stored 0xFFFFFFFF also comes back as -1 and cannot be told from a missing value.
  return static_cast<int32_t>(QueryDword(name, static_cast<DWORD>(-1)));
}

int CRegistryKey::SetDword(const wchar_t* name, DWORD value) {
  if (!IsOpen()) return 0;
  return ::RegSetValueExW(key_.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
                 ERROR_SUCCESS
             ? 1
             : 0;
}

DWORD CRegistryKey::QueryValueSize(const wchar_t* name) const {
  if (!IsOpen()) return 0;
  DWORD size = 0;
  // A null buffer asks for the size alone; 0 stands for a missing value as well as an empty one.
  return ::RegQueryValueExW(key_.get(), name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS ? size : 0;
}

std::vector<uint8_t> CRegistryKey::QueryBinary(const wchar_t* name) const {
  std::vector<uint8_t> data;
  DWORD size = QueryValueSize(name);
  if (size == 0) return data;
  data.assign(size, 0);
  DWORD length = size;
  // A value that grew since its size was asked no longer fits and gives an empty result.
  if (::RegQueryValueExW(key_.get(), name, nullptr, nullptr, data.data(), &length) != ERROR_SUCCESS) {
    data.clear();
    return data;
  }
  data.resize(length);  // the value may have shrunk in between
  return data;
}

int CRegistryKey::SetBinary(const wchar_t* name, const void* data, DWORD length) {
  if (!IsOpen()) return 0;
  return ::RegSetValueExW(key_.get(), name, 0, REG_BINARY, static_cast<const BYTE*>(data), length) == ERROR_SUCCESS ? 1 : 0;
}

int CRegistryKey::RecurseDeleteKey(const wchar_t* subkey) {
  if (!IsOpen()) return 0;
  CRegistryKey child;
  HKEY handle = nullptr;
  // Opened with this key's own mask, so the child is looked up in the same view and can delete in
  // its turn.
  if (::RegOpenKeyExW(key_.get(), subkey, 0, access_, &handle) != ERROR_SUCCESS) return 0;
  child.Adopt(handle, access_);
  for (;;) {
    // Index 0 each time: the subkeys move up as the first is deleted. A subkey that cannot be
    // deleted must end the loop, or it would be found here again forever.
    std::wstring name = child.EnumKey(0);
    if (name.empty()) break;
    if (!child.RecurseDeleteKey(name.c_str())) return 0;
  }
  child.Close();
  // RegDeleteKeyExW takes just the view flags, not the rest of the access mask.
  REGSAM view = access_ & (KEY_WOW64_32KEY | KEY_WOW64_64KEY);
  return ::RegDeleteKeyExW(key_.get(), subkey, view, 0) == ERROR_SUCCESS ? 1 : 0;
}

}  // namespace pellark
