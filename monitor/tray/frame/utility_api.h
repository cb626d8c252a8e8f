// The maker's utility library as the tray agent calls it: each maintenance
// entry takes the printer name and three further texts and returns when the
// utility has finished. Its result is not used.
#pragma once

#include <windows.h>

#include <cstdint>

namespace quillon {

using UtilityEntryW = int32_t(WINAPI*)(const wchar_t* printer, const wchar_t* text1, const wchar_t* text2,
                                       const wchar_t* text3);

}  // namespace quillon
