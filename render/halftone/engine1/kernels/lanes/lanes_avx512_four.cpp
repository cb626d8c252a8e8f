// The ratio-0 and ratio-1 lanes kernels built for AVX-512 for a band of at
// most four diffused planes: a walk of four lanes, each block's small stage
// beside the next block's medium stage in one stage of eight lanes, so that
// no lane of the stage is idle.
#include "render/halftone/engine1/kernels/lanes/ops_avx512_four.h"
// The lane operations come first: they say how the walk is built.
#include "render/halftone/engine1/kernels/two_bit_kernels.h"
#include "render/halftone/engine1/kernels/lanes/two_bit_lanes.h"
#include "render/halftone/engine1/kernels/two_bit_lockstep.h"
#include "render/halftone/engine1/kernels/lanes/mode0_stages.h"
#include "render/halftone/engine1/kernels/lanes/mode1_stages.h"
// The stages again on eight lanes, for the paired walk.
#include "render/halftone/engine1/kernels/lanes/ops_avx512.h"
#include "render/halftone/engine1/kernels/lanes/mode0_stages.h"
#include "render/halftone/engine1/kernels/lanes/mode1_stages.h"
#define DITHRA_PAIRED_WALK avx512_four
#include "render/halftone/engine1/kernels/lanes/paired_walk.h"

namespace dithra {

static_assert(lanes::avx512_four::kLanes == kFourLanes, "the walk of four lanes");

namespace {

template <typename Narrow, typename Wide>
using Paired = lanes::avx512_four::PairedLanesKernel<Narrow, Wide>;

}  // namespace

void Ht1Lines2BitMode0Ink8Avx512Four(const TwoBitLineArgs* planes, int32_t count) {
  lanes::avx512_four::RunInLanes<Paired<lanes::avx512_four::Mode0Stages, lanes::avx512::Mode0Stages>>(planes, count,
                                                                                              Ht1Line2BitMode0Ink8);
}

void Ht1Lines2BitMode1Avx512Four(const TwoBitLineArgs* planes, int32_t count) {
  lanes::avx512_four::RunInLanes<Paired<lanes::avx512_four::Mode1Stages, lanes::avx512::Mode1Stages>>(planes, count,
                                                                                             Ht1Line2BitMode1);
}

}  // namespace dithra
