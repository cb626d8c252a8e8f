// The driver-setting reader: asks the status data file for a value by key
// path and value name, as a caller would ask the registry. Stateless; every
// call locates, reads and parses the file again.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

class CDatReader {
 public:
#ifdef _WIN32
  // Empty when any argument is empty, the file cannot be found or read,
  // nothing matches, or the match is a number.
  std::wstring GetPrivateRegString(const std::wstring& printerName, const std::wstring& keyPath,
                                   const std::wstring& valueName) const;
  // -1 wherever GetPrivateRegString gives an empty text, and for a text match.
  int32_t GetPrivateRegDword(const std::wstring& printerName, const std::wstring& keyPath,
                             const std::wstring& valueName) const;
  // The same, with both files located through an installed driver's name.
  std::wstring GetPrivateRegStringByDriver(const std::wstring& driverName, const std::wstring& keyPath,
                                           const std::wstring& valueName) const;
  int32_t GetPrivateRegDwordByDriver(const std::wstring& driverName, const std::wstring& keyPath,
                                     const std::wstring& valueName) const;
#endif
};

}  // namespace pellark
