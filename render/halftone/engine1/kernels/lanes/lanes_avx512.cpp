// The ratio-0 and ratio-1 lanes kernels built for AVX-512: the eight planes
// of a band in one walk, each block's small stage beside the next block's
// medium stage (paired_kernels.h); bands of at most four diffused planes go
// to the walk of four lanes (lanes_avx512_four.cpp).
#include "render/halftone/kernels/lanes/ops_avx512.h"
// The lane operations come first: they say how the walk is built.
#include "render/halftone/engine1/kernels/lanes/two_bit_lanes.h"
#include "render/halftone/engine1/kernels/lanes/mode0_stages.h"
#include "render/halftone/engine1/kernels/lanes/mode1_stages.h"
// The stages again on sixteen lanes, for the paired walk.
#include "render/halftone/kernels/lanes/ops_avx512_paired.h"
#define DITHRA_PAIRED_WALK avx512
#include "render/halftone/engine1/kernels/lanes/paired_kernels.h"

namespace dithra {

void Ht1Lines2BitMode0Ink8Avx512(const TwoBitLineArgs* planes, int32_t count) {
  if (count <= kFourLanes) {
    lanes::avx512_four::Mode0Ink8(planes, count);
    return;
  }
  lanes::avx512::Mode0Ink8(planes, count);
}

void Ht1Lines2BitMode1Avx512(const TwoBitLineArgs* planes, int32_t count) {
  if (count <= kFourLanes) {
    lanes::avx512_four::Mode1(planes, count);
    return;
  }
  lanes::avx512::Mode1(planes, count);
}

}  // namespace dithra
