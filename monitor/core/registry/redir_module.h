// One loaded redirection library and its two procedure sets, bound by
// ordinal from it. It is shared by whoever works through it (the binding of
// an export, a key opened through it) and freed when the last of them lets
// go, so two libraries of two drivers can be loaded side by side and a key
// always closes through the library it was opened with.
//
// Each set binds all or nothing, and a set that does not bind stays empty
// while the library stays loaded: without the wide set every redirected open
// fails (reads give their defaults), without the 8-bit set only the close
// procedure is missing (keys open and read, their close fails).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "common/win32/unique_handle.h"

namespace pellark {

class RedirModule {
 public:
  // Loads the library at `path` and binds both sets from it; null when the
  // file is not there or does not load.
  static std::shared_ptr<const RedirModule> Load(const std::wstring& path);
  RedirModule(const RedirModule&) = delete;
  RedirModule& operator=(const RedirModule&) = delete;

  // The path it was located at.
  const std::wstring& path() const { return path_; }
  // The procedure of a set by its ordinal; null when the set did not bind.
  FARPROC Wide(WORD ordinal) const;
  FARPROC Ansi(WORD ordinal) const;

 private:
  RedirModule() = default;
  common::UniqueModule module_;  // freed with the last owner
  FARPROC wide_[9] = {};
  FARPROC ansi_[11] = {};
  std::wstring path_;
};

}  // namespace pellark
