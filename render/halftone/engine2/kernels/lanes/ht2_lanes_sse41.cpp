// The second engine's two-bit lines in lanes, built for SSE4.1 (four lanes a value, no gathers).
#include "render/halftone/kernels/lanes/ops_sse41.h"
// The lane operations come first: they say how the walk is built.
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio11.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio21.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio41.h"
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
