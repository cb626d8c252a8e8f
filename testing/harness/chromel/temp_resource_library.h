// A fixture resource library written as a real resource-only DLL into the
// temporary folder for the object's lifetime, and deleted afterwards.
#pragma once

#include <string>

#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace caller {

class TempResourceLibrary {
 public:
  explicit TempResourceLibrary(const fixtures::ResourceLibraryBuilder& library);
  ~TempResourceLibrary();
  TempResourceLibrary(const TempResourceLibrary&) = delete;
  TempResourceLibrary& operator=(const TempResourceLibrary&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The DLL's full path, as JobEnv's resource module list names it.
  const std::string& path() const { return narrowPath_; }

 private:
  std::wstring path_;
  std::string narrowPath_;
  std::string error_;
};

}  // namespace caller
