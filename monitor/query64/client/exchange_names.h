// Names of the exchange with the query program in the machine's registry.
#pragma once

namespace ferrox {

// Parent of every printer's reply key (HKEY_LOCAL_MACHINE, 32-bit view).
inline constexpr char16_t kReplyRoot[] = u"Software\\NAVIR\\RKV3\\PRNSTATUS";
// The driver's key holding "VQ64EXE".
inline constexpr char16_t kDriverKeyPrefix[] = u"Software\\NAVIR\\RKV3\\Driver\\";

}  // namespace ferrox
