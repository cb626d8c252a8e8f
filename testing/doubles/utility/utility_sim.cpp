// Stand-in for the maker's utility library. UtIsSupportTypeW answers, for
// kind k, the number in STANDIN_UTILITY_SUPPORT_<k> (default 1); every call
// is appended to STANDIN_LOG with its arguments. The other entry points only
// log: the status window calls them, the status model only looks for them.
#include <windows.h>

#include <cstdint>
#include <string>

#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

using doubles::LogText;

extern "C" {

uint16_t WINAPI UtIsSupportTypeW(const wchar_t* printer, const wchar_t* driver, int32_t kind) {
  const int32_t answer = doubles::EnvNumber(("STANDIN_UTILITY_SUPPORT_" + std::to_string(kind)).c_str(), 1);
  doubles::StandinLog("UtIsSupportTypeW printer=%s driver=%s kind=%d -> %d", LogText(printer).c_str(),
                      LogText(driver).c_str(), static_cast<int>(kind), static_cast<int>(answer));
  return static_cast<uint16_t>(answer);
}

int32_t WINAPI UtInkReplacementW(const wchar_t* printer) {
  doubles::StandinLog("UtInkReplacementW printer=%s", LogText(printer).c_str());
  return 0;
}

int32_t WINAPI WndInkReplacementW(const wchar_t* printer, int32_t inkIndex) {
  doubles::StandinLog("WndInkReplacementW printer=%s ink=%d", LogText(printer).c_str(), static_cast<int>(inkIndex));
  return 0;
}

int32_t WINAPI UtSetupfromRkvW(const wchar_t* printer) {
  doubles::StandinLog("UtSetupfromRkvW printer=%s", LogText(printer).c_str());
  return 0;
}

int32_t WINAPI WndMethodPaperJamW(const wchar_t* printer) {
  doubles::StandinLog("WndMethodPaperJamW printer=%s", LogText(printer).c_str());
  return 0;
}

int32_t WINAPI WndMaintenanceTankReplacementW(const wchar_t* printer) {
  doubles::StandinLog("WndMaintenanceTankReplacementW printer=%s", LogText(printer).c_str());
  return 0;
}

}  // extern "C"
