// The library's interface: one function per export of the DLL, which only
// adds the C linkage and keeps exceptions in.
#pragma once

#include <cstdint>

#include "render/halftone/support/records.h"

namespace dithra {

// Working memory the frame adds to what its parts report.
constexpr uint64_t kEngineFrameWorkSize = 301304;
constexpr uint64_t kSeparationFrameWorkSize = 1664;
constexpr uint64_t kInstanceWorkSize = 32;

uint32_t NvhtInit(uint64_t* outHandle, uint32_t version, const InitParams* params);
uint32_t NvhtEnd(uint64_t handle);
uint32_t Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride, uint32_t bitOffset,
                  uint32_t width, uint32_t xStart, uint32_t lineCount, uint32_t y, uint32_t reserved1,
                  uint64_t reserved2);
int32_t HalftonePageEnd(uint64_t handle);
uint64_t NvhtWorkSize(uint64_t handle);
int32_t HalftoneOutColorOrder(uint8_t* outCodes, int32_t capacity, int32_t version, const InitParams* params);
uint32_t HalftoneOutColorNum(uint32_t inkSet);
const uint8_t* GetHtData(uint64_t handle, uint32_t* outSize);

}  // namespace dithra
