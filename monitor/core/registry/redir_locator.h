// Where the redirection library of a printer or driver lies: the driver
// data file's "NVTRVK01" value, or "trovask1.DLL", in the driver directory.
#pragma once

#include <string>

namespace pellark {

// The library path for a driver directory and its driver data file (either
// may be empty).
std::wstring RedirPathFromDataFile(const std::wstring& driverDirectory, const std::wstring& driverDataFile);
// False when the printer or driver cannot be found.
bool RedirPathByPrinter(const std::wstring& printerName, std::wstring& path);
bool RedirPathByDriver(const std::wstring& driverName, std::wstring& path);
// The driver directory is the data file's folder.
std::wstring RedirPathByDataFile(const std::wstring& driverDataFile);

}  // namespace pellark
