/*
 * Loads the DLL and fills the public function pointers by ordinal, keeping the first failure as
 * the error text that ok() tests. If loading fails, the constructor returns early and the pointers
 * stay null.
 */
#include "testing/harness/chromel/chromel_module.h"

#include "common/win32/library_loader.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace caller {

ChromelModule::ChromelModule(const std::wstring& path) : module_(common::LoadOutsideLibrary(path)) {
  if (!module_) {
    error_ = "cannot load chromel.dll (error " + std::to_string(::GetLastError()) + ")";
    return;
  }
  Bind(initJob, chromel::kInitJobOrdinal);
  Bind(initPage, chromel::kInitPageOrdinal);
  Bind(bandOut, chromel::kBandOutOrdinal);
  Bind(terminatePage, chromel::kTerminatePageOrdinal);
  Bind(destroyJob, chromel::kDestroyJobOrdinal);
  Bind(resetJob, chromel::kResetJobOrdinal);
  Bind(terminatePageEx, chromel::kTerminatePageExOrdinal);
}

template <typename Proc>
void ChromelModule::Bind(Proc& proc, uint16_t ordinal) {
  // MAKEINTRESOURCEA passes the ordinal in place of a name pointer.
  proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(module_.get(), MAKEINTRESOURCEA(ordinal))));
  // Later misses do not replace the first message, and binding goes on, so some pointers may be
  // set even when ok() is false.
  if (!proc && error_.empty()) error_ = "chromel.dll has no export at ordinal " + std::to_string(ordinal);
}

std::wstring ChromelBesideProgram() { return fixtures::ProgramFolder() + L"chromel.dll"; }

}  // namespace caller
