/*
 * Turns a null name into a failure and a null system directory into an empty one before applying
 * the shared path policy.
 */
#include "render/backend/bindings/job_library_path.h"

#include "common/library_path.h"

namespace chromel {

bool BuildJobLibraryPath(const char* name, const char* systemDirectory, std::string& path) {
  path.clear();
  if (!name) return false;
  return common::BuildLibraryPath(std::string(name), std::string(systemDirectory ? systemDirectory : ""), path,
                                  kMaxLibraryPath);
}

}  // namespace chromel
