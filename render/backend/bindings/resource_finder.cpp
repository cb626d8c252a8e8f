/*
 * Asks the resource seam for the resource module by module and keeps the first answer that has
 * data.
 */
#include "render/backend/bindings/resource_finder.h"

namespace chromel {

bool FindInModules(const void* const* modules, int32_t count, uint32_t id, uint32_t type,
                   common::ResourceBytes& out) {
  // Cleared first, so a failed search never leaves the caller an earlier result.
  out = common::ResourceBytes{};
  if (!modules) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (!modules[i]) break;
    common::ResourceBytes found;
    if (common::Resources().Find(modules[i], type, id, found) && found.data) {
      out = found;
      return true;
    }
  }
  return false;
}

}  // namespace chromel
