// The pass library bound by ordinal: all nine entry points 501 to 509 are
// required, though the back end calls only four of them.
#pragma once

#include "render/backend/bindings/job_libraries.h"
#include "render/backend/bindings/pass_library_api.h"

namespace chromel {

constexpr int32_t kPassEntryMissing = -302;

class PassBinding : public JobLibraries {
 public:
  // Throws the loader's texts, or the integer -302 (with the library freed)
  // when an entry point is missing.
  explicit PassBinding(const char* name);

  FvWriteFn fvWrite = nullptr;
  FvInitFn fvInit = nullptr;
  FvInit2Fn fvInit2 = nullptr;
  FvEndFn fvEnd = nullptr;
  FvSetOptionFn fvSetOption = nullptr;
  FvGetValueFn fvGetValue = nullptr;
  FvMemSizeFn fvMemSize = nullptr;
  FvUniKoltFn fvUniKolt = nullptr;
  FvWrite2Fn fvWrite2 = nullptr;
};

}  // namespace chromel
