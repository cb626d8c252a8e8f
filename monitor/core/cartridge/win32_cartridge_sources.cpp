/*
 * Fetches cartridge texts from Windows: one class reads INI values, the other asks the spooler for
 * the data file of a printer's driver.
 */
#include "monitor/core/cartridge/win32_cartridge_sources.h"

#include <windows.h>

#include <vector>

#include "monitor/core/spooler/printer_records.h"

namespace pellark {

std::wstring Win32ProfileReader::ReadString(const std::wstring& file, const std::wstring& section,
                                            const std::wstring& key, size_t maxChars) const {
  // The extra element is for the terminating null, so a value of `maxChars` characters comes
  // through whole; a longer one is cut there.
  std::vector<wchar_t> buffer(maxChars + 1, L'\0');
  const DWORD got = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer.data(),
                                             static_cast<DWORD>(buffer.size()), file.c_str());
  return std::wstring(buffer.data(), got < buffer.size() ? got : maxChars);
}

bool Win32DriverDataFileFinder::FindDataFile(const std::wstring& printer, std::wstring& path) const {
  std::vector<unsigned char> buffer;
  if (ReadPrinterDriverInfo3(printer, PrinterAccess::kUse, buffer) != SpoolerRead::kRead) return false;
  // A DRIVER_INFO_3W begins with the fields of the level-2 record.
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  if (buffer.size() < sizeof(DRIVER_INFO_3W) || !info->pDataFile || !*info->pDataFile) return false;
  // The string lies inside `buffer`, which ends with this call, so it is copied out.
  path = info->pDataFile;
  return true;
}

}  // namespace pellark
