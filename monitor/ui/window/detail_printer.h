// The printer a status window shows, as its start gave it: the names, the
// driver data file, the printer's monitoring record and the resource
// library its texts come from.
#pragma once

#include <windows.h>

#include <string>

namespace pellark {

struct DetailPrinter {
  std::wstring printer;
  std::wstring port;
  std::wstring model;
  std::wstring dataFile;
  std::wstring recordKey;  // the monitoring record below HKEY_CURRENT_USER; empty when none
  HMODULE resources = nullptr;

  // The printer's name, or its port's when the window was started by port.
  const std::wstring& NameOrPort() const { return printer.empty() ? port : printer; }
};

}  // namespace pellark
