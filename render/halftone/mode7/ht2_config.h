// The nine configuration values the kind-7 separation and the second
// engine keep, in their fixed order, followed by one zero word.
#pragma once

#include <cstdint>

#include "render/halftone/support/records.h"

namespace dithra {

struct Ht2Config {
  uint32_t hRes;
  uint32_t vRes;
  uint32_t mode;
  uint32_t outBits;
  uint32_t inputFormat;
  uint32_t inkSet;  // always 9
  uint32_t lineWidth;
  uint32_t configWord14;
  int32_t interleaveCode;
  uint32_t zero;
};
static_assert(sizeof(Ht2Config) == 40, "Ht2Config");

inline Ht2Config MakeHt2Config(const HtConfig& c) {
  return Ht2Config{c.resX, c.resY, c.mode, c.outBits, c.colourType, c.inkSet, c.maxWidth, c.extra56,
                   c.interleaveCode, 0};
}

// The configuration checks both kind-7 objects make: 0, or 512 for an input
// format of 0, an ink set other than 9 or an output depth other than 1 or 2.
inline uint32_t CheckKind7Config(const HtConfig& c) {
  if (c.colourType == 0 || c.inkSet != 9 || (c.outBits != 1 && c.outBits != 2)) return 512;
  return 0;
}

}  // namespace dithra
