// Where the printers fixture put the install folders, as the spooler reports
// the drivers' folder.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "monitor/core/spooler/printer_records.h"
#include "testing/fixtures/printers/test_printers.h"

namespace pellark::install_test {

inline std::wstring DriverFolder() {
  std::vector<unsigned char> buffer;
  if (ReadPrinterDriverInfo3(fixtures::kTestPrinterA, PrinterAccess::kUse, buffer) != SpoolerRead::kRead) {
    return std::wstring();
  }
  std::wstring path = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data())->pDriverPath;
  return path.substr(0, path.rfind(L'\\') + 1);
}

// An install folder with its trailing backslash.
inline std::wstring InstallFolder(const wchar_t* folder) { return DriverFolder() + folder + L"\\"; }

}  // namespace pellark::install_test
