// The ratio-0 and ratio-1 lanes kernels built for SSE4.1: the planes of a
// band in walks of four.
#include "render/halftone/kernels/lanes/ops_sse41.h"
// The lane operations come first: they say how the walk is built.
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"
#include "render/halftone/engine1/kernels/lanes/two_bit_lanes.h"
#include "render/halftone/engine1/kernels/lanes/two_bit_lane_forms.h"
#include "render/halftone/engine1/kernels/lanes/mode0_stages.h"
#include "render/halftone/engine1/kernels/lanes/mode1_stages.h"

namespace dithra {

void Ht1Lines2BitMode0Ink8Sse41(const TwoBitLineArgs* planes, int32_t count) {
  lanes::sse41::RunInLanes<lanes::sse41::LanesKernel<lanes::sse41::Mode0Stages>>(planes, count, Ht1Line2BitMode0Ink8);
}

void Ht1Lines2BitMode1Sse41(const TwoBitLineArgs* planes, int32_t count) {
  lanes::sse41::RunInLanes<lanes::sse41::LanesKernel<lanes::sse41::Mode1Stages>>(planes, count, Ht1Line2BitMode1);
}

}  // namespace dithra
