// The consumables-ordering library as the tray agent calls it when its
// printer is gone: the close entry takes the printer name.
#pragma once

#include <windows.h>

#include <cstdint>

namespace quillon {

constexpr char kOrderingCloseEntry[] = "FY07DurvanCloseExW";
using OrderingCloseExW = int32_t(WINAPI*)(const wchar_t* printer);

}  // namespace quillon
