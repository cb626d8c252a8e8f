// The trace switch: the DWORD "log" of HKEY_CURRENT_USER
// "Software\Navir\RKV3", read once per process.
#pragma once

namespace pellark {

// Reads the switch the first time it is called; later calls do nothing.
void EnsureTraceSwitchRead();

}  // namespace pellark
