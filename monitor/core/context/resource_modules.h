// The resource and bitmap libraries of an export that shows windows: loaded
// for the export's scope, made the modules that dialogs, strings, icons,
// sounds and bitmaps come from (the call's own, see ModuleSourceScope), and
// freed at its end, after the modules in place before are back.
#pragma once

#include <optional>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/context/monitor_context.h"

namespace pellark {

enum class BitmapLibrary {
  kOptional,  // loaded when named; the export goes on without it
  kRequired,  // the export fails when it is not named or does not load
};

class ResourceModules {
 public:
  ResourceModules() = default;
  ResourceModules(const ResourceModules&) = delete;
  ResourceModules& operator=(const ResourceModules&) = delete;

  // True when the resource library (and a required bitmap library) loaded.
  bool Load(const std::wstring& resourcePath, const std::wstring& bitmapPath, BitmapLibrary rule);

 private:
  common::UniqueModule resource_;
  common::UniqueModule bitmap_;
  std::optional<ModuleSourceScope> sources_;  // last: ends before the libraries are freed
};

}  // namespace pellark
