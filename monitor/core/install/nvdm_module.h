// The driver's settings library, loaded from the install folder with its
// twelve procedures for as long as the object lives; its wrapper also finds
// the driver's help file.
#pragma once

#include <string>

#include "common/win32/unique_handle.h"

namespace pellark {

class CNvdmModule {
 public:
  CNvdmModule(const std::wstring& driver, const std::wstring& model, const std::wstring& printer,
              const std::wstring& fourth);
  CNvdmModule(const CNvdmModule&) = delete;
  CNvdmModule& operator=(const CNvdmModule&) = delete;

  // Set only when all twelve procedures were found.
  bool IsLoaded() const { return loaded_; }
  // The help file: the install folder's file named by the driver data file's
  // key that the profile's "VifHelpFile" names, else the driver's own help
  // file; empty when none.
  std::wstring GetHelpFilePath(const wchar_t* profile) const;

 private:
  std::wstring driver_;
  std::wstring model_;
  std::wstring printer_;
  std::wstring fourth_;
  bool loaded_ = false;
  FARPROC procedures_[12] = {};
  uint32_t context_ = 0;        // no function of this system opens one
  uint32_t deviceContext_ = 0;  // likewise
  common::UniqueModule module_;
};

}  // namespace pellark
