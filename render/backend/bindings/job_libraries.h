// Loads the libraries named in the job environment and owns their handles.
// Base of the three bindings and of ResourceModules.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"

namespace chromel {

class JobLibraries {
 public:
  // Loads every named library in order. Throws the text "Memory Allocation
  // Exception" when the handle array cannot be allocated and "LoadLibrary
  // Exception" when a path cannot be built or a library does not load; either
  // way nothing stays loaded.
  JobLibraries(const char* const* names, int32_t count);
  // One library (the bindings).
  explicit JobLibraries(const char* name);
  virtual ~JobLibraries();
  JobLibraries(const JobLibraries&) = delete;
  JobLibraries& operator=(const JobLibraries&) = delete;

  // Handle of entry `index`, counted from 1; null beyond the count.
  HMODULE GetModule(int32_t index) const;
  int32_t count() const { return count_; }
  // The loader's copy of entry `index`'s name; null beyond the count.
  const char* name(int32_t index) const;

 protected:
  // Frees every library and the handle array (bindings call it before they
  // throw, so a refused library never stays loaded).
  void FreeAll();

 private:
  void KeepNames(const char* const* names);
  void Load();

  int32_t count_ = 0;
  // The loader's own copies of the names (the caller's texts live for its
  // call only); empty without a name array. A null name is kept empty, and
  // no path is built from an empty name.
  std::vector<std::string> names_;
  common::UniqueModule* modules_ = nullptr;  // owned, from the global-heap seam
};

}  // namespace chromel
