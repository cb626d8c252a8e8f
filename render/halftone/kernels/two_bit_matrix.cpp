// The threshold-matrix kernel: every pixel's code by its own cell.
#include "render/halftone/kernels/two_bit_kernels.h"

namespace dithra {

void Ht1Line2BitMatrix(const TwoBitLineArgs& a) {
  TwoBitWords words(a);
  ForEachBlock(a, words, [&](int32_t, bool blank, const DotValues* px, const int16_t* cells) {
    if (blank) return;
    const int32_t p = words.position();
    const int32_t* shift = GetTwoBitTables().shift;
    for (int32_t k = 0; k < 4; ++k) {
      const uint32_t code = CumulativeCode(px[k], BlockCell(cells, k));
      words.word(k >> 1) |= code << shift[p + (k & 1)];
    }
  });
  words.Finish(a.work->bitOffset, a.work->width);
}

}  // namespace dithra
