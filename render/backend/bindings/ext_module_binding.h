// The optional extension module bound by ordinal: 501, 502 and 503, all
// required.
#pragma once

#include "render/backend/bindings/extension_module_api.h"
#include "render/backend/bindings/job_libraries.h"

namespace chromel {

constexpr int32_t kExtEntryMissing = -103;

class ExtModuleBinding : public JobLibraries {
 public:
  // Throws the loader's texts, or the integer -103 (with the library freed)
  // when an entry point is missing.
  explicit ExtModuleBinding(const char* name);

  ExtOpenFn open = nullptr;
  ExtCloseFn close = nullptr;
  ExtHookFn hook = nullptr;
};

}  // namespace chromel
