// The per-model status library (a build of this library named by the
// profile's "PrnDll"): the export the monitoring-target code calls in it.
#pragma once

namespace pellark {

// Printer, driver, port, model id, status data file name (null): 0 done.
using PrSetRegDefaultValueProc = int(__cdecl*)(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                               const wchar_t* model, const wchar_t* datFile);

}  // namespace pellark
