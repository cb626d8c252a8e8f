/*
 * Loads a list of libraries into a heap array of raw handles and returns them by 1-based index.
 * The names are borrowed, not copied, so the caller's array and texts must outlive any later call
 * to name(). A failed load frees the earlier ones before throwing.
 */
#include "render/backend/bindings/library_loader.h"

#include <string>

#include "common/platform/global_memory.h"
#include "render/backend/core/job_error.h"
#include "render/backend/bindings/library_path.h"

namespace chromel {
namespace {

bool PathFor(const char* name, std::string& path) {
  char systemDirectory[kMaxLibraryPath + 1];
  UINT length = ::GetSystemDirectoryA(systemDirectory, sizeof systemDirectory);
  // The call returns 0 on failure and the needed size when the buffer is too small; either way the
  // directory is passed on as empty.
  if (length == 0 || length >= sizeof systemDirectory) systemDirectory[0] = '\0';
  return BuildLibraryPath(name, systemDirectory, path);
}

}  // namespace

LibraryLoader::LibraryLoader(const char* const* names, int32_t count)
    : count_(count > 0 ? count : 0), names_(names) {
  Load();
}

// names_ points at this object's own single_, so one name takes the same path through Load as a
// list.
LibraryLoader::LibraryLoader(const char* name) : count_(1), single_(name), names_(&single_) { Load(); }

void LibraryLoader::Load() {
  if (count_ == 0) return;
  modules_ = static_cast<HMODULE*>(common::Memory().Allocate(sizeof(HMODULE) * static_cast<size_t>(count_), true));
  if (!modules_) {
    count_ = 0;
    ThrowText(kMemoryAllocationException);
  }
  for (int32_t i = 0; i < count_; ++i) modules_[i] = nullptr;
  for (int32_t i = 0; i < count_; ++i) {
    std::string path;
    HMODULE module = nullptr;
    if (names_ && PathFor(names_[i], path)) module = ::LoadLibraryA(path.c_str());
    if (!module) {
      // The destructor does not run when the constructor throws, so earlier handles are released
      // here; slots not yet reached are null and skipped.
      FreeAll();
      ThrowText(kLoadLibraryException);
    }
    modules_[i] = module;
  }
}

LibraryLoader::~LibraryLoader() { FreeAll(); }

void LibraryLoader::FreeAll() {
  if (modules_) {
    for (int32_t i = 0; i < count_; ++i) {
      if (modules_[i]) ::FreeLibrary(modules_[i]);
    }
    common::Memory().Free(modules_);
    modules_ = nullptr;
  }
  count_ = 0;
}

HMODULE LibraryLoader::GetModule(int32_t index) const {
  if (!modules_ || index < 1 || index > count_) return nullptr;
  return modules_[index - 1];
}

const char* LibraryLoader::name(int32_t index) const {
  if (!names_ || index < 1 || index > count_) return nullptr;
  return names_[index - 1];
}

}  // namespace chromel
