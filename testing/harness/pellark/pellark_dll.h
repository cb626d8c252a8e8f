// pellark.dll as the tests call it: loaded once per test program from the
// program's folder and kept loaded, as in a spooler process; its exports
// bound by name with the types of the interface.
#pragma once

#include <windows.h>

#include "testing/harness/pellark/test_support.h"

namespace pellark_test {

inline HMODULE PellarkDll() {
  static HMODULE dll = ::LoadLibraryW((ProgramFolder() + L"pellark.dll").c_str());
  return dll;
}

// Null when the library or the export is missing.
template <typename Fn>
Fn PellarkExport(const char* name) {
  HMODULE dll = PellarkDll();
  return dll ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(dll, name))) : nullptr;
}

}  // namespace pellark_test
