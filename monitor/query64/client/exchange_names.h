// Names of the exchange with the query program: the printer's reply key and
// the program's command line.
#pragma once

#include <string>

#include "monitor/query64/client/exchange.h"

namespace ferrox {

// Parent of every printer's reply key (HKEY_LOCAL_MACHINE, 32-bit view).
inline constexpr char16_t kReplyRoot[] = u"Software\\NAVIR\\RKV3\\PRNSTATUS";
// The driver's key holding "VQ64EXE".
inline constexpr char16_t kDriverKeyPrefix[] = u"Software\\NAVIR\\RKV3\\Driver\\";

// The printer name with every backslash replaced by a comma.
std::u16string GetReplyKeyName(const std::u16string& printer);

// The command line: the program path quoted, then " /P", " /WM" and " /PIC"
// or " /LV". False for an empty path or a printer name holding a double
// quote, which would end the quoted argument and let the name add its own.
bool BuildQueryCommandLine(const std::u16string& programPath, const std::u16string& printer,
                           const QueryRequest& request, std::u16string& commandLine);

}  // namespace ferrox
