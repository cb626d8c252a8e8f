// The maker's utility library as the status model calls it: entry points
// looked up by name; only UtIsSupportTypeW is called here (the others are
// called by the status window).
#pragma once

#include <windows.h>

#include <cstdint>

namespace pellark {

constexpr char kUtIsSupportTypeW[] = "UtIsSupportTypeW";
constexpr char kUtInkReplacementW[] = "UtInkReplacementW";
constexpr char kWndInkReplacementW[] = "WndInkReplacementW";
constexpr char kUtSetupfromRkvW[] = "UtSetupfromRkvW";
constexpr char kWndMethodPaperJamW[] = "WndMethodPaperJamW";
constexpr char kWndMaintenanceTankReplacementW[] = "WndMaintenanceTankReplacementW";

// Printer name, driver name, kind; the 16-bit result is tested for non-zero.
using UtIsSupportTypeWProc = uint16_t(WINAPI*)(const wchar_t* printer, const wchar_t* driver, int32_t kind);

}  // namespace pellark
