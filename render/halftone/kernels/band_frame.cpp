/*
 * Draws a band's starting noise word and maps the band's line to a dot-level set.
 */
#include "render/halftone/kernels/band_frame.h"

#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t DrawNoiseWord(RandomState* s) {
  uint32_t r = NextRandom(s);
  while (r < 0x1000000u) r = StepNoise(r);
  return r;
}

BandSet SelectLevelSet(int64_t y, const int32_t b[6]) {
  // Bounds are tested in ascending order, so a range whose two bounds coincide is skipped.
  if (y < b[1]) return {kOk, 0, false};
  if (y < b[2]) return {kOk, 2, true};
  if (y < b[3]) return {kOk, 1, false};
  if (y < b[4]) return {kOk, 2, true};
  if (y < b[5]) return {kOk, 0, false};
  return {kBadArgument, 0, false};
}

}  // namespace dithra
