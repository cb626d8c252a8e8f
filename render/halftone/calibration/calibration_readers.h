// The calibration behind the separation's calibration stages.
#pragma once

#include "render/halftone/lut_records/calibration_steps.h"

namespace dithra {

// Implements the CalibrationSteps interface without adding fields; the chain, the separation and
// the curve set travel as arguments, so this class keeps nothing of its own between calls.
class CalibrationReaders final : public CalibrationSteps {
 public:
  uint32_t ApplyCalibrationItem(InkCurveSet& curves, const common::FileItemData* item) override;
  uint32_t LoadCalibration(LutSeparation& s, int32_t* nextId, CalibrationChain** chain) override;
  uint32_t CalibrationChainStep(CalibrationChain* chain, const uint8_t* data, size_t size, int32_t* nextId) override;
  uint32_t EndCalibrationChain(CalibrationChain* chain) override;
};

}  // namespace dithra
