// The job's resource modules, loaded by the names in the job environment and
// searched in that order: the first module holding a resource wins.
#pragma once

#include "render/backend/bindings/job_libraries.h"
#include "render/backend/bindings/resource_finder.h"

namespace chromel {

class ResourceModules : public JobLibraries, public ResourceFinder {
 public:
  // Throws the loader's texts.
  ResourceModules(const char* const* names, int32_t count);

  // The bytes of the first module's {type, id} resource with their real
  // size; false when no module holds it.
  bool FindResourceBytes(uint32_t id, uint32_t type, common::ResourceBytes& out) const override;
};

}  // namespace chromel
