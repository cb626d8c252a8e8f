// Stand-in for the consumables-ordering library: its close entry appends the
// printer name to STANDIN_LOG and answers 1.
#include <windows.h>

#include <cstdint>

#include "testing/doubles/support/standin_log.h"

extern "C" int32_t WINAPI FY07DurvanCloseExW(const wchar_t* printer) {
  doubles::StandinLog("FY07DurvanCloseExW printer=%s", doubles::LogText(printer).c_str());
  return 1;
}
