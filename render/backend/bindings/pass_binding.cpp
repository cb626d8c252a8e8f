/*
 * Loads one library through the base class and binds nine entry points by ordinal, all of them
 * required.
 */
#include "render/backend/bindings/pass_binding.h"

#include "render/backend/bindings/entry_points.h"
#include "render/backend/core/job_error.h"

namespace chromel {

PassBinding::PassBinding(const char* name) : JobLibraries(name) {
  HMODULE module = GetModule(1);
  // The non-short-circuit & attempts every fetch, so each pointer is either bound or null.
  bool complete = FetchOrdinal(module, kPassOrdinalWrite, fvWrite) &
                  FetchOrdinal(module, kPassOrdinalInit, fvInit) &
                  FetchOrdinal(module, kPassOrdinalInit2, fvInit2) &
                  FetchOrdinal(module, kPassOrdinalEnd, fvEnd) &
                  FetchOrdinal(module, kPassOrdinalSetOption, fvSetOption) &
                  FetchOrdinal(module, kPassOrdinalGetValue, fvGetValue) &
                  FetchOrdinal(module, kPassOrdinalMemSize, fvMemSize) &
                  FetchOrdinal(module, kPassOrdinalUniKolt, fvUniKolt) &
                  FetchOrdinal(module, kPassOrdinalWrite2, fvWrite2);
  if (!complete) {
    // The library is unloaded before the throw; the base destructor then calls FreeAll again,
    // which finds nothing left.
    FreeAll();
    ThrowCode(kPassEntryMissing);
  }
}

}  // namespace chromel
