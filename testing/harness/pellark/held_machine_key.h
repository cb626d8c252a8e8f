// A key under HKEY_LOCAL_MACHINE that one test needs to exist (the
// communication library's information key, ...): made when it is missing and
// removed, with everything below it, when the object goes if it made it; a
// key that was there stays. The test then reads the same machine whatever
// ran before it.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/core/registry/registry_key.h"

namespace pellark_test {

class HeldMachineKey {
 public:
  // `name` below `parent` (both below HKEY_LOCAL_MACHINE).
  HeldMachineKey(const std::wstring& parent, const std::wstring& name) : parent_(parent), name_(name) {
    const std::wstring path = parent_ + L"\\" + name_;
    if (pellark::CRegistryKey(HKEY_LOCAL_MACHINE, path.c_str(), false).IsOpen()) {
      ok_ = true;
      return;
    }
    made_ = ok_ = pellark::CRegistryKey(HKEY_LOCAL_MACHINE, path.c_str(), true, KEY_ALL_ACCESS).IsOpen();
  }
  ~HeldMachineKey() {
    if (made_) {
      pellark::CRegistryKey(HKEY_LOCAL_MACHINE, parent_.c_str(), false, KEY_ALL_ACCESS).RecurseDeleteKey(name_.c_str());
    }
  }
  HeldMachineKey(const HeldMachineKey&) = delete;
  HeldMachineKey& operator=(const HeldMachineKey&) = delete;

  // The key exists.
  bool ok() const { return ok_; }

 private:
  std::wstring parent_;
  std::wstring name_;
  bool ok_ = false;
  bool made_ = false;
};

}  // namespace pellark_test
