// The ratio-0 and ratio-1 lanes kernels built for AVX-512 for a band of at
// most four diffused planes: a walk of four lanes, each block's small stage
// beside the next block's medium stage in one stage of eight lanes, so that
// no lane of the stage is idle.
#include "render/halftone/engine1/kernels/two_bit_lane_ops_avx512x4.h"
// The lane operations come first: they say how the walk is built.
#include "render/halftone/engine1/kernels/two_bit_kernels.h"
#include "render/halftone/engine1/kernels/two_bit_lanes.h"
#include "render/halftone/engine1/kernels/two_bit_lockstep.h"
#include "render/halftone/engine1/kernels/two_bit_mode0_lanes.h"
#include "render/halftone/engine1/kernels/two_bit_mode1_lanes.h"
// The stages again on eight lanes, for the paired walk.
#include "render/halftone/engine1/kernels/two_bit_lane_ops_avx512.h"
#include "render/halftone/engine1/kernels/two_bit_mode0_lanes.h"
#include "render/halftone/engine1/kernels/two_bit_mode1_lanes.h"
#define DITHRA_PAIRED_WALK avx512x4
#include "render/halftone/engine1/kernels/two_bit_lanes_paired.h"

namespace dithra {

static_assert(lanes::avx512x4::kLanes == kFourLanes, "the walk of four lanes");

namespace {

template <typename Narrow, typename Wide>
using Paired = lanes::avx512x4::PairedLanesKernel<Narrow, Wide>;

}  // namespace

void Ht1Lines2BitMode0Ink8Avx512Four(const TwoBitLineArgs* planes, int32_t count) {
  lanes::avx512x4::RunInLanes<Paired<lanes::avx512x4::Mode0Stages, lanes::avx512::Mode0Stages>>(planes, count,
                                                                                              Ht1Line2BitMode0Ink8);
}

void Ht1Lines2BitMode1Avx512Four(const TwoBitLineArgs* planes, int32_t count) {
  lanes::avx512x4::RunInLanes<Paired<lanes::avx512x4::Mode1Stages, lanes::avx512::Mode1Stages>>(planes, count,
                                                                                             Ht1Line2BitMode1);
}

}  // namespace dithra
