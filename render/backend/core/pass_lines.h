// The pass stage as the raster page stages call it: it takes `count` dot
// lines of the band buffer, or skips `count` lines, starting at page output
// line `firstLine`. 0 or a negative code.
#pragma once

#include <cstdint>

namespace chromel {

class PassLines {
 public:
  virtual ~PassLines() = default;
  virtual int32_t WriteLines(int32_t count, int32_t firstLine) = 0;
  virtual int32_t SkipLines(int32_t count, int32_t firstLine) = 0;
};

}  // namespace chromel
