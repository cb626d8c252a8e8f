// The support-URL module of a printer's driver: named by the driver data
// file, loaded from its folder for one query, asked for the web address of a
// support category for the printer's model.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/win32/unique_handle.h"

namespace pellark {

class CLunveyUrl {
 public:
  explicit CLunveyUrl(const std::wstring& printer);
  CLunveyUrl(const CLunveyUrl&) = delete;
  CLunveyUrl& operator=(const CLunveyUrl&) = delete;

  const std::wstring& GetDataFileName() const { return dataFile_; }
  const std::wstring& ModelName() const { return modelName_; }
  // 1 with the module path (the data file's folder and "LunveyModuleI32",
  // else "LunveyModuleI"); 0 when neither is set.
  int GetUrlModulePath(std::wstring& out) const;
  // 0: the URL with its terminator copied, *sizeBytes set to its bytes;
  // 2: `out` too small, *sizeBytes set to the bytes needed; 1: any failure.
  int GetLunveyUrl(wchar_t* out, const wchar_t* parameter, int32_t category, int32_t* sizeBytes);

 private:
  bool ReadModelName();

  std::wstring printer_;
  std::wstring modelName_;
  std::wstring dataFile_;
  common::UniqueGlobal url_;  // the last URL
};

}  // namespace pellark
