// The ink-table interpolation and resampling behind the separation's
// ink-grid interface.
#pragma once

#include "render/halftone/lut_records/ink_grid_steps.h"

namespace dithra {

class InkGridReaders final : public InkGridSteps {
 public:
  uint32_t AdjustKind2Table(LutSeparation& s) override;
  uint32_t ResampleInkGrid(LutSeparation& s) override;
  uint32_t InterpolateInkGrid(const LutSeparation& s, uint32_t count, const uint8_t* pixels, uint8_t* out) override;
  uint32_t InterpolateInkGrid4(const HtParamRecord& r, int32_t red, int32_t green, int32_t blue, int32_t w,
                               uint8_t* out) override;
};

}  // namespace dithra
