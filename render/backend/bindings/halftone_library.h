// The halftone library's entry points as the page stages call them (the
// bound library implements it; tests wire in-process fakes). Results are
// the library's own codes, unchanged.
#pragma once

#include <cstdint>

#include "render/backend/bindings/halftone_library_api.h"

namespace chromel {

class HalftoneLibrary {
 public:
  virtual ~HalftoneLibrary() = default;
  virtual uint32_t Init(uint64_t* handle, uint32_t version, const InitParams* params) = 0;
  virtual uint32_t End(uint64_t handle) = 0;
  virtual uint32_t Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride,
                            uint32_t bitOffset, uint32_t width, uint32_t xStart, uint32_t lineCount, uint32_t y,
                            uint32_t reserved1, uint64_t reserved2) = 0;
  virtual int32_t PageEnd(uint64_t handle) = 0;
  // Whether the library has the "SetCMYKDuty" entry (only its presence
  // matters: with it, the density is not handed on as a parameter item).
  virtual bool HasDutyEntry() const = 0;
};

}  // namespace chromel
