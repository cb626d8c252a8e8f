// A resource library holding only resource strings, written for one test and
// loaded as a data file; removed again at its end.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "common/win32/unique_handle.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace pellark_test {

class StringLibrary {
 public:
  explicit StringLibrary(const std::map<int, std::wstring>& texts) {
    fixtures::ResourceLibraryBuilder builder;
    builder.AddStrings(texts);
    builder.Add(10, 1, {0});  // a library without strings still needs a resource
    path_ = fixtures::TempFilePath(L".dll");
    ok_ = builder.WriteDll(path_, &error_);
    if (ok_) module_.reset(::LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  }
  ~StringLibrary() {
    module_.reset();
    ::DeleteFileW(path_.c_str());
  }
  StringLibrary(const StringLibrary&) = delete;
  StringLibrary& operator=(const StringLibrary&) = delete;

  bool ok() const { return ok_ && module_; }
  const std::string& error() const { return error_; }
  HMODULE get() const { return module_.get(); }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
  std::string error_;
  bool ok_ = false;
  common::UniqueModule module_;
};

}  // namespace pellark_test
