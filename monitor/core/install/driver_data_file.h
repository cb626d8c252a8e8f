// The printer driver's own data file (an INI file) as the spooler names it,
// and its keys in the section "User Mode Printer Driver Information".
#pragma once

#include <string>

namespace pellark {

// pDataFile of the printer's driver; false when the printer cannot be asked
// or names none, or the path does not fit the path buffer.
bool GetDriverDataFile(const std::wstring& printer, std::wstring& dataFile, std::wstring* driverName = nullptr,
                       std::wstring* helpFile = nullptr);
// A key of the driver-information section (or of `section`); empty when
// missing or too long for the path buffer.
std::wstring ReadDriverDataKey(const std::wstring& dataFile, const wchar_t* key, const wchar_t* section = nullptr);

}  // namespace pellark
