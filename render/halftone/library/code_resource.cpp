#include "render/halftone/library/code_resource.h"

#include "common/platform/resources.h"

namespace dithra {

const uint8_t* LoadCodeResource(const void* module, int16_t codeId, size_t* size) {
  *size = 0;
  if (!module) return nullptr;
  uint16_t id = static_cast<uint16_t>(codeId + kCodeResourceBase);
  // Integer resource names run from 1; 0 would be read as a null name.
  if (id == 0) return nullptr;
  common::ResourceBytes found;
  if (!common::Resources().Find(module, kHalftoneResourceType, id, found) || !found.data) return nullptr;
  *size = found.size;
  return found.data;
}

void ReleaseCodeResource(const void*, const uint8_t*) {}

}  // namespace dithra
