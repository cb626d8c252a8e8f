// The exports of dithra.dll. Each one forwards to the library and keeps every
// exception inside: one that escapes (only an out-of-memory or a failed lock
// of the runtime can throw here) becomes the allocation failure code.
#include <windows.h>

#include <cstdint>

#include "render/halftone/library/entry_points.h"
#include "render/halftone/support/result_codes.h"

using dithra::InitParams;

extern "C" {

uint32_t WINAPI NvhtInit(uint64_t* outHandle, uint32_t version, const InitParams* params) {
  try {
    return dithra::NvhtInit(outHandle, version, params);
  } catch (...) {
    return dithra::kAllocFailed;
  }
}

uint32_t WINAPI NvhtEnd(uint64_t handle) {
  try {
    return dithra::NvhtEnd(handle);
  } catch (...) {
    return dithra::kAllocFailed;
  }
}

uint32_t WINAPI Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride,
                         uint32_t bitOffset, uint32_t width, uint32_t xStart, uint32_t lineCount, uint32_t y,
                         uint32_t reserved1, uint64_t reserved2) {
  try {
    return dithra::Halftone(handle, inLines, outLines, planeStride, bitOffset, width, xStart, lineCount, y,
                            reserved1, reserved2);
  } catch (...) {
    return dithra::kAllocFailed;
  }
}

int32_t WINAPI HalftonePageEnd(uint64_t handle) {
  try {
    return dithra::HalftonePageEnd(handle);
  } catch (...) {
    return static_cast<int32_t>(dithra::kAllocFailed);
  }
}

uint64_t WINAPI NvhtWorkSize(uint64_t handle) {
  try {
    return dithra::NvhtWorkSize(handle);
  } catch (...) {
    return 0;
  }
}

int32_t WINAPI HalftoneOutColorOrder(uint8_t* outCodes, int32_t capacity, int32_t version,
                                     const InitParams* params) {
  try {
    return dithra::HalftoneOutColorOrder(outCodes, capacity, version, params);
  } catch (...) {
    return static_cast<int32_t>(dithra::kAllocFailed);
  }
}

uint32_t WINAPI HalftoneOutColorNum(uint32_t inkSet) {
  try {
    return dithra::HalftoneOutColorNum(inkSet);
  } catch (...) {
    return 0;
  }
}

const uint8_t* WINAPI GetHtData(uint64_t handle, uint32_t* outSize) {
  try {
    return dithra::GetHtData(handle, outSize);
  } catch (...) {
    if (outSize) *outSize = 0;
    return nullptr;
  }
}

}  // extern "C"
