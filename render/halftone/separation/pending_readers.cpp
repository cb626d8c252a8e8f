#include "render/halftone/separation/pending_readers.h"

#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t PendingIccProfile::ReadIccProfile(LutSeparation&, const uint8_t*, size_t) { return kBadData; }
uint32_t PendingIccProfile::ApplyIccTable(LutSeparation&) { return kBadData; }
uint32_t PendingIccProfile::UseIccGridNodes(LutSeparation&) { return kBadData; }

// The item's curves cannot be applied yet: reported as refused data, which
// leaves the curves uncalibrated without failing the chain.
uint32_t PendingCalibration::ApplyCalibrationItem(InkCurveSet&, const void*) { return 1; }

uint32_t PendingCalibration::LoadCalibration(LutSeparation& s, int32_t* nextId, CalibrationChain** chain) {
  *chain = nullptr;
  *nextId = -1;
  return s.calibrationId + s.calibrationBase == kNoCodeId ? kOk : kBadData;
}

uint32_t PendingCalibration::CalibrationChainStep(CalibrationChain*, const uint8_t*, size_t, int32_t* nextId) {
  *nextId = -1;
  return kBadData;
}

uint32_t PendingCalibration::EndCalibrationChain(CalibrationChain*) { return kOk; }

}  // namespace dithra
