// The one-bit threshold-matrix kernel: each pixel of a pair is dotted when
// its dot level lies above its matrix cell. A flat pair looks its level up
// once for all four pixels; the kernel draws no noise and keeps nothing.
#include "render/halftone/kernels/matrix_indices.h"
#include "render/halftone/kernels/one_bit_line.h"

namespace dithra {
namespace {

// Bit 0: the pair's first pixel, bit 1: its second.
inline uint32_t DotsOf(int32_t first, int32_t second, int16_t cellFirst, int16_t cellSecond) {
  return static_cast<uint32_t>(first > cellFirst) | static_cast<uint32_t>(second > cellSecond) << 1;
}

}  // namespace

void Ht1Line1BitMatrix(const OneBitLineArgs& a) {
  const HtEngine1Work& w = *a.work;
  const int16_t* cells = w.matrix.cells;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  uint32_t i = a.matrixIndex;
  OneBitPlaneOutput out(a.out[0], a.out[1], *a.tables, a.startPosition);
  out.SetWord(0, a.words[0]);
  out.SetWord(1, a.words[1]);
  LevelWalk walk(a.levels, a.detail, a.tables->bitTable);

  for (int32_t k = 0; k < kZoneCount; ++k) {
    const ZoneRecord& zone = a.window->zone[k];
    ZoneLevel level(w, *a.table, zone, k, a.bandSet);
    for (int32_t x = zone.start; x < zone.end; x += 2) {
      i = (i + 4) & wrap;
      level.AtColumn(x);
      const int16_t* c = cells + i;  // row r col c, row r + 1 col c, row r col c + 1, row r + 1 col c + 1
      uint32_t line0 = 0, line1 = 0;
      const uint32_t v = walk.level();
      if (!walk.detail()) {
        if (v != 0) {
          const int32_t l = level.Level(2 * v);
          line0 = DotsOf(l, l, c[0], c[2]);
          line1 = DotsOf(l, l, c[1], c[3]);
        }
      } else {
        line0 = DotsOf(level.Level(DetailEntryOf(v, 0)), level.Level(DetailEntryOf(v, 1)), c[0], c[2]);
        line1 = DotsOf(level.Level(DetailEntryOf(v, 2)), level.Level(DetailEntryOf(v, 3)), c[1], c[3]);
      }
      out.PutPair(line0, line1);
      walk.Next();
    }
  }
  out.Finish(w.bitOffset, w.width);
}

}  // namespace dithra
