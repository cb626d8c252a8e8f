// The spooler's records of one printer (GetPrinter and GetPrinterDriver
// levels, its device mode) and of the installed drivers (EnumPrinterDrivers),
// read once here for the whole status library.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/spooler/printer_open.h"

namespace pellark {

enum class SpoolerRead {
  kRead,         // the record is in the buffer
  kNoAnswer,     // the printer opened but the query failed
  kNotOpened,    // the printer did not open; the last error is the open's
};

// The printer's PRINTER_INFO_2W, or its DRIVER_INFO_3W (current
// environment), in `buffer`; cleared unless read. The first call offers a
// buffer large enough for any real answer: wine's spooler leaves a printer
// handle unusable after a call that failed for want of space, so the
// size-query-first protocol is only the fallback, each call on a fresh
// handle.
SpoolerRead ReadPrinterInfo2(const std::wstring& printerName, PrinterAccess access,
                             std::vector<unsigned char>& buffer);
SpoolerRead ReadPrinterDriverInfo3(const std::wstring& printerName, PrinterAccess access,
                                   std::vector<unsigned char>& buffer);

// The printer's device mode, its public and private parts: the first of the
// user's (level 9), the global one (level 8) and the printer's own (level 2)
// that the spooler gives and that lies wholly inside the record it came in.
// Empty when the printer does not open (with the spooler's default access)
// or none of them is had.
std::vector<unsigned char> ReadPrinterDevMode(const std::wstring& printerName);

// A printer as the spooler's level-2 list names it.
struct PrinterEntry {
  std::wstring name;
  std::wstring driver;
  std::wstring port;
};
// The local printers and connections, with the two counts the spooler gave
// (needed bytes and records of the second call; 0 when it failed).
struct PrinterList {
  std::vector<PrinterEntry> printers;
  DWORD needed = 0;
  DWORD returned = 0;
};
PrinterList EnumLocalPrinters();

// The installed drivers' records of `level` (2 or 3; a DRIVER_INFO_3W starts
// with the fields of a DRIVER_INFO_2W) in `buffer`, and how many of them the
// buffer really holds; false when the spooler answers nothing.
bool EnumInstalledDrivers(DWORD level, std::vector<unsigned char>& buffer, DWORD& count);

}  // namespace pellark
