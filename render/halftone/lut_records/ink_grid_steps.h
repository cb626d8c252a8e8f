// The ink-table interpolation and resampling as the separation's stage
// machine calls them: the rebuild of the ink table after the colour table,
// and the look-ups of the black ramp at the end of the chain.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

class InkGridSteps {
 public:
  // The kind-2 rebuild of the record's ink table: 0 or a result code.
  virtual uint32_t AdjustKind2Table(LutSeparation& s) = 0;
  // The general rebuild of the record's ink table: 0 or a result code.
  virtual uint32_t ResampleInkGrid(LutSeparation& s) = 0;
  // `count` pixels (s.pixelStride bytes each, components at s.offsetR/G/B)
  // -> count x inkCount ink bytes: 0 or a result code.
  virtual uint32_t InterpolateInkGrid(const LutSeparation& s, uint32_t count, const uint8_t* pixels,
                                      uint8_t* out) = 0;
  // One point of a four-axis table -> inkCount ink bytes: 0 or a result code.
  virtual uint32_t InterpolateInkGrid4(const HtParamRecord& r, int32_t red, int32_t green, int32_t blue, int32_t w,
                                       uint8_t* out) = 0;

 protected:
  ~InkGridSteps() = default;
};

}  // namespace dithra
