// The ratio-0 and ratio-1 lanes kernels built for AVX-512: the eight planes
// of a band in one walk, each block's small stage beside the next block's
// medium stage; bands of at most four diffused planes go to the walk of four
// lanes (lanes_avx512_four.cpp).
#include "render/halftone/engine1/kernels/lanes/ops_avx512.h"
// The lane operations come first: they say how the walk is built.
#include "render/halftone/engine1/kernels/two_bit_kernels.h"
#include "render/halftone/engine1/kernels/lanes/two_bit_lanes.h"
#include "render/halftone/engine1/kernels/two_bit_lockstep.h"
#include "render/halftone/engine1/kernels/lanes/mode0_stages.h"
#include "render/halftone/engine1/kernels/lanes/mode1_stages.h"
// The stages again on sixteen lanes, for the paired walk.
#include "render/halftone/engine1/kernels/lanes/ops_avx512_paired.h"
#include "render/halftone/engine1/kernels/lanes/mode0_stages.h"
#include "render/halftone/engine1/kernels/lanes/mode1_stages.h"
#define DITHRA_PAIRED_WALK avx512
#include "render/halftone/engine1/kernels/lanes/paired_walk.h"

#include "common/platform/cpu_features.h"

namespace dithra {

bool LanesAvx512Supported() { return common::Cpu().avx512; }

namespace {

template <typename Narrow, typename Wide>
using Paired = lanes::avx512::PairedLanesKernel<Narrow, Wide>;

}  // namespace

void Ht1Lines2BitMode0Ink8Avx512(const TwoBitLineArgs* planes, int32_t count) {
  if (count <= kFourLanes) {
    Ht1Lines2BitMode0Ink8Avx512Four(planes, count);
    return;
  }
  lanes::avx512::RunInLanes<Paired<lanes::avx512::Mode0Stages, lanes::avx512_paired::Mode0Stages>>(
      planes, count, Ht1Line2BitMode0Ink8);
}

void Ht1Lines2BitMode1Avx512(const TwoBitLineArgs* planes, int32_t count) {
  if (count <= kFourLanes) {
    Ht1Lines2BitMode1Avx512Four(planes, count);
    return;
  }
  lanes::avx512::RunInLanes<Paired<lanes::avx512::Mode1Stages, lanes::avx512_paired::Mode1Stages>>(planes, count,
                                                                                              Ht1Line2BitMode1);
}

}  // namespace dithra
