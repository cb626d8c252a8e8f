// The halftone library bound by ordinal: 1 to 7 required, 8 optional, and
// the optional entry "SetCMYKDuty" looked up by name only to learn whether it
// is there.
#pragma once

#include "render/backend/bindings/halftone_library.h"
#include "render/backend/bindings/halftone_library_api.h"
#include "render/backend/bindings/job_libraries.h"

namespace chromel {

constexpr int32_t kHalftoneEntryMissing = -206;

class HalftoneBinding : public JobLibraries, public HalftoneLibrary {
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
  bool HasDutyEntry() const override { return hasDutyEntry_; }

  // The page stages' calls, straight to the bound entries.
  uint32_t Init(uint64_t* handle, uint32_t version, const InitParams* params) override {
    return nvhtInit(handle, version, params);
  }
  uint32_t End(uint64_t handle) override { return nvhtEnd(handle); }
  uint32_t Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride, uint32_t bitOffset,
                    uint32_t width, uint32_t xStart, uint32_t lineCount, uint32_t y, uint32_t reserved1,
                    uint64_t reserved2) override {
    return halftone(handle, inLines, outLines, planeStride, bitOffset, width, xStart, lineCount, y, reserved1,
                    reserved2);
  }
  int32_t PageEnd(uint64_t handle) override { return halftonePageEnd(handle); }

 private:
  GetHtDataFn getHtData_ = nullptr;
  bool hasDutyEntry_ = false;
};

}  // namespace chromel
