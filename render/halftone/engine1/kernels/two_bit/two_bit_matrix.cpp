// The threshold-matrix kernel: every pixel's code by its own cell.
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"

namespace dithra {

void Ht1Line2BitMatrix(const TwoBitLineArgs& a) {
  TwoBitWords words(a);
  ForEachBlock(a, words, [](int32_t, bool blank, const DotValues* px, const int16_t* cells) -> uint32_t {
    if (blank) return 0;
    uint32_t codes = 0;
    for (int32_t k = 0; k < 4; ++k) codes |= CumulativeCode(px[k], BlockCell(cells, k)) << BlockCodeShift(k);
    return codes;
  });
  words.Finish(a.work->band.bitOffset, a.work->band.width);
}

}  // namespace dithra
