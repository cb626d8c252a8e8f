// The threshold-matrix kernel: every pixel's code by its own cell.
#include "render/halftone/kernels/two_bit_kernels.h"

namespace dithra {

void Ht1Line2BitMatrix(const TwoBitLineArgs& a) {
  TwoBitWords words(a);
  ForEachBlock(a, words, [&](int32_t, bool blank, const DotValues* px, const int16_t* cells) {
    if (blank) return;
    words.OrPair(0, CumulativeCode(px[0], cells[0]), CumulativeCode(px[1], cells[2]));
    words.OrPair(1, CumulativeCode(px[2], cells[1]), CumulativeCode(px[3], cells[3]));
  });
  words.Finish(a.work->bitOffset, a.work->width);
}

}  // namespace dithra
