// Where the redirection library of a printer or driver lies: the driver
// data file's "NVTRVK01" value, or "trovask1.DLL", in the driver directory.
// The 64-bit query library looks for its own library the same way under
// other names.
#pragma once

#include <string>

namespace pellark {

// The driver data file's key that names the library, and its default name.
struct RedirLibraryNames {
  const wchar_t* dataFileKey;
  const wchar_t* defaultFile;
};
constexpr RedirLibraryNames kRedirNames32 = {L"NVTRVK01", L"trovask1.DLL"};
constexpr RedirLibraryNames kRedirNames64 = {L"NVTRVK0164", L"trovask64.DLL"};

// The library path for a driver directory and its driver data file (either
// may be empty).
std::wstring RedirPathFromDataFile(const std::wstring& driverDirectory, const std::wstring& driverDataFile,
                                   const RedirLibraryNames& names = kRedirNames32);
// The library path for a driver's files as the spooler names them: the
// driver file's folder is the driver directory, and a data file named
// without a folder lies in it (either may be null).
std::wstring RedirPathFromDriverFiles(const wchar_t* driverPath, const wchar_t* dataFile,
                                      const RedirLibraryNames& names = kRedirNames32);
// False when the printer or driver cannot be found.
bool RedirPathByPrinter(const std::wstring& printerName, std::wstring& path,
                        const RedirLibraryNames& names = kRedirNames32);
bool RedirPathByDriver(const std::wstring& driverName, std::wstring& path,
                       const RedirLibraryNames& names = kRedirNames32);
// The driver directory is the data file's folder.
std::wstring RedirPathByDataFile(const std::wstring& driverDataFile, const RedirLibraryNames& names = kRedirNames32);

}  // namespace pellark
