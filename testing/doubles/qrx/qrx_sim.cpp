// Stand-in for the optional QRX module. QRXInitialize answers the number in
// STANDIN_QRX_INIT (default 1) and hands out context 0x5152; the library
// path it gives for the resource library key is STANDIN_QRX_RESOURCE (no
// such variable: it answers 0). Every call is appended to STANDIN_LOG.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "monitor/core/install/qrx_types.h"
#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

using doubles::LogText;

extern "C" {

int32_t __cdecl QRXInitialize(int32_t version, const pellark::QrxInitRecord* record, uint32_t* context) {
  const int32_t result = doubles::EnvNumber("STANDIN_QRX_INIT", 1);
  if (context) *context = 0x5152;
  doubles::StandinLog("QRXInitialize version=%d driver=%s datafile=%s reserved=%d -> %d", version,
                      record ? LogText(record->driverName).c_str() : "(null)",
                      record ? LogText(record->driverDataFile).c_str() : "(null)", record ? record->reserved : 0,
                      result);
  return result;
}

int32_t __cdecl QRXUnInitialize(uint32_t context) {
  doubles::StandinLog("QRXUnInitialize context=0x%X", context);
  return 1;
}

int32_t __cdecl QRXGetLibraryPath(uint32_t context, const wchar_t* section, const wchar_t* key, wchar_t* out,
                                  uint32_t* sizeChars) {
  const std::wstring path = doubles::EnvWide(L"STANDIN_QRX_RESOURCE");
  const size_t n = path.size();
  int32_t result = 0;
  if (n > 0 && n < MAX_PATH && out && sizeChars && *sizeChars > n) {
    std::wmemcpy(out, path.c_str(), n + 1);
    *sizeChars = static_cast<uint32_t>(n + 1);
    result = 1;
  }
  doubles::StandinLog("QRXGetLibraryPath context=0x%X section=%s key=%s -> %d", context, LogText(section).c_str(),
                      LogText(key).c_str(), result);
  return result;
}

int32_t __cdecl QRXGetInformation(uint32_t context, void* data, uint32_t* size) {
  doubles::StandinLog("QRXGetInformation context=0x%X", context);
  return 0;
}

}  // extern "C"
