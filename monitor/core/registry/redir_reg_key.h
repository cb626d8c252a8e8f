// A registry key that goes through the per-user redirection library while
// redirection is in use for the calling thread (its export call's own
// library, else the process's), and to the plain registry otherwise. The
// choice is made when the key opens: every later call, its close too, goes
// through the library it was opened with, which stays loaded while the key
// is open.
#pragma once

#include <memory>

#include "monitor/core/registry/redir_module.h"
#include "monitor/core/registry/registry_key.h"

namespace pellark {

class CRedirRegKey : public CRegistryKey {
 public:
  // Access 0 picks KEY_ALL_ACCESS to create, KEY_READ to open.
  CRedirRegKey(HKEY root, const wchar_t* subkey, bool create, REGSAM access = 0);
  ~CRedirRegKey() override;

  void Close();
  std::wstring QueryStringValue(const wchar_t* name, const wchar_t* def, DWORD sizeBytes = 0) const;
  DWORD QueryDwordValue(const wchar_t* name, DWORD def) const;
  // The value's type and bytes; false when it is missing, the key is closed,
  // or it holds more than `maxBytes` (then nothing of it is read).
  bool QueryBoundedValue(const wchar_t* name, size_t maxBytes, DWORD& type, std::vector<uint8_t>& bytes) const;
  // These go to the redirection library as the queries do; 1 on success.
  int DeleteValue(const wchar_t* name);
  int SetDword(const wchar_t* name, DWORD value);
  // Deletes the subkey and everything below it.
  int DeleteKeyTree(const wchar_t* subkey);
  // The name of the subkey at `index` (at most 255 characters); empty when
  // there is none.
  std::wstring EnumSubkey(DWORD index) const;

 private:
  CRedirRegKey() = default;  // a closed key, to adopt a handle into

  std::shared_ptr<const RedirModule> module_;  // null: the plain registry
};

}  // namespace pellark
