// The threshold-matrix line routine: every pixel's cell against its three
// cumulative thresholds.
#include "render/halftone/engine2/kernels/ht2_two_bit_walk.h"

namespace dithra {

void Ht2ThresholdLine2Bit(HtEngine2& e, const Ht2InkLine& a) {
  Ht2WalkInkLine(e, a, [](int32_t, const Ht2PairThresholds& th, const int16_t* c) {
    return Ht2MatrixCode(th.pixel[0], c[0]) | Ht2MatrixCode(th.pixel[1], c[2]) << 2 |
           Ht2MatrixCode(th.pixel[2], c[1]) << 4 | Ht2MatrixCode(th.pixel[3], c[3]) << 6;
  });
}

}  // namespace dithra
