#include "render/halftone/kernels/band_frame.h"

#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t DrawNoiseWord(RandomState* s) {
  uint32_t r = NextRandom(s);
  while (r < 0x1000000u) r = StepNoise(r);
  return r;
}

BandSet SelectBandSet(const HtEngine1Work& w) {
  const int32_t y = w.lastLine;
  const int32_t* b = w.zoneBounds;  // B1..B5 in entries 1..5
  if (y < b[1]) return {kOk, 0, false};
  if (y < b[2]) return {kOk, 2, true};
  if (y < b[3]) return {kOk, 1, false};
  if (y < b[4]) return {kOk, 2, true};
  if (y < b[5]) return {kOk, 0, false};
  return {kBadArgument, 0, false};
}

}  // namespace dithra
