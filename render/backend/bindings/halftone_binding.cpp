/*
 * Loads one library through the base class and binds seven required entry points by ordinal,
 * refusing the library if one is missing. Two further entries are optional, and their absence is
 * only recorded.
 */
#include "render/backend/bindings/halftone_binding.h"

#include "render/backend/bindings/entry_points.h"
#include "render/backend/core/job_error.h"

namespace chromel {

HalftoneBinding::HalftoneBinding(const char* name) : JobLibraries(name) {
  HMODULE module = GetModule(1);
  bool complete = FetchOrdinal(module, kHalftoneOrdinalInit, nvhtInit) &
                  FetchOrdinal(module, kHalftoneOrdinalEnd, nvhtEnd) &
                  FetchOrdinal(module, kHalftoneOrdinalHalftone, halftone) &
                  FetchOrdinal(module, kHalftoneOrdinalPageEnd, halftonePageEnd) &
                  FetchOrdinal(module, kHalftoneOrdinalWorkSize, nvhtWorkSize) &
                  FetchOrdinal(module, kHalftoneOrdinalColorOrder, halftoneOutColorOrder) &
                  FetchOrdinal(module, kHalftoneOrdinalColorNum, halftoneOutColorNum);
  // Kept out of `complete`, so a library without this ordinal is still accepted and getHtData_
  // stays null.
  FetchOrdinal(module, kHalftoneOrdinalGetHtData, getHtData_);
  hasDutyEntry_ = ::GetProcAddress(module, kHalftoneDutyEntryName) != nullptr;
  if (!complete) {
    FreeAll();
    ThrowCode(kHalftoneEntryMissing);
  }
}

const void* HalftoneBinding::GetHtData(uint64_t handle, uint32_t* size) const {
  // Cleared before the null test, so the caller reads size 0 when the entry is absent.
  if (size) *size = 0;
  if (!getHtData_) return nullptr;
  return getHtData_(handle, size);
}

}  // namespace chromel
