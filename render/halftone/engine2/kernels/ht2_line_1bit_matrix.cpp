/*
 * Sets the dots of one ink line by comparing each pixel's level with a cell of a threshold matrix.
 * The packed greys are taken in order over the cut zones, and no error passes between pixels.
 */
#include "render/halftone/engine2/kernels/ht2_one_bit.h"

namespace dithra {

void Ht2Line1BitMatrix(const Ht2OneBitLine& line, const int16_t* cells, uint32_t matrixIndex, uint32_t wrapMask) {
  OneBitPlaneOutput out(line.out[0], line.out[1], *line.tables, line.position);
  out.SetWord(0, line.words[0]);
  out.SetWord(1, line.words[1]);
  const uint32_t* grey = line.greyLine;
  uint32_t index = matrixIndex;
  for (int32_t z = 0; z < kZoneCount; ++z) {
    const ZoneRecord& zone = line.cut->zone[z];
    if (zone.start >= zone.end) continue;
    Ht2ZoneLevel level(line.slot, *line.uncut, z, line.set);
    for (int32_t x = zone.start; x < zone.end; x += 2) {
      level.AtColumn(x);
      // Stepped before use, so matrixIndex stands four cells before the first pair's; with a mask
      // of 63, 60 wraps to 0.
      index = (index + 4) & wrapMask;
      const int16_t* c = cells + index;
      const uint32_t g = *grey++;
      // Cells i .. i + 3: line 0 first, line 1 first, line 0 second, line 1 second.
      const uint32_t line0 = (level.Level(g >> 24) > c[0] ? 1u : 0u) | (level.Level(g >> 16) > c[2] ? 2u : 0u);
      const uint32_t line1 = (level.Level(g >> 8) > c[1] ? 1u : 0u) | (level.Level(g) > c[3] ? 2u : 0u);
      out.PutPair(line0, line1);
    }
  }
  out.Finish(line.bitOffset, line.width);
}

}  // namespace dithra
