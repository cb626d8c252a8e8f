#include "render/backend/bindings/library_path.h"

#include <cstring>

namespace chromel {

bool BuildLibraryPath(const char* name, const char* systemDirectory, std::string& path) {
  path.clear();
  if (!name) return false;
  if (std::strchr(name, ':')) {
    if (std::strlen(name) > kMaxLibraryPath) return false;
    path = name;
    return true;
  }
  if (!systemDirectory || !*systemDirectory) return false;
  std::string joined = std::string(systemDirectory) + '\\' + name;
  if (joined.size() > kMaxLibraryPath) return false;
  path = std::move(joined);
  return true;
}

}  // namespace chromel
