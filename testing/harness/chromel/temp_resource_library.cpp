/*
 * Writes the DLL during construction and keeps a failed write as text in error_, so ok() needs
 * checking before path() is used.
 */
#include "testing/harness/chromel/temp_resource_library.h"

#include <windows.h>

#include "testing/harness/chromel/ansi_path.h"

namespace caller {

// path_ must stay declared before narrowPath_, which is converted from it.
TempResourceLibrary::TempResourceLibrary(const fixtures::ResourceLibraryBuilder& library)
    : path_(fixtures::TempFilePath(L".dll")), narrowPath_(AnsiPath(path_)) {
  std::string why;
  if (!library.WriteDll(path_, &why)) error_ = "cannot write the resource library: " + why;
}

TempResourceLibrary::~TempResourceLibrary() { ::DeleteFileW(path_.c_str()); }

}  // namespace caller
