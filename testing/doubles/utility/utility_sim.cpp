// Stand-in for the maker's utility library. UtIsSupportTypeW answers, for
// kind k, the number in STANDIN_UTILITY_SUPPORT_<k> (default 1). Every other
// entry takes the printer name and three further texts (the ink window also
// an ink index), appends its name and texts to STANDIN_LOG and, while the
// event named by STANDIN_UTILITY_HOLD exists unsignalled, waits for it (at
// most a minute), as a utility that shows its windows keeps its caller.
#include <windows.h>

#include <cstdint>
#include <string>

#include "common/win32/unique_handle.h"
#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

using doubles::LogText;

namespace {

constexpr DWORD kHoldLimitMs = 60000;

int32_t Utility(const char* name, const wchar_t* printer, const wchar_t* t1, const wchar_t* t2, const wchar_t* t3,
                const std::string& extra = std::string()) {
  doubles::StandinLog("%s printer=%s t1=%s t2=%s t3=%s%s enter", name, LogText(printer).c_str(), LogText(t1).c_str(),
                      LogText(t2).c_str(), LogText(t3).c_str(), extra.c_str());
  const std::wstring hold = doubles::EnvWide(L"STANDIN_UTILITY_HOLD");
  if (!hold.empty()) {
    common::UniqueHandle event(::OpenEventW(SYNCHRONIZE, FALSE, hold.c_str()));
    if (event) ::WaitForSingleObject(event.get(), kHoldLimitMs);
  }
  doubles::StandinLog("%s exit", name);
  return 0;
}

}  // namespace

extern "C" {

uint16_t WINAPI UtIsSupportTypeW(const wchar_t* printer, const wchar_t* driver, int32_t kind) {
  const int32_t answer = doubles::EnvNumber(("STANDIN_UTILITY_SUPPORT_" + std::to_string(kind)).c_str(), 1);
  doubles::StandinLog("UtIsSupportTypeW printer=%s driver=%s kind=%d -> %d", LogText(printer).c_str(),
                      LogText(driver).c_str(), static_cast<int>(kind), static_cast<int>(answer));
  return static_cast<uint16_t>(answer);
}

int32_t WINAPI WndInkReplacementW(const wchar_t* printer, const wchar_t* t1, const wchar_t* t2, const wchar_t* t3,
                                  int32_t inkIndex) {
  return Utility("WndInkReplacementW", printer, t1, t2, t3, " ink=" + std::to_string(inkIndex));
}

#define STANDIN_UTILITY_ENTRY(name)                                                                         \
  int32_t WINAPI name(const wchar_t* printer, const wchar_t* t1, const wchar_t* t2, const wchar_t* t3) { \
    return Utility(#name, printer, t1, t2, t3);                                                             \
  }

STANDIN_UTILITY_ENTRY(UtPrintNozzleTestPatternW)
STANDIN_UTILITY_ENTRY(UtCleanHeadW)
STANDIN_UTILITY_ENTRY(UtAlignGapW)
STANDIN_UTILITY_ENTRY(UtInkReplacementW)
STANDIN_UTILITY_ENTRY(UtSetupW)
STANDIN_UTILITY_ENTRY(UtAbsInkRepW)
STANDIN_UTILITY_ENTRY(UtSetupfromRkvW)
STANDIN_UTILITY_ENTRY(UtAlignCutterW)
STANDIN_UTILITY_ENTRY(UtCleanCutterW)
STANDIN_UTILITY_ENTRY(UtAutoCleanHeadW)
STANDIN_UTILITY_ENTRY(UtSetupAutoCleanHeadW)
STANDIN_UTILITY_ENTRY(WndMethodPaperJamW)
STANDIN_UTILITY_ENTRY(WndMaintenanceTankReplacementW)

}  // extern "C"
