/*
 * Loads a redirection library and binds its procedures once, into two arrays that run parallel to
 * the ordinal tables. A later lookup finds the ordinal's index in the table and returns the
 * procedure at that index. An ordinal outside the table gives null, as an unbound set does.
 */
#include "monitor/core/registry/redir_module.h"

#include "common/win32/library_loader.h"
#include "monitor/core/registry/trovask_types.h"

namespace pellark {
namespace {

template <size_t N>
void BindSet(HMODULE module, const WORD (&ordinals)[N], FARPROC (&procs)[N]) {
  for (size_t i = 0; i < N; ++i) {
    procs[i] = ::GetProcAddress(module, MAKEINTRESOURCEA(ordinals[i]));
    if (!procs[i]) {
      // One missing ordinal clears those already bound too: if the third fails, the first two go
      // back to null.
      for (FARPROC& p : procs) p = nullptr;
      return;
    }
  }
}

template <size_t N>
FARPROC Find(const WORD (&ordinals)[N], const FARPROC (&procs)[N], WORD ordinal) {
  for (size_t i = 0; i < N; ++i) {
    if (ordinals[i] == ordinal) return procs[i];
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const RedirModule> RedirModule::Load(const std::wstring& path) {
  const std::wstring file = common::ResolveOutsideLibraryPath(path);
  if (file.empty() || ::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
  common::UniqueModule module = common::LoadOutsideModule(path);
  if (!module) return nullptr;
  std::shared_ptr<RedirModule> loaded(new RedirModule());
  BindSet(module.get(), kRedirWideOrdinals, loaded->wide_);
  BindSet(module.get(), kRedirAnsiOrdinals, loaded->ansi_);
  // The module moves in last; until then `module` frees the library on an early exit.
  loaded->module_ = std::move(module);
  loaded->path_ = path;
  return loaded;
}

FARPROC RedirModule::Wide(WORD ordinal) const { return Find(kRedirWideOrdinals, wide_, ordinal); }

FARPROC RedirModule::Ansi(WORD ordinal) const { return Find(kRedirAnsiOrdinals, ansi_, ordinal); }

}  // namespace pellark
