/*
 * Brings the optional module up in the constructor, step by step, and shuts it down in the
 * destructor. It finds the file, binds four procedures, opens a context and only then keeps the
 * library; a failure at one of these steps leaves loaded_ false. GetUiResourcePath passes the open
 * context back to the module.
 */
#include "monitor/core/install/qrx_module.h"

#include <windows.h>

#include "common/win32/library_loader.h"
#include "monitor/core/install/driver_data_file.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"

namespace pellark {

QrxModule::QrxModule(const std::wstring& printer, const std::wstring& driver, const std::wstring& model)
    : printer_(printer), driver_(driver), model_(model) {
  if (!GetDriverDataFile(printer_, dataFile_)) return;
  const std::wstring name = ReadDriverDataKey(dataFile_, L"QRXModuleI");
  std::wstring folder;
  if (name.empty() || !GetInstallPath(folder, driver_, model_, printer_)) return;
  const std::wstring path = folder + name;
  if (!FitsPathBuffer(path) || !FileExists(path)) return;
  // Set before the load, so ModulePath() can name a file although IsLoaded() is false.
  modulePath_ = path;
  common::UniqueModule module = common::LoadOutsideModule(path);
  if (!module) return;
  initialize_ = reinterpret_cast<QRXInitializeProc>(::GetProcAddress(module.get(), "QRXInitialize"));
  uninitialize_ = reinterpret_cast<QRXUnInitializeProc>(::GetProcAddress(module.get(), "QRXUnInitialize"));
  getLibraryPath_ = reinterpret_cast<QRXGetLibraryPathProc>(::GetProcAddress(module.get(), "QRXGetLibraryPath"));
  getInformation_ = reinterpret_cast<QRXGetInformationProc>(::GetProcAddress(module.get(), "QRXGetInformation"));
  // Returning here frees the library through the local handle and leaves the bound pointers stale;
  // loaded_ and contextOpen_ are still false, which keeps them from being called.
  if (!initialize_ || !uninitialize_ || !getLibraryPath_ || !getInformation_) return;
  const QrxInitRecord record = {driver_.c_str(), dataFile_.c_str(), -1};
  uint32_t context = 0;
  const int32_t result = initialize_(1, &record, &context);
  if (result != kQrxSuccess) return;
  context_ = context;
  contextOpen_ = true;
  module_ = std::move(module);
  loaded_ = true;
}

QrxModule::~QrxModule() {
  // Members are destroyed after this body, so the library is still loaded for this call.
  if (contextOpen_ && uninitialize_) uninitialize_(context_);
  contextOpen_ = false;
}

int QrxModule::GetUiResourcePath(wchar_t* out, uint32_t* sizeChars) {
  if (!loaded_ || !out || !sizeChars || *sizeChars == 0) return 0;
  // Kept aside because the module receives sizeChars itself and may change the value before the
  // last character is set.
  const uint32_t capacity = *sizeChars;
  const int32_t result = getLibraryPath_(context_, kDriverInfoSection, L"RKV3UIRESModuleI", out, sizeChars);
  // Whatever the module wrote, the text ends inside the buffer.
  out[capacity - 1] = L'\0';
  return result == kQrxSuccess ? 1 : 0;
}

}  // namespace pellark
