// Stand-ins for the readers that are not built yet: a chain that needs one
// of them fails with 768, never a crash. A calibration is needed only when
// the selection row names one (INK-ID plus the calibration base not -1).
#pragma once

#include "render/halftone/lut_records/lut_readers.h"

namespace dithra {

class PendingIccProfile final : public IccProfileSteps {
 public:
  uint32_t ReadIccProfile(LutSeparation&, const uint8_t*, size_t) override;
  uint32_t ApplyIccTable(LutSeparation&) override;
  uint32_t UseIccGridNodes(LutSeparation&) override;
};

class PendingCalibration final : public CalibrationSteps {
 public:
  uint32_t ApplyCalibrationItem(InkCurveSet&, const void*) override;
  uint32_t LoadCalibration(LutSeparation& s, int32_t* nextId, CalibrationChain** chain) override;
  uint32_t CalibrationChainStep(CalibrationChain*, const uint8_t*, size_t, int32_t* nextId) override;
  uint32_t EndCalibrationChain(CalibrationChain*) override;
};

}  // namespace dithra
