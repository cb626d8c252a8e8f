// The pass stage of the raster path as the job calls it: it hands the page's
// dot lines to the pass library. Results are 0 or a negative code.
#pragma once

#include <cstdint>

namespace chromel {

class PassStage {
 public:
  virtual ~PassStage() = default;
  // Job start: opens the pass library's state (failure -4001).
  virtual int32_t Open() = 0;
  // The pass library's value of `type` (the job reads types 1 and 0).
  virtual int16_t GetValue(int32_t type) = 0;
  // Page start: back to the page's first line.
  virtual void ResetPage() = 0;
  // Page end: the pass library emits every pending pass (failure -4002).
  virtual int32_t FinishPage() = 0;
  // The page line after the last line pair handed to the pass library.
  virtual int32_t LinesWritten() const = 0;
  // Job end: closes the pass library's state (failure -4003).
  virtual int32_t Close() = 0;
};

}  // namespace chromel
