// Stand-in for the support-URL module. XW_GetURLW answers
// STANDIN_LUNVEY_URL when set, else "https://support.invalid/<model>/
// <category>/<parameter>", in a global memory block, with its length (or
// STANDIN_LUNVEY_LENGTH when set); XW_freeW frees it. Every call is appended
// to STANDIN_LOG.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

using doubles::LogText;

extern "C" {

int32_t WINAPI XW_GetURLW(int32_t category, const wchar_t* modelName, const wchar_t* parameter, wchar_t** url) {
  std::wstring text = doubles::EnvWide(L"STANDIN_LUNVEY_URL");
  if (text.empty()) {
    text = L"https://support.invalid/" + std::wstring(modelName ? modelName : L"") + L"/" +
           std::to_wstring(category) + L"/" + std::wstring(parameter ? parameter : L"");
  }
  auto* block = static_cast<wchar_t*>(::GlobalAlloc(GMEM_FIXED, (text.size() + 1) * sizeof(wchar_t)));
  if (!block || !url) return 0;
  std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  *url = block;
  doubles::StandinLog("XW_GetURLW category=%d model=%s parameter=%s -> %u", category, LogText(modelName).c_str(),
                      LogText(parameter).c_str(), static_cast<unsigned>(text.size()));
  return doubles::EnvNumber("STANDIN_LUNVEY_LENGTH", static_cast<int32_t>(text.size()));
}

void WINAPI XW_freeW(wchar_t* url) {
  doubles::StandinLog("XW_freeW");
  ::GlobalFree(url);
}

}  // extern "C"
