/*
 * Asks the spooler for a printer's level 3 driver record and copies out the data file path, with
 * the driver name and help file on request; keys of that INI file are then read through
 * ReadProfileText.
 */
#include "monitor/core/install/driver_data_file.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/spooler/printer_records.h"

namespace pellark {

bool GetDriverDataFile(const std::wstring& printer, std::wstring& dataFile, std::wstring* driverName,
                       std::wstring* helpFile) {
  dataFile.clear();
  if (driverName) driverName->clear();
  if (helpFile) helpFile->clear();
  std::vector<unsigned char> buffer;
  if (printer.empty() || ReadPrinterDriverInfo3(printer, PrinterAccess::kUse, buffer) != SpoolerRead::kRead) {
    return false;
  }
  // The record's string pointers lead into `buffer`, so each text must be copied out before the
  // function returns.
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  // Filled before the data file is checked, so the optional texts may be set even when the result
  // is false.
  if (driverName && info->pName && FitsPathBuffer(info->pName)) *driverName = info->pName;
  if (helpFile && info->pHelpFile && FitsPathBuffer(info->pHelpFile)) *helpFile = info->pHelpFile;
  if (!info->pDataFile || !info->pDataFile[0] || !FitsPathBuffer(info->pDataFile)) return false;
  dataFile = info->pDataFile;
  return true;
}

std::wstring ReadDriverDataKey(const std::wstring& dataFile, const wchar_t* key, const wchar_t* section) {
  return ReadProfileText(dataFile, section ? section : kDriverInfoSection, key);
}

}  // namespace pellark
