/*
 * Works out where a driver's status data file lies. The spooler's driver record gives the main
 * driver file and the data file; the folder of the first becomes the base directory, and the
 * second is read as an INI file for the status file's name. Both lookups end in Fill, which
 * derives the three paths in that order because each needs the one before. Success means that the
 * driver was found, not that it names a status file.
 */
#include "monitor/core/datafile/dat_locator.h"

#ifdef _WIN32
#include <windows.h>
#include <winspool.h>

#include <vector>

#include "monitor/core/spooler/printer_records.h"
#endif

namespace pellark {

std::wstring DriverDirectoryOf(const std::wstring& driverPath) {
  size_t slash = driverPath.rfind(L'\\');
  return slash == std::wstring::npos ? driverPath : driverPath.substr(0, slash);
}

std::wstring JoinDriverPath(const std::wstring& directory, const std::wstring& name) {
  return directory.empty() ? name : directory + L"\\" + name;
}

#ifdef _WIN32
namespace {

// "SADatI" of the driver data file (at most 63 characters), or on a 9x
// system key "52" of the driver's own section up to its first comma.
std::wstring ReadStatusDataName(const std::wstring& driverDataFile, const std::wstring& driverName,
                                const OsVersion& os) {
  // Room for 63 characters and the terminating zero; a longer value is cut.
  wchar_t buffer[64] = {};
  if (os.platformId == kPlatformWindows9x) {
    ::GetPrivateProfileStringW(driverName.c_str(), L"52", L"", buffer, 64, driverDataFile.c_str());
    std::wstring value(buffer);
    size_t comma = value.find(L',');
    return comma == std::wstring::npos ? value : value.substr(0, comma);
  }
  ::GetPrivateProfileStringW(L"User Mode Printer Driver Information", L"SADatI", L"", buffer, 64,
                             driverDataFile.c_str());
  return buffer;
}

// Null strings from the spooler record are treated as empty.
void Fill(const wchar_t* name, const wchar_t* driverPath, const wchar_t* dataFile, const OsVersion& os,
          StatusDataLocation& out) {
  out.driverDirectory = DriverDirectoryOf(driverPath ? driverPath : L"");
  std::wstring data = dataFile ? dataFile : L"";
  // A bare file name gets the driver directory in front, since the profile functions look for a
  // name without a path in the Windows directory.
  out.driverDataFile = data.find(L'\\') == std::wstring::npos ? JoinDriverPath(out.driverDirectory, data) : data;
  std::wstring statusName = ReadStatusDataName(out.driverDataFile, name ? name : L"", os);
  // Joining an empty name would give the directory with a trailing backslash, which LoadFrom could
  // not tell from a real path.
  out.statusDataFile = statusName.empty() ? std::wstring() : JoinDriverPath(out.driverDirectory, statusName);
}

}  // namespace

bool LocateStatusDataByPrinter(const std::wstring& printerName, const OsVersion& os, StatusDataLocation& out) {
  out = StatusDataLocation();
  std::vector<unsigned char> buffer;
  if (ReadPrinterDriverInfo3(printerName, PrinterAccess::kUse, buffer) != SpoolerRead::kRead) return false;
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  // The record's strings lie inside `buffer`, so Fill must copy them before it goes out of scope.
  Fill(info->pName, info->pDriverPath, info->pDataFile, os, out);
  return true;
}

bool LocateStatusDataByDriver(const std::wstring& driverName, const OsVersion& os, StatusDataLocation& out) {
  out = StatusDataLocation();
  std::vector<unsigned char> buffer;
  DWORD count = 0;
  // Level 3 has to agree with the DRIVER_INFO_3W cast below.
  if (!EnumInstalledDrivers(3, buffer, count)) return false;
  const auto* infos = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (infos[i].pName && driverName == infos[i].pName) {
      Fill(driverName.c_str(), infos[i].pDriverPath, infos[i].pDataFile, os, out);
      return true;
    }
  }
  return false;
}
#endif

}  // namespace pellark
