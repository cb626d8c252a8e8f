/*
 * Works out the redirection library's path from a printer driver's files, without checking that
 * the library exists. The printer and driver lookups read the spooler's driver records and take
 * the driver's folder and data file from them; the data file lookup takes both from one path. All
 * end in RedirPathFromDataFile, which joins the folder with the name the data file gives or with
 * the default name.
 */
#include "monitor/core/registry/redir_locator.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "monitor/core/spooler/printer_records.h"

namespace pellark {
namespace {

// Up to the last backslash; a path without one gives no directory.
std::wstring FolderOf(const wchar_t* path) {
  std::wstring p = path ? path : L"";
  size_t slash = p.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : p.substr(0, slash);
}

// With no directory the name stays bare; a leading backslash would point it at the drive's root.
std::wstring Join(const std::wstring& directory, const std::wstring& name) {
  return directory.empty() ? name : directory + L"\\" + name;
}

// A bare name is placed in the driver's directory, while one with a backslash is kept as it is.
// Empty stays empty, which makes the caller skip reading the file.
std::wstring DataFilePath(const std::wstring& directory, const wchar_t* dataFile) {
  std::wstring data = dataFile ? dataFile : L"";
  if (data.empty()) return data;
  return data.find(L'\\') == std::wstring::npos ? Join(directory, data) : data;
}

}  // namespace

std::wstring RedirPathFromDriverFiles(const wchar_t* driverPath, const wchar_t* dataFile,
                                      const RedirLibraryNames& names) {
  const std::wstring directory = FolderOf(driverPath);
  return RedirPathFromDataFile(directory, DataFilePath(directory, dataFile), names);
}

std::wstring RedirPathFromDataFile(const std::wstring& driverDirectory, const std::wstring& driverDataFile,
                                   const RedirLibraryNames& names) {
  // Holds 63 characters and the null; a longer name is cut. Zeroed, so that without a data file
  // the default name is chosen below.
  wchar_t value[64] = {};
  if (!driverDataFile.empty()) {
    ::GetPrivateProfileStringW(L"User Mode Printer Driver Information", names.dataFileKey, L"", value, 64,
                               driverDataFile.c_str());
  }
  return Join(driverDirectory, value[0] ? std::wstring(value) : std::wstring(names.defaultFile));
}

bool RedirPathByPrinter(const std::wstring& printerName, std::wstring& path, const RedirLibraryNames& names) {
  std::vector<unsigned char> buffer;
  if (ReadPrinterDriverInfo3(printerName, PrinterAccess::kSpoolerDefault, buffer) != SpoolerRead::kRead) {
    return false;
  }
  // The record's strings lie in `buffer` too, so the path is composed before it goes.
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  path = RedirPathFromDriverFiles(info->pDriverPath, info->pDataFile, names);
  return true;
}

bool RedirPathByDriver(const std::wstring& driverName, std::wstring& path, const RedirLibraryNames& names) {
  std::vector<unsigned char> buffer;
  DWORD count = 0;
  if (!EnumInstalledDrivers(2, buffer, count)) return false;
  const auto* infos = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    // Compares without regard to case; the first match wins, and records without a name are passed
    // over.
    if (infos[i].pName && ::lstrcmpiW(infos[i].pName, driverName.c_str()) == 0) {
      path = RedirPathFromDriverFiles(infos[i].pDriverPath, infos[i].pDataFile, names);
      return true;
    }
  }
  return false;
}

std::wstring RedirPathByDataFile(const std::wstring& driverDataFile, const RedirLibraryNames& names) {
  return RedirPathFromDataFile(FolderOf(driverDataFile.c_str()), driverDataFile, names);
}

}  // namespace pellark
