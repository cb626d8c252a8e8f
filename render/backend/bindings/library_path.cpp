/*
 * Passes a name and system directory to the shared path policy, refusing a null name and treating
 * a null directory as empty.
 */
#include "render/backend/bindings/library_path.h"

#include "common/library_path.h"

namespace chromel {

bool BuildLibraryPath(const char* name, const char* systemDirectory, std::string& path) {
  path.clear();
  if (!name) return false;
  return common::BuildLibraryPath(std::string(name), std::string(systemDirectory ? systemDirectory : ""), path,
                                  kMaxLibraryPath);
}

}  // namespace chromel
