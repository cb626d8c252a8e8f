// A registry key and the operations the status library performs on it.
// Every operation on a closed key does nothing and gives the closed-key
// result. Keys below HKEY_LOCAL_MACHINE are opened in the 32-bit view, which
// is where the 32-bit library reads and writes them; the 64-bit build of the
// same code thereby sees the same keys.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"

namespace pellark {

constexpr REGSAM kDefaultReadAccess = KEY_READ;         // 0x20019
constexpr REGSAM kDefaultCreateAccess = KEY_ALL_ACCESS;  // 0xF003F

// KEY_WOW64_32KEY for keys below HKEY_LOCAL_MACHINE, else 0.
REGSAM RegistryViewFor(HKEY root);

class CRegistryKey {
 public:
  CRegistryKey() = default;
  // Opens (or with `create`, creates) the key; access 0 picks the default.
  CRegistryKey(HKEY root, const wchar_t* subkey, bool create, REGSAM access = 0);
  virtual ~CRegistryKey();
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  bool Open(HKEY root, const wchar_t* subkey, bool create, REGSAM access = 0);
  // 1 only when the key was newly created; the open flag tells success.
  int Create(HKEY root, const wchar_t* subkey, const wchar_t* cls, REGSAM access);
  void Close();

  bool IsOpen() const { return static_cast<bool>(key_); }
  HKEY Handle() const { return key_.get(); }
  REGSAM Access() const { return access_; }

  std::wstring EnumKey(DWORD index, std::wstring* cls = nullptr) const;
  std::wstring EnumValue(DWORD index) const;
  // The value at `index` with its data read as text (name up to 255
  // characters, data up to `maxDataBytes`): 1 read; 0 no value at that index
  // or the key is closed; -1 the name or data does not fit (both empty).
  int EnumValue(DWORD index, std::wstring& name, std::wstring& data, DWORD maxDataBytes = 512) const;
  int DeleteValue(const wchar_t* name);
  // The value as text, read into size + 2 zeroed bytes (size 0: ask first);
  // `def` when it is missing or the key is closed.
  std::wstring QueryString(const wchar_t* name, const wchar_t* def, DWORD sizeBytes = 0) const;
  int SetString(const wchar_t* name, const wchar_t* text);
  DWORD QueryDword(const wchar_t* name, DWORD def) const;
  int32_t QueryDwordOr(const wchar_t* name) const;  // -1 when missing
  int SetDword(const wchar_t* name, DWORD value);
  DWORD QueryValueSize(const wchar_t* name) const;
  // A copy of the value's data; empty when missing, empty or closed.
  std::vector<uint8_t> QueryBinary(const wchar_t* name) const;
  int SetBinary(const wchar_t* name, const void* data, DWORD length);
  // Deletes the subkey with everything below it; 1 on success.
  int RecurseDeleteKey(const wchar_t* subkey);

 protected:
  // Adopts a handle opened elsewhere (the redirection library).
  void Adopt(HKEY key, REGSAM access) {
    key_.reset(key);
    access_ = access;
  }
  // Lets go of a handle that was closed elsewhere.
  void Forget() { key_.release(); }

 private:
  common::UniqueKey key_;  // open while it holds a key
  REGSAM access_ = 0;
};

// RegQueryValueExW's shape.
using RegistryValueQuery = std::function<LONG(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD)>;

// Reads a text value of `size` bytes of data from a key through `query`
// with two zero bytes behind the data.
bool ReadRegistryText(HKEY key, const wchar_t* name, DWORD sizeBytes, std::wstring& out,
                      const RegistryValueQuery& query);

}  // namespace pellark
