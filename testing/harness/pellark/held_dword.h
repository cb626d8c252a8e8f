// One DWORD value of a key under HKEY_CURRENT_USER set for one test (a
// printer's monitoring-target record, the hand-over record, ...) and put back
// as it was, or removed if it was not there, when the object goes: tests that
// share the fixture printers leave them as they found them, whatever order
// they run in.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "monitor/core/registry/registry_key.h"

namespace pellark_test {

class HeldDword {
 public:
  HeldDword(const std::wstring& key, const wchar_t* name, DWORD value) : key_(key), name_(name) {
    pellark::CRegistryKey k(HKEY_CURRENT_USER, key_.c_str(), true, KEY_ALL_ACCESS);
    before_ = k.QueryDwordOr(name_);
    k.SetDword(name_, value);
  }
  ~HeldDword() {
    pellark::CRegistryKey k(HKEY_CURRENT_USER, key_.c_str(), false, KEY_ALL_ACCESS);
    if (before_ < 0) {
      k.DeleteValue(name_);
    } else {
      k.SetDword(name_, static_cast<DWORD>(before_));
    }
  }
  HeldDword(const HeldDword&) = delete;
  HeldDword& operator=(const HeldDword&) = delete;

 private:
  std::wstring key_;
  const wchar_t* name_;
  int32_t before_ = -1;  // -1: the value was not there
};

}  // namespace pellark_test
