// The cartridge type numbers of the house model as the ink labels show
// them: every [InkInfo] text of the test printers' driver data files (both
// drivers), each '/' a line break. Tests that use it require the ctest
// fixture "printers" and link pellark_cartridge.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "testing/fixtures/printers/test_printers.h"

namespace pellark_test {

inline std::vector<std::wstring> HouseInkLabels() {
  std::vector<std::wstring> labels;
  pellark::Win32DriverDataFileFinder spooler;
  for (const wchar_t* printer : {fixtures::kTestPrinterA, fixtures::kTestPrinterD}) {
    std::wstring file;
    if (!spooler.FindDataFile(printer, file)) continue;
    std::vector<wchar_t> section(4096);
    const DWORD chars =
        ::GetPrivateProfileSectionW(L"InkInfo", section.data(), static_cast<DWORD>(section.size()), file.c_str());
    for (const wchar_t* entry = section.data(); entry < section.data() + chars && *entry; entry += wcslen(entry) + 1) {
      const wchar_t* value = wcschr(entry, L'=');
      if (!value) continue;
      std::wstring label;
      for (const wchar_t* c = value + 1; *c; ++c) {
        if (*c == L'/') {
          label += L"\r\n";
        } else {
          label += *c;
        }
      }
      labels.push_back(label);
    }
  }
  return labels;
}

}  // namespace pellark_test
