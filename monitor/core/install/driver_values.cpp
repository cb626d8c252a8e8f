/*
 * Reads single values of a driver's key through CDatReader and tests whether a path exists. Both
 * value readers look up by printer name when there is one and by driver name otherwise, with the
 * key path built from the driver name either way. Failure is 0 throughout, so callers can chain
 * the calls as conditions.
 */
#include "monitor/core/install/driver_values.h"

#include <windows.h>

#include "common/win32/unique_handle.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/printer_info.h"

namespace pellark {

int GetDriverKeyValue(std::wstring& out, const wchar_t* valueName, const std::wstring& driver,
                      const std::wstring& model, const std::wstring& printer) {
  out.clear();
  // The model takes no part in the lookup; it only has to be non-empty.
  if (!valueName || !valueName[0] || driver.empty() || model.empty()) return 0;
  CDatReader reader;
  std::wstring value = printer.empty() ? reader.GetPrivateRegStringByDriver(driver, DriverKeyPath(driver), valueName)
                                       : reader.GetPrivateRegString(printer, DriverKeyPath(driver), valueName);
  if (value.empty() || !FitsPathBuffer(value)) return 0;
  out = std::move(value);
  return 1;
}

int32_t GetDuoapiVersion(const wchar_t* driver, const wchar_t* printer) {
  std::wstring driverName = driver ? driver : L"";
  const std::wstring printerName = printer ? printer : L"";
  if (driverName.empty() && (printerName.empty() || !GetPrinterDriverName(printerName, driverName))) return 0;
  CDatReader reader;
  const int32_t value =
      printerName.empty()
          ? reader.GetPrivateRegDwordByDriver(driverName, DriverKeyPath(driverName), driver_value::kDuoapiVersion)
          : reader.GetPrivateRegDword(printerName, DriverKeyPath(driverName), driver_value::kDuoapiVersion);
  // The reader's -1 counts as no value here.
  return value == -1 ? 0 : value;
}

// The find call fails on a trailing backslash, so GetInstallPath strips it before asking.
int FileExists(const std::wstring& path) {
  if (path.empty()) return 0;
  WIN32_FIND_DATAW found;
  HANDLE find = ::FindFirstFileW(path.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  ::FindClose(find);
  return 1;
}

}  // namespace pellark
