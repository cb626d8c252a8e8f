// What the spooler says about a printer that the configuration code needs:
// its driver and port names, and its model id through the driver key.
#pragma once

#include <windows.h>

#include <string>

namespace pellark {

// The printer's driver name (PRINTER_INFO_2W); false and empty when it has
// none or cannot be asked, or the name does not fit the path buffer.
bool GetPrinterDriverName(const std::wstring& printer, std::wstring& driver);
// Driver and port names; true when either was found.
bool GetPrinterDriverAndPort(const std::wstring& printer, std::wstring& driver, std::wstring& port);
// "ModelID" of the driver key, read through the printer; empty when missing.
// Always 1.
int GetDriverModelId(const std::wstring& printer, const std::wstring& driver, std::wstring& model);

}  // namespace pellark
