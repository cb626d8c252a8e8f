// The ink curve operations behind the separation's ink curve stage.
#pragma once

#include "render/halftone/lut_records/ink_curve_steps.h"

namespace dithra {

class InkCurveReaders final : public InkCurveSteps {
 public:
  uint32_t ReadInkCurves(InkCurveSet& set, const uint8_t* block, size_t size) override;
  uint32_t FoldSmallDotCurves(InkCurveSet& set, uint32_t outBits) override;
  uint32_t RemapInkCurves(InkCurveSet& set, int32_t inkSet) override;
};

}  // namespace dithra
