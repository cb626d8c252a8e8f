// The ICC profile reader and its application as the separation's stage
// machine calls them: the profile at its own stage, the application after
// the colour table. Every profile comes with its real size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

class IccProfileSteps {
 public:
  // Reads a profile of `size` bytes into s.icc: 0 or a result code.
  virtual uint32_t ReadIccProfile(LutSeparation& s, const uint8_t* profile, size_t size) = 0;
  // A profile with a lookup table rebuilds the ink table: 0 or a result code.
  virtual uint32_t ApplyIccTable(LutSeparation& s) = 0;
  // A profile with node positions only: 0 or a result code.
  virtual uint32_t UseIccGridNodes(LutSeparation& s) = 0;

 protected:
  ~IccProfileSteps() = default;
};

}  // namespace dithra
