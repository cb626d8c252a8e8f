// The Windows side of the cartridge texts' sources: INI values through
// GetPrivateProfileStringW and the driver data file through the spooler.
#pragma once

#include "monitor/core/cartridge/csic_profile.h"
#include "monitor/core/cartridge/prn_ink_info.h"

namespace pellark {

class Win32ProfileReader : public ProfileReader {
 public:
  std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                          size_t maxChars) const override;
};

class Win32DriverDataFileFinder : public DriverDataFileFinder {
 public:
  bool FindDataFile(const std::wstring& printer, std::wstring& path) const override;
};

}  // namespace pellark
