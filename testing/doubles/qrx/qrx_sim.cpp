// Stand-in for the optional QRX module. QRXInitialize answers the number in
// STANDIN_QRX_INIT (default 1) and hands out context 0x5152; the library
// path it gives for the resource library key is STANDIN_QRX_RESOURCE (no
// such variable: it answers 0). Every call is appended to STANDIN_LOG.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "monitor/core/install/qrx_types.h"
#include "testing/doubles/support/standin_log.h"

namespace {

int32_t Number(const char* name, int32_t def) {
  char text[32];
  DWORD n = ::GetEnvironmentVariableA(name, text, sizeof text);
  if (n == 0 || n >= sizeof text) return def;
  return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(*text < 128 ? static_cast<char>(*text) : '?');
  return out;
}

}  // namespace

extern "C" {

int32_t __cdecl QRXInitialize(int32_t version, const pellark::QrxInitRecord* record, uint32_t* context) {
  const int32_t result = Number("STANDIN_QRX_INIT", 1);
  if (context) *context = 0x5152;
  doubles::StandinLog("QRXInitialize version=%d driver=%s datafile=%s reserved=%d -> %d", version,
                      record ? Narrow(record->driverName).c_str() : "(null)",
                      record ? Narrow(record->driverDataFile).c_str() : "(null)", record ? record->reserved : 0,
                      result);
  return result;
}

int32_t __cdecl QRXUnInitialize(uint32_t context) {
  doubles::StandinLog("QRXUnInitialize context=0x%X", context);
  return 1;
}

int32_t __cdecl QRXGetLibraryPath(uint32_t context, const wchar_t* section, const wchar_t* key, wchar_t* out,
                                  uint32_t* sizeChars) {
  wchar_t path[MAX_PATH] = {};
  DWORD n = ::GetEnvironmentVariableW(L"STANDIN_QRX_RESOURCE", path, MAX_PATH);
  int32_t result = 0;
  if (n > 0 && n < MAX_PATH && out && sizeChars && *sizeChars > n) {
    std::wmemcpy(out, path, n + 1);
    *sizeChars = n + 1;
    result = 1;
  }
  doubles::StandinLog("QRXGetLibraryPath context=0x%X section=%s key=%s -> %d", context, Narrow(section).c_str(),
                      Narrow(key).c_str(), result);
  return result;
}

int32_t __cdecl QRXGetInformation(uint32_t context, void* data, uint32_t* size) {
  doubles::StandinLog("QRXGetInformation context=0x%X", context);
  return 0;
}

}  // extern "C"
