// The maker's utility library as the status model calls it: entry points
// looked up by name; only UtIsSupportTypeW is called by the status model
// (the others by the status window).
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
// The status window's trouble-shooting entries: printer, driver, port and
// model names; the ink window also the ink's index. Their result is not used.
using UtilityEntryWProc = int32_t(WINAPI*)(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                           const wchar_t* model);
using UtilityInkEntryWProc = int32_t(WINAPI*)(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                              const wchar_t* model, int32_t inkIndex);

}  // namespace pellark
