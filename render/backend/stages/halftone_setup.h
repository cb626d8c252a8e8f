// Sets up the halftone library's instance for a page: one NvhtInit with the
// page's separations, then, when the library refuses them, the fallback
// kinds in a fixed order. Every fallback's outcome is written to the event
// log, so a support technician can see which settings failed and which one
// was used.
#pragma once

#include <cstdint>

#include "render/backend/bindings/halftone_library_api.h"
#include "render/backend/bindings/halftone_library.h"

namespace chromel {

// The separation kind an intent code gives: 2, 4, 5, 6, 7, 9 and 12 are
// kinds of their own, -1 means no separation, anything else is kind 0.
int32_t SeparationKind(int32_t intent);

// The fallback kinds, in the order they are tried.
inline constexpr int32_t kFallbackKinds[] = {5, 0, 6, 2, 12, 4};

// The records of one set-up. The set-up points `init` at the separations
// it uses and fills their kinds; the rest of the records is the caller's.
struct HalftoneSetupRecords {
  InitParams* init = nullptr;
  SepParams* sep1 = nullptr;
  SepParams* sep2 = nullptr;  // null with one separation
  const HtConfig* config = nullptr;
};

// Runs the set-up for the intents (second -1: one separation). 0 with the
// instance in *handle, or the failure code: -207 for a version other than 1,
// missing records or a first intent that gives no separation; the last
// library code mapped (-3001 to -3004, or the negative code itself) when
// every kind was refused. `reportName` is the event's second string.
int32_t RunHalftoneSetup(HalftoneLibrary& library, uint32_t version, const HalftoneSetupRecords* records,
                         const int32_t intents[2], uint64_t* handle, const char* reportName);

}  // namespace chromel
