// The second engine's two-bit lines in lanes, built for SSE4.1.
#define HT2_LANES_NS sse41
#define HT2_LANES_TARGET "sse4.1"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio11.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio21.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio41.h"
// The walk comes first: the names above say how it is built.
#include "render/halftone/engine2/kernels/ht2_lane_forms.h"

namespace dithra {

void Ht2BandLines2BitRatio11Sse41(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                  const Ht2InkLine* matrix, int32_t matrixCount) {
  ht2_lanes::sse41::BandLines<ht2_lanes::sse41::Ratio11>(e, diffused, diffusedCount, matrix, matrixCount);
}
void Ht2BandLines2BitRatio21Sse41(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                  const Ht2InkLine* matrix, int32_t matrixCount) {
  ht2_lanes::sse41::BandLines<ht2_lanes::sse41::Ratio21>(e, diffused, diffusedCount, matrix, matrixCount);
}
void Ht2BandLines2BitRatio41Sse41(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                  const Ht2InkLine* matrix, int32_t matrixCount) {
  ht2_lanes::sse41::BandLines<ht2_lanes::sse41::Ratio41>(e, diffused, diffusedCount, matrix, matrixCount);
}

}  // namespace dithra
