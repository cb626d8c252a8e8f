// Opening a printer: the one place the status library calls OpenPrinterW.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "monitor/core/spooler/unique_printer.h"

namespace pellark {

enum class PrinterAccess {
  kUse,             // PRINTER_ACCESS_USE, no data type, no device mode
  kSpoolerDefault,  // no defaults: whatever the spooler grants the caller
  kAdminister,      // PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER
};

// The printer opened; empty when it does not open, with the thread's last
// error left as the spooler set it (a name the spooler does not know is
// ERROR_INVALID_PRINTER_NAME). The name is passed as it stands: an empty
// name opens the local print server.
UniquePrinter OpenPrinterHandle(const std::wstring& name, PrinterAccess access);

// One spooler query on a fresh printer handle, which is closed again on
// every path: 1 the query succeeded, 0 it failed, -1 the printer does not
// open (the last error is the open's).
int QueryOnFreshPrinterHandle(const std::wstring& name, PrinterAccess access,
                              const std::function<bool(HANDLE)>& query);

}  // namespace pellark
