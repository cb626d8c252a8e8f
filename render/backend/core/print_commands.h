// The printer commands around the image, as the job calls them (each path's
// command writer implements it). Every operation appends to the job's
// OutputBuffer and throws its exceptions; the job reports a text exception
// as -15.
#pragma once

#include <cstdint>

namespace chromel {

// What the job hands the writer before each page end.
struct PageEndState {
  int32_t passPageValue = 0;  // the pass stage's linesWritten; 0 without one
  int32_t pageCounter = 0;
  int32_t gapFill = 0;
  int32_t endOfDocument = 0;
};

class PrintCommands {
 public:
  virtual ~PrintCommands() = default;
  virtual void BeginJob() = 0;
  virtual void BeginPage(int32_t pageStartBit) = 0;
  virtual void FinishPage(const PageEndState& state) = 0;
  virtual void FinishJob() = 0;
  // The pass library's values of types 0 and 1, read once at job start
  // (raster path only).
  virtual void SetPassValues(int16_t value0, int16_t value1) = 0;
};

}  // namespace chromel
