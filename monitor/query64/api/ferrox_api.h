// The 64-bit status query library's interface: the nine query exports, by
// name, with the status library's arguments (printer names always UTF-16)
// and its records in their 64-bit form (monitor/core/api/pellark_api.h).
#pragma once

#include <cstdint>

namespace ferrox {

using FxGetPrinterStatusFn = int32_t (*)(const wchar_t* printer, uint8_t** reply);
using FxGetPrinterStatus2Fn = int32_t (*)(const wchar_t* printer, uint8_t** reply, uint8_t* genuine);
using FxReleasePrinterStatusFn = void (*)(uint8_t* reply);
using FxGetInfoFn = int32_t (*)(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                                uint32_t* dataBytes);
using FxGetRkvMonitorTimerFn = int32_t (*)(const wchar_t* printer, uint32_t* monitor, uint32_t* timer);
// The name buffer's size counts characters, the terminator included.
using FxGetInkNameFn = int32_t (*)(const wchar_t* printer, uint32_t colorCode, wchar_t* name, uint32_t* nameChars);

// The exports, by name only (ferrox.def).
inline constexpr const char* kFerroxExports[] = {
    "PrGetPrinterStatus", "PrGetPrinterStatus2", "PrReleasePrinterStatus", "PrGetRkvSpec",  "PrGetStaticInkInfo",
    "PrGetInkStatus",     "PrGetInkStatusEx",    "PrGetRkvMonitorTimer",   "PrGetInkName",
};

// The named mutex every process's query of a printer runs under (followed
// by the printer's name, each backslash as a slash): processes share the
// printer's reply key, and a status read deletes it.
inline constexpr wchar_t kPrinterQueryMutexPrefix[] = L"RKV3 ferrox query /";

}  // namespace ferrox
