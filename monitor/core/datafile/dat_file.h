// One parsed status data file: the REGPATH and REGENTER entries of its
// "Install" section, which stand for the driver's registry keys and values.
// Parsing is platform-free; Load and LoadByDriver locate and read the file
// through the spooler (Windows only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/datafile/os_version.h"

namespace pellark {

constexpr uint32_t kDatTypeString = 1;  // REG_SZ
constexpr uint32_t kDatTypeNumber = 4;  // REG_DWORD

struct RegPathEntry {
  std::wstring tag;
  std::wstring keyPath;  // below HKEY_LOCAL_MACHINE, without that prefix
};

struct RegEnterEntry {
  std::wstring tag;
  std::wstring valueName;
  uint32_t type = kDatTypeNumber;
  std::wstring text;   // for kDatTypeString
  int32_t number = 0;  // for kDatTypeNumber
};

// What the data forms DRIVERDIR and SYSTEMDIR expand to and which system the
// OS tags are matched against.
struct DatEnvironment {
  std::wstring driverDirectory;  // without a trailing backslash; empty: no REGENTER entries
  std::wstring systemDirectory;
  OsVersion os;
};

// Whether an OS tag of a REGENTER entry fits the running system.
bool OsTagFits(const std::string& tag, const OsVersion& os);

class DatFile {
 public:
  // Parses a file image; 1 when both lists hold at least one entry, else both
  // lists are emptied and the result is 0.
  int Parse(const uint8_t* data, size_t size, const DatEnvironment& env);

  // The text of the matching REG_SZ entry; false when nothing matches or the
  // match is a number.
  bool FindString(const std::wstring& keyPath, const std::wstring& valueName, std::wstring& out) const;
  // The number of the matching REG_DWORD entry; -1 when nothing matches or the
  // match is a text.
  int32_t FindNumber(const std::wstring& keyPath, const std::wstring& valueName) const;

  const std::vector<RegPathEntry>& regPaths() const { return regPaths_; }
  const std::vector<RegEnterEntry>& regEnters() const { return regEnters_; }

#ifdef _WIN32
  // Locate through the printer (or the installed driver), read and parse.
  int Load(const std::wstring& printerName);
  int LoadByDriver(const std::wstring& driverName);
#endif

 private:
  const RegEnterEntry* Find(const std::wstring& keyPath, const std::wstring& valueName) const;
  void Clear();

  std::vector<RegPathEntry> regPaths_;
  std::vector<RegEnterEntry> regEnters_;
};

}  // namespace pellark
