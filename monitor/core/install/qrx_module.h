// The optional QRX module of a printer's driver: named by the driver data
// file's "QRXModuleI", loaded from the install folder and initialised for
// the driver for as long as the object lives. It can name the user-interface
// resource library.
#pragma once

#include <cstdint>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/install/qrx_types.h"

namespace pellark {

class QrxModule {
 public:
  QrxModule(const std::wstring& printer, const std::wstring& driver, const std::wstring& model);
  ~QrxModule();
  QrxModule(const QrxModule&) = delete;
  QrxModule& operator=(const QrxModule&) = delete;

  bool IsLoaded() const { return loaded_; }
  const std::wstring& ModulePath() const { return modulePath_; }
  // 1 when loaded and the module answers 1 for the resource library's key;
  // `out` holds *sizeChars characters.
  int GetUiResourcePath(wchar_t* out, uint32_t* sizeChars);

 private:
  std::wstring printer_;
  std::wstring driver_;
  std::wstring model_;
  std::wstring dataFile_;
  std::wstring modulePath_;
  bool loaded_ = false;
  bool contextOpen_ = false;
  uint32_t context_ = 0;
  QRXInitializeProc initialize_ = nullptr;
  QRXUnInitializeProc uninitialize_ = nullptr;
  QRXGetLibraryPathProc getLibraryPath_ = nullptr;
  QRXGetInformationProc getInformation_ = nullptr;
  common::UniqueModule module_;  // last: freed after the context is closed
};

}  // namespace pellark
