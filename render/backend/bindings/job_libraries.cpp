/*
 * Copies the given names, then loads each library into a slot of one heap block and hands the
 * handles out by 1-based index. Loading is all or nothing: the first failure frees what was loaded
 * before it and throws. count_ and modules_ are reset together, so FreeAll can run again
 * harmlessly.
 */
#include "render/backend/bindings/job_libraries.h"

#include <new>

#include "common/platform/global_memory.h"
#include "common/win32/library_loader.h"
#include "render/backend/bindings/job_library_path.h"
#include "render/backend/core/job_error.h"

namespace chromel {

JobLibraries::JobLibraries(const char* const* names, int32_t count) : count_(count > 0 ? count : 0) {
  KeepNames(names);
  Load();
}

JobLibraries::JobLibraries(const char* name) : count_(1) {
  const char* names[] = {name};
  KeepNames(names);
  Load();
}

void JobLibraries::KeepNames(const char* const* names) {
  if (!names) return;
  try {
    names_.reserve(static_cast<size_t>(count_));
    // A null name still takes a place, which keeps names_ and modules_ on the same index.
    for (int32_t i = 0; i < count_; ++i) names_.emplace_back(names[i] ? names[i] : "");
  } catch (const std::bad_alloc&) {
    count_ = 0;
    ThrowText(kMemoryAllocationException);
  }
}

void JobLibraries::Load() {
  if (count_ == 0) return;
  void* block = common::Memory().Allocate(sizeof(common::UniqueModule) * static_cast<size_t>(count_), true);
  if (!block) {
    count_ = 0;
    ThrowText(kMemoryAllocationException);
  }
  modules_ = static_cast<common::UniqueModule*>(block);
  // Every slot is constructed before the first load, so FreeAll can reset them all after a failure
  // partway.
  for (int32_t i = 0; i < count_; ++i) new (&modules_[i]) common::UniqueModule();
  const std::string systemFolder = common::SystemFolderA();
  for (int32_t i = 0; i < count_; ++i) {
    std::string path;
    const bool named = static_cast<size_t>(i) < names_.size();
    if (named && BuildJobLibraryPath(names_[i].c_str(), systemFolder.c_str(), path)) {
      modules_[i].reset(::LoadLibraryA(path.c_str()));
    }
    if (!modules_[i]) {
      // A constructor that throws does not run its own destructor, so the cleanup has to happen
      // here. If the second of three fails, the first is unloaded.
      FreeAll();
      ThrowText(kLoadLibraryException);
    }
  }
}

JobLibraries::~JobLibraries() { FreeAll(); }

void JobLibraries::FreeAll() {
  if (modules_) {
    // In load order, as the libraries came.
    for (int32_t i = 0; i < count_; ++i) modules_[i].reset();
    // The block is raw memory filled by placement new, so the slots are destroyed by hand before
    // it is freed.
    for (int32_t i = 0; i < count_; ++i) modules_[i].~UniqueAny();
    common::Memory().Free(modules_);
    modules_ = nullptr;
  }
  count_ = 0;
}

HMODULE JobLibraries::GetModule(int32_t index) const {
  if (!modules_ || index < 1 || index > count_) return nullptr;
  return modules_[index - 1].get();
}

const char* JobLibraries::name(int32_t index) const {
  if (index < 1 || index > count_ || static_cast<size_t>(index) > names_.size()) return nullptr;
  return names_[static_cast<size_t>(index) - 1].c_str();
}

}  // namespace chromel
