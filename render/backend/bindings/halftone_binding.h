// The halftone library bound by ordinal: 1 to 7 required, 8 optional, and
// the optional entry "SetCMYKDuty" looked up by name only to learn whether it
// is there.
#pragma once

#include "render/backend/bindings/halftone_library_api.h"
#include "render/backend/bindings/library_loader.h"

namespace chromel {

constexpr int32_t kHalftoneEntryMissing = -206;

class HalftoneBinding : public LibraryLoader {
 public:
  // Throws the loader's texts, or the integer -206 (with the library freed)
  // when a required entry point is missing.
  explicit HalftoneBinding(const char* name);

  NvhtInitFn nvhtInit = nullptr;
  NvhtEndFn nvhtEnd = nullptr;
  HalftoneFn halftone = nullptr;
  HalftonePageEndFn halftonePageEnd = nullptr;
  NvhtWorkSizeFn nvhtWorkSize = nullptr;
  HalftoneOutColorOrderFn halftoneOutColorOrder = nullptr;
  HalftoneOutColorNumFn halftoneOutColorNum = nullptr;

  bool HasGetHtData() const { return getHtData_ != nullptr; }
  // The engine's table block, or null (size 0) when the library has no such
  // entry: an optional entry is never called unbound.
  const void* GetHtData(uint64_t handle, uint32_t* size) const;
  bool HasDutyEntry() const { return hasDutyEntry_; }

 private:
  GetHtDataFn getHtData_ = nullptr;
  bool hasDutyEntry_ = false;
};

}  // namespace chromel
