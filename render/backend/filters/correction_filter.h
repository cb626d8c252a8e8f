// The filter every raster line passes through before it is halftoned: an
// optional colour correction (strength 0 none, 1 kernel 1, 2 kernel 2), then
// the layout change of the derived class. The plain class changes nothing
// but the colours.
//
// A filter works in place on the line it is given. The page stage hands it
// a line of its own (never the caller's band), at least count + 1 pixels
// long, because the grey and fourth-byte layouts end with one marker byte.
#pragma once

#include <cstdint>

#include "render/backend/filters/correction_kernel.h"

namespace chromel {

class CorrectionFilter {
 public:
  // The colour type decides how far apart the pixels lie: 3 bytes for types
  // 1 and 2, 4 bytes for 3, 4 and 7. One-byte lines (type 0) and unknown
  // types are never colour-corrected, whatever the strength.
  CorrectionFilter(int32_t strength, int32_t colourType);
  virtual ~CorrectionFilter() = default;
  CorrectionFilter(const CorrectionFilter&) = delete;
  CorrectionFilter& operator=(const CorrectionFilter&) = delete;

  // Changes the first `count` pixels of `line` in place; `plane` (may be
  // null) receives one byte per pixel where the layout extracts a fourth
  // byte. A null line is left alone.
  void Apply(uint8_t* line, uint32_t count, uint8_t* plane);

  int32_t strength() const { return strength_; }

 protected:
  CorrectionFilter(int32_t strength, PixelLayout layout);

 private:
  virtual void ChangeLayout(uint8_t* line, uint32_t count, uint8_t* plane);

  int32_t strength_;
  bool correctable_;     // false for one-byte and unknown pixels
  PixelLayout layout_;   // meaningful only when correctable_
};

}  // namespace chromel
