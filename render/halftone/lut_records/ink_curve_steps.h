// The ink curve readers as the separation's stage machine calls them after
// the colour table. Every block comes with its real size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/ink_curve_set.h"

namespace dithra {

class InkCurveSteps {
 public:
  // One ink curve block of `size` bytes into `set`: 0, 768 or 992.
  virtual uint32_t ReadInkCurves(InkCurveSet& set, const uint8_t* block, size_t size) = 0;
  // 1 done, 0 refused (the caller answers 768).
  virtual uint32_t FoldSmallDotCurves(InkCurveSet& set, uint32_t outBits) = 0;
  // 1 done, 0 refused (the caller answers 768).
  virtual uint32_t RemapInkCurves(InkCurveSet& set, int32_t inkSet) = 0;

 protected:
  ~InkCurveSteps() = default;
};

}  // namespace dithra
