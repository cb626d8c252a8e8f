// One pixel of an input line as the interface fixes it (4 bytes: three
// channels, then the tag), read the same way by every colour pass.
#pragma once

#include <cstdint>

#include "render/halftone/api/halftone_library_api.h"

namespace dithra {

struct InputPixel {
  int32_t c[kInputChannelCount];
  uint32_t tag;
};

inline InputPixel ReadInputPixel(const uint8_t* p) { return {{p[0], p[1], p[2]}, p[kInputTagByte]}; }

}  // namespace dithra
