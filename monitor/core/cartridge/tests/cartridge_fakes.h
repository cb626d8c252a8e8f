// Test sources of the cartridge texts: INI files, resource strings and the
// spooler as maps, counting what was asked.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "monitor/core/cartridge/prn_ink_info.h"
#include "testing/harness/pellark/fake_status_texts.h"

namespace pellark::cartridge_test {

// The hex-pair form of a text, as the profile stores it.
inline std::wstring Hex(const std::string& text) {
  static const wchar_t digits[] = L"0123456789ABCDEF";
  std::wstring out;
  for (unsigned char c : text) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

class FakeFiles : public ProfileReader {
 public:
  // file, section, key -> value
  std::map<std::tuple<std::wstring, std::wstring, std::wstring>, std::wstring> values;
  mutable int reads = 0;
  mutable std::wstring lastKey;
  std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                          size_t maxChars) const override {
    ++reads;
    lastKey = key;
    auto it = values.find({file, section, key});
    if (it == values.end()) return std::wstring();
    return it->second.substr(0, maxChars);
  }
};

using FakeTexts = pellark_test::FakeStatusTexts;

class FakeSpooler : public DriverDataFileFinder {
 public:
  std::map<std::wstring, std::wstring> dataFiles;
  mutable int opens = 0;
  bool FindDataFile(const std::wstring& printer, std::wstring& path) const override {
    ++opens;
    auto it = dataFiles.find(printer);
    if (it == dataFiles.end()) return false;
    path = it->second;
    return true;
  }
};

}  // namespace pellark::cartridge_test
