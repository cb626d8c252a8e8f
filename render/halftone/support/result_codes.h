// Result codes of the halftone library. Every layer passes a code through
// unchanged; the first failure wins.
#pragma once

#include <cstdint>

namespace dithra {

enum ResultCode : uint32_t {
  kOk = 0,
  kMissingResource = 1,      // a chain resource is missing, or an object of unknown type
  kCalibrationMemory = 256,  // memory failure while calibration data is applied
  kAllocFailed = 257,
  kLockFailed = 258,
  kUnlockFailed = 259,
  kFreeFailed = 260,
  kBadArgument = 512,
  kBadData = 768,
  kBadInkCurve = 992,
  kRefused = 0xFFFFFFFFu,          // -1: the system refused to free a block
  kDamagedContainer = 0xFFFFFF38u,  // -200
  kDamagedColorTable = 0xFFFFFED4u  // -300
};

static_assert(static_cast<int32_t>(kDamagedContainer) == -200, "container code");
static_assert(static_cast<int32_t>(kDamagedColorTable) == -300, "colour table code");

}  // namespace dithra
