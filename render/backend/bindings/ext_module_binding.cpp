/*
 * Loads one library through the base class, then binds three required entry points by ordinal.
 */
#include "render/backend/bindings/ext_module_binding.h"

#include "render/backend/bindings/entry_points.h"
#include "render/backend/core/job_error.h"

namespace chromel {

ExtModuleBinding::ExtModuleBinding(const char* name) : JobLibraries(name) {
  HMODULE module = GetModule(1);
  // Plain & runs all three fetches even after a miss.
  bool complete = FetchOrdinal(module, kExtOrdinalOpen, open) & FetchOrdinal(module, kExtOrdinalClose, close) &
                  FetchOrdinal(module, kExtOrdinalHook, hook);
  if (!complete) {
    FreeAll();
    ThrowCode(kExtEntryMissing);
  }
}

}  // namespace chromel
