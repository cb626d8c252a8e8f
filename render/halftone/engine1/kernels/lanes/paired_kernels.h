// The ratio-0 eight-ink and ratio-1 kernels on a walk in paired lanes
// (paired_walk.h), as lanes::<walk>::Mode0Ink8 and Mode1 (declared in
// two_bit_lane_forms.h). Include after the walk's lane operations header,
// two_bit_lanes.h and the stages built on it, then the paired stage's lane
// operations header (the last one included), with DITHRA_PAIRED_WALK naming
// the walk's namespace: this builds the stages again on the paired stage's
// lanes, and the two kernels. Once per file.
#include "render/halftone/engine1/kernels/lanes/mode0_stages.h"
#include "render/halftone/engine1/kernels/lanes/mode1_stages.h"
#include "render/halftone/engine1/kernels/lanes/paired_walk.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"
#include "render/halftone/engine1/kernels/lanes/two_bit_lane_forms.h"

namespace dithra {
namespace lanes {
namespace DITHRA_PAIRED_WALK {

static_assert(2 * kLanes == wide::kLanes, "the paired stage has twice the walk's lanes");

void Mode0Ink8(const TwoBitLineArgs* planes, int32_t count) {
  RunInLanes<PairedLanesKernel<Mode0Stages, wide::Mode0Stages>>(planes, count, Ht1Line2BitMode0Ink8);
}

void Mode1(const TwoBitLineArgs* planes, int32_t count) {
  RunInLanes<PairedLanesKernel<Mode1Stages, wide::Mode1Stages>>(planes, count, Ht1Line2BitMode1);
}

}  // namespace DITHRA_PAIRED_WALK
}  // namespace lanes
}  // namespace dithra
