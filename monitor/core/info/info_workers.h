// The information exports' work: the common front of the four level
// exports, the printer lookup the workers share, and the level-1 workers,
// the monitoring period and the ink names. Every worker answers 0 or a
// negative code of the status library's table and leaves its binding of the
// registry redirection, its hold of the interface mutex and its libraries
// released on every path.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "monitor/core/info/ink_chip_query.h"

namespace pellark {

class CTraceScope;

// What the workers need beyond the printer name.
struct InfoWorld {
  InkChipQuery* chipQuery = nullptr;  // PrGetInkStatusEx's chip query
};

using LevelWorker = int (*)(const std::wstring& printer, void* data, uint32_t* dataBytes, const InfoWorld& world);

// The front of PrGetRkvSpec, PrGetStaticInkInfo, PrGetInkStatus and
// PrGetInkStatusEx: argument traces, -50/-51, level 1 or -58.
int RunLevelExport(CTraceScope& trace, const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                   uint32_t* dataBytes, LevelWorker worker, const InfoWorld& world);

int GetRkvSpec1(const std::wstring& printer, void* data, uint32_t* dataBytes, const InfoWorld& world);
int GetStaticInkInfo1(const std::wstring& printer, void* data, uint32_t* dataBytes, const InfoWorld& world);
int GetInkStatus1(const std::wstring& printer, void* data, uint32_t* dataBytes, const InfoWorld& world);
int GetInkStatusEx1(const std::wstring& printer, void* data, uint32_t* dataBytes, const InfoWorld& world);

int GetRkvMonitorTimer(const wchar_t* printer, uint32_t* monitor, uint32_t* timer);
// `nameChars` counts characters, the terminator included.
int GetInkName(const wchar_t* printer, uint32_t colourCode, wchar_t* name, uint32_t* nameChars);

}  // namespace pellark
