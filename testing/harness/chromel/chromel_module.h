// chromel.dll loaded from a full path, its seven exports bound by ordinal,
// the way the outside graphics module binds them. The module stays loaded
// for the object's lifetime.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/unique_handle.h"
#include "render/backend/dll/chromel_exports.h"

namespace caller {

class ChromelModule {
 public:
  // `path` must name the file with its folder: no search path is used.
  explicit ChromelModule(const std::wstring& path);

  // True when the DLL loaded and every ordinal from 10 to 16 was found;
  // otherwise error() says what is missing.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  chromel::InitJobProc initJob = nullptr;
  chromel::InitPageProc initPage = nullptr;
  chromel::BandOutProc bandOut = nullptr;
  chromel::TerminatePageProc terminatePage = nullptr;
  chromel::DestroyJobProc destroyJob = nullptr;
  chromel::ResetJobProc resetJob = nullptr;
  chromel::TerminatePageExProc terminatePageEx = nullptr;

 private:
  template <typename Proc>
  void Bind(Proc& proc, uint16_t ordinal);

  common::UniqueModule module_;
  std::string error_;
};

// chromel.dll in the running program's folder.
std::wstring ChromelBesideProgram();

}  // namespace caller
