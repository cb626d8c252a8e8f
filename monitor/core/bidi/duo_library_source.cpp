/*
 * Joins two driver values, a file name and an installation folder, into the path of the library to
 * load.
 */
#include "monitor/core/bidi/duo_library_source.h"

#include <windows.h>

#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"

namespace pellark {

std::wstring DriverDuoLibrarySource::ConfiguredFile() {
  if (printerName_.empty() || driverName_.empty()) return std::wstring();
  const std::wstring key = DriverKeyPath(driverName_);
  CDatReader reader;
  std::wstring file = reader.GetPrivateRegString(printerName_, key, driver_value::kDuoapi32);
  if (file.empty()) return file;
  std::wstring folder = reader.GetPrivateRegString(printerName_, key, driver_value::kInstallPath);
  // Folder C:\drv and file DUOAPI3.DLL give C:\drv\DUOAPI3.DLL, whether or not that file exists;
  // without a usable folder the value is returned as read.
  if (!folder.empty()) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      if (folder.back() != L'\\') folder += L'\\';
      file = folder + file;
    }
  }
  return file;
}

}  // namespace pellark
