/*
 * Copies a printer's driver and port names out of one spooler record, and reads the model id from
 * the driver key. The driver-only query runs the combined one and discards the port.
 */
#include "monitor/core/install/printer_info.h"

#include <winspool.h>

#include <vector>

#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/spooler/printer_records.h"

namespace pellark {
namespace {

// A text of the spooler's record: only when it is set and fits.
bool TakeName(const wchar_t* text, std::wstring& out) {
  out.clear();
  if (!text || !text[0]) return false;
  std::wstring value(text);
  if (!FitsPathBuffer(value)) return false;
  out = std::move(value);
  return true;
}

}  // namespace

bool GetPrinterDriverName(const std::wstring& printer, std::wstring& driver) {
  std::wstring port;
  driver.clear();
  // The combined query also succeeds on a port alone, so the driver name is tested separately.
  return GetPrinterDriverAndPort(printer, driver, port) && !driver.empty();
}

bool GetPrinterDriverAndPort(const std::wstring& printer, std::wstring& driver, std::wstring& port) {
  driver.clear();
  port.clear();
  if (printer.empty()) return false;
  std::vector<unsigned char> buffer;
  if (ReadPrinterInfo2(printer, PrinterAccess::kUse, buffer) != SpoolerRead::kRead) return false;
  // The record's strings are reached through pointers in the record, so TakeName copies them while
  // `buffer` is still alive.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  // Both names are taken before the results are combined; calling TakeName inside the "||" would
  // leave the port unread whenever a driver name was found.
  const bool haveDriver = TakeName(info->pDriverName, driver);
  const bool havePort = TakeName(info->pPortName, port);
  return haveDriver || havePort;
}

int GetDriverModelId(const std::wstring& printer, const std::wstring& driver, std::wstring& model) {
  model = CDatReader().GetPrivateRegString(printer, DriverKeyPath(driver), driver_value::kModelId);
  return 1;
}

}  // namespace pellark
