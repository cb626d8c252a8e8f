// The ratio-0 and ratio-1 lanes kernels built for AVX2: the eight planes of
// a band in one walk; bands of at most four diffused planes go to the walk
// of four lanes (lanes_avx2_four.cpp).
#include "render/halftone/kernels/lanes/ops_avx2.h"
// The lane operations come first: they say how the walk is built.
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"
#include "render/halftone/engine1/kernels/lanes/two_bit_lanes.h"
#include "render/halftone/engine1/kernels/lanes/two_bit_lane_forms.h"
#include "render/halftone/engine1/kernels/lanes/mode0_stages.h"
#include "render/halftone/engine1/kernels/lanes/mode1_stages.h"

namespace dithra {

void Ht1Lines2BitMode0Ink8Avx2(const TwoBitLineArgs* planes, int32_t count) {
  if (count <= kFourLanes) {
    lanes::avx2_four::Mode0Ink8(planes, count);
    return;
  }
  lanes::avx2::RunInLanes<lanes::avx2::LanesKernel<lanes::avx2::Mode0Stages>>(planes, count, Ht1Line2BitMode0Ink8);
}

void Ht1Lines2BitMode1Avx2(const TwoBitLineArgs* planes, int32_t count) {
  if (count <= kFourLanes) {
    lanes::avx2_four::Mode1(planes, count);
    return;
  }
  lanes::avx2::RunInLanes<lanes::avx2::LanesKernel<lanes::avx2::Mode1Stages>>(planes, count, Ht1Line2BitMode1);
}

}  // namespace dithra
