// The call log a stand-in appends to (one line per call): read back,
// searched for fragments, waited on.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/harness/pellark/test_support.h"

namespace pellark_test {

class CallLog {
 public:
  explicit CallLog(std::wstring path) : path_(std::move(path)) {}
  const std::wstring& path() const { return path_; }

  std::vector<std::string> Lines() const {
    std::ifstream in(Narrow(path_), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }
  size_t Count(const std::string& fragment) const {
    size_t n = 0;
    for (const std::string& line : Lines()) n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }
  bool Has(const std::string& fragment) const { return Count(fragment) > 0; }
  // Whether the fragment shows up `times` times within `ms`.
  bool WaitFor(const std::string& fragment, DWORD ms, size_t times = 1) const {
    const ULONGLONG end = ::GetTickCount64() + ms;
    while (Count(fragment) < times) {
      if (::GetTickCount64() > end) return false;
      ::Sleep(5);
    }
    return true;
  }

 private:
  std::wstring path_;
};

}  // namespace pellark_test
