// Loads the libraries named in the job environment and owns their handles.
// Base of the three bindings and of ResourceModules.
#pragma once

#include <windows.h>

#include <cstdint>

namespace chromel {

class LibraryLoader {
 public:
  // Loads every named library in order. Throws the text "Memory Allocation
  // Exception" when the handle array cannot be allocated and "LoadLibrary
  // Exception" when a path cannot be built or a library does not load; either
  // way nothing stays loaded.
  LibraryLoader(const char* const* names, int32_t count);
  // One library (the bindings): the name pointer is kept, not the text.
  explicit LibraryLoader(const char* name);
  virtual ~LibraryLoader();
  LibraryLoader(const LibraryLoader&) = delete;
  LibraryLoader& operator=(const LibraryLoader&) = delete;

  // Handle of entry `index`, counted from 1; null beyond the count.
  HMODULE GetModule(int32_t index) const;
  int32_t count() const { return count_; }
  const char* name(int32_t index) const;

 protected:
  // Frees every library and the handle array (bindings call it before they
  // throw, so a refused library never stays loaded).
  void FreeAll();

 private:
  void Load();

  int32_t count_ = 0;
  const char* single_ = nullptr;        // the one name of a binding
  const char* const* names_ = nullptr;  // not owned
  HMODULE* modules_ = nullptr;          // owned, from the global-heap seam
};

}  // namespace chromel
