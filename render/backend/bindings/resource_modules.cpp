/*
 * Searches the libraries loaded by the base class, in load order, through the resource seam.
 */
#include "render/backend/bindings/resource_modules.h"

namespace chromel {

ResourceModules::ResourceModules(const char* const* names, int32_t count) : JobLibraries(names, count) {}

bool ResourceModules::FindResourceBytes(uint32_t id, uint32_t type, common::ResourceBytes& out) const {
  out = common::ResourceBytes{};
  // Modules count from 1, so the range includes count() itself and leaves out 0.
  for (int32_t i = 1; i <= count(); ++i) {
    HMODULE module = GetModule(i);
    if (!module) break;
    common::ResourceBytes found;
    if (common::Resources().Find(module, type, id, found) && found.data) {
      out = found;
      return true;
    }
  }
  return false;
}

}  // namespace chromel
