// Fetching an entry point by ordinal into a typed function pointer.
#pragma once

#include <windows.h>

namespace chromel {

// True when the module exports `ordinal`; `entry` is null otherwise.
template <typename Fn>
bool FetchOrdinal(HMODULE module, int ordinal, Fn& entry) {
  FARPROC proc = module ? ::GetProcAddress(module, MAKEINTRESOURCEA(ordinal)) : nullptr;
  entry = reinterpret_cast<Fn>(proc);
  return proc != nullptr;
}

}  // namespace chromel
