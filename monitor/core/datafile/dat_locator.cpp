#include "monitor/core/datafile/dat_locator.h"

#ifdef _WIN32
#include <windows.h>
#include <winspool.h>

#include <vector>

#include "monitor/core/datafile/printer_handle.h"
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

void Fill(const wchar_t* name, const wchar_t* driverPath, const wchar_t* dataFile, const OsVersion& os,
          StatusDataLocation& out) {
  out.driverDirectory = DriverDirectoryOf(driverPath ? driverPath : L"");
  std::wstring data = dataFile ? dataFile : L"";
  out.driverDataFile = data.find(L'\\') == std::wstring::npos ? JoinDriverPath(out.driverDirectory, data) : data;
  std::wstring statusName = ReadStatusDataName(out.driverDataFile, name ? name : L"", os);
  out.statusDataFile = statusName.empty() ? std::wstring() : JoinDriverPath(out.driverDirectory, statusName);
}

}  // namespace

namespace {

template <typename Call>
bool ReadSpoolerRecord(const std::wstring& printerName, bool useAccess, size_t minimum, Call call,
                       std::vector<unsigned char>& buffer) {
  DWORD needed = 0;
  buffer.assign(16 * 1024, 0);
  int done = QueryOnFreshPrinterHandle(printerName, useAccess, [&](HANDLE h) {
    return call(h, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
  });
  if (done == 0 && needed > buffer.size()) {
    buffer.assign(needed, 0);
    done = QueryOnFreshPrinterHandle(printerName, useAccess, [&](HANDLE h) {
      return call(h, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
    });
  }
  if (done != 1 || needed < minimum || needed > buffer.size()) {
    buffer.clear();
    return false;
  }
  return true;
}

}  // namespace

int QueryOnFreshPrinterHandle(const std::wstring& printerName, bool useAccess,
                              const std::function<bool(HANDLE)>& query) {
  UniquePrinter printer;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!::OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), printer.put(), useAccess ? &defaults : nullptr)) {
    printer.release();  // nothing was opened, whatever the call left there
    return -1;
  }
  // A failed query leaves the handle open (and on wine unusable): it is
  // closed here like any other, and a retry opens a fresh one.
  return query(printer.get()) ? 1 : 0;
}

bool ReadPrinterDriverInfo3(const std::wstring& printerName, bool useAccess, std::vector<unsigned char>& buffer) {
  return ReadSpoolerRecord(printerName, useAccess, sizeof(DRIVER_INFO_3W),
                           [](HANDLE h, BYTE* data, DWORD size, DWORD* needed) {
                             return ::GetPrinterDriverW(h, nullptr, 3, data, size, needed) != FALSE;
                           },
                           buffer);
}

bool ReadPrinterInfo2(const std::wstring& printerName, std::vector<unsigned char>& buffer) {
  return ReadSpoolerRecord(printerName, true, sizeof(PRINTER_INFO_2W),
                           [](HANDLE h, BYTE* data, DWORD size, DWORD* needed) {
                             return ::GetPrinterW(h, 2, data, size, needed) != FALSE;
                           },
                           buffer);
}

bool LocateStatusDataByPrinter(const std::wstring& printerName, const OsVersion& os, StatusDataLocation& out) {
  out = StatusDataLocation();
  std::vector<unsigned char> buffer;
  if (!ReadPrinterDriverInfo3(printerName, true, buffer)) return false;
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  Fill(info->pName, info->pDriverPath, info->pDataFile, os, out);
  return true;
}

bool LocateStatusDataByDriver(const std::wstring& driverName, const OsVersion& os, StatusDataLocation& out) {
  out = StatusDataLocation();
  BYTE probe[1] = {};
  DWORD needed = 0;
  DWORD count = 0;
  ::EnumPrinterDriversW(nullptr, nullptr, 3, probe, 1, &needed, &count);
  if (needed < sizeof(DRIVER_INFO_3W)) return false;
  std::vector<BYTE> buffer(needed, 0);
  if (!::EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) return false;
  const auto* infos = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  // The spooler fills `count` records at the front of the buffer; never trust
  // it beyond what the buffer can hold.
  DWORD fit = static_cast<DWORD>(buffer.size() / sizeof(DRIVER_INFO_3W));
  for (DWORD i = 0; i < count && i < fit; ++i) {
    if (infos[i].pName && driverName == infos[i].pName) {
      Fill(driverName.c_str(), infos[i].pDriverPath, infos[i].pDataFile, os, out);
      return true;
    }
  }
  return false;
}
#endif

}  // namespace pellark
