// Test support for the stand-in libraries: their full paths, the call log
// they append to, and scoped environment variables that script them.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/chromel/ansi_path.h"

namespace chromel::testing_support {

// Full path of a stand-in DLL built beside the test program.
inline std::string StandInPath(const char* fileName) {
  return caller::AnsiPath(fixtures::ProgramFolder()) + fileName;
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    ::SetEnvironmentVariableA(name, value.c_str());
  }
  ~ScopedEnv() { ::SetEnvironmentVariableA(name_, nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
};

// Points STANDIN_LOG at a fresh file for the scope; Lines() reads what the
// stand-ins wrote.
class CallLog {
 public:
  CallLog() : path_(caller::AnsiPath(fixtures::TempFilePath(L".log"))), env_("STANDIN_LOG", path_) {}
  ~CallLog() { ::DeleteFileA(path_.c_str()); }

  // Every line that starts with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix = "") const {
    std::vector<std::string> lines;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
      if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    }
    return lines;
  }

 private:
  std::string path_;
  ScopedEnv env_;
};

// True while a module of that path is loaded in this process.
inline bool IsLoaded(const std::string& path) { return ::GetModuleHandleA(path.c_str()) != nullptr; }

// A private copy of a stand-in under a unique name, deleted with the scope,
// so that no other test of the process has it loaded.
class PrivateCopy {
 public:
  explicit PrivateCopy(const char* fileName) : path_(caller::AnsiPath(fixtures::TempFilePath(L".dll"))) {
    ok_ = ::CopyFileA(StandInPath(fileName).c_str(), path_.c_str(), FALSE) != 0;
  }
  ~PrivateCopy() { ::DeleteFileA(path_.c_str()); }
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool ok_ = false;
};

}  // namespace chromel::testing_support
