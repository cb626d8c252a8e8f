// The exports of dithra.dll. Each one forwards to the library and keeps every
// exception inside: one that escapes (only an out-of-memory or a failed lock
// of the runtime can throw here) becomes the allocation failure code, or
// nothing (0, a null table) where the export answers with a size or a count.
#include <windows.h>

#include <cstdint>

#include "common/export_guard.h"
#include "render/halftone/library/entry_points.h"
#include "render/halftone/support/result_codes.h"

using dithra::InitParams;

namespace {

constexpr auto kCodeOnFailure = common::SameFailureCode(static_cast<uint32_t>(dithra::kAllocFailed));
constexpr auto kSignedCodeOnFailure = common::SameFailureCode(static_cast<int32_t>(dithra::kAllocFailed));

}  // namespace

extern "C" {

uint32_t WINAPI NvhtInit(uint64_t* outHandle, uint32_t version, const InitParams* params) {
  return common::GuardExport([&] { return dithra::NvhtInit(outHandle, version, params); }, kCodeOnFailure);
}

uint32_t WINAPI NvhtEnd(uint64_t handle) {
  return common::GuardExport([&] { return dithra::NvhtEnd(handle); }, kCodeOnFailure);
}

uint32_t WINAPI Halftone(uint64_t handle, uint8_t** inLines, uint8_t** outLines, uint32_t planeStride,
                         uint32_t bitOffset, uint32_t width, uint32_t xStart, uint32_t lineCount, uint32_t y,
                         uint32_t reserved1, uint64_t reserved2) {
  return common::GuardExport(
      [&] {
        return dithra::Halftone(handle, inLines, outLines, planeStride, bitOffset, width, xStart, lineCount, y,
                                reserved1, reserved2);
      },
      kCodeOnFailure);
}

int32_t WINAPI HalftonePageEnd(uint64_t handle) {
  return common::GuardExport([&] { return dithra::HalftonePageEnd(handle); }, kSignedCodeOnFailure);
}

uint64_t WINAPI NvhtWorkSize(uint64_t handle) {
  return common::GuardExport([&] { return dithra::NvhtWorkSize(handle); }, common::SameFailureCode(uint64_t{0}));
}

int32_t WINAPI HalftoneOutColorOrder(uint8_t* outCodes, int32_t capacity, int32_t version, const InitParams* params) {
  return common::GuardExport([&] { return dithra::HalftoneOutColorOrder(outCodes, capacity, version, params); },
                             kSignedCodeOnFailure);
}

uint32_t WINAPI HalftoneOutColorNum(uint32_t inkSet) {
  return common::GuardExport([&] { return dithra::HalftoneOutColorNum(inkSet); }, common::SameFailureCode(0u));
}

const uint8_t* WINAPI GetHtData(uint64_t handle, uint32_t* outSize) {
  const uint8_t* tables = nullptr;
  const bool ended = common::GuardExportWithoutResult([&] { tables = dithra::GetHtData(handle, outSize); });
  // A failure inside leaves no size behind.
  if (!ended && outSize) *outSize = 0;
  return tables;
}

}  // extern "C"
