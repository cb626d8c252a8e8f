// Finds the status data file of a printer or of an installed driver through
// the spooler: the driver directory, the driver's own data file (an INI file)
// and, named there by "SADatI", the status data file.
#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "monitor/core/datafile/os_version.h"

namespace pellark {

struct StatusDataLocation {
  std::wstring driverDirectory;  // folder of the driver's main file, no trailing backslash
  std::wstring driverDataFile;   // the spooler's data file of the driver
  std::wstring statusDataFile;   // empty when the driver names none
};

// The folder part of a driver file path (up to, not including, the last
// backslash), or the whole path when it has no backslash.
std::wstring DriverDirectoryOf(const std::wstring& driverPath);
// `name` joined to `directory` with a backslash, or `name` alone when the
// directory is empty.
std::wstring JoinDriverPath(const std::wstring& directory, const std::wstring& name);

#ifdef _WIN32
// False when the printer cannot be opened or its driver read; `out` then
// holds nothing. A driver without "SADatI" leaves statusDataFile empty.
bool LocateStatusDataByPrinter(const std::wstring& printerName, const OsVersion& os, StatusDataLocation& out);
// The first installed driver (this environment) whose name equals
// `driverName` exactly.
bool LocateStatusDataByDriver(const std::wstring& driverName, const OsVersion& os, StatusDataLocation& out);
#endif

}  // namespace pellark
