// The optional QRX module: the procedures the status library binds and how
// it calls them (the caller removes the arguments).
#pragma once

#include <windows.h>

#include <cstdint>

namespace pellark {

struct QrxInitRecord {
  const wchar_t* driverName;
  const wchar_t* driverDataFile;
  int16_t reserved;  // always -1
};

using QRXInitializeProc = int32_t(__cdecl*)(int32_t version, const QrxInitRecord* record, uint32_t* context);
using QRXUnInitializeProc = int32_t(__cdecl*)(uint32_t context);
using QRXGetLibraryPathProc = int32_t(__cdecl*)(uint32_t context, const wchar_t* section, const wchar_t* key,
                                                wchar_t* out, uint32_t* sizeChars);
using QRXGetInformationProc = int32_t(__cdecl*)(uint32_t context, void* data, uint32_t* size);  // never called

constexpr int32_t kQrxSuccess = 1;

}  // namespace pellark
