// The second engine's two-bit lines in lanes, built for AVX-512 (F, VL, BW, DQ; four lanes a value).
#include "render/halftone/kernels/lanes/ops_avx512_four.h"
// The lane operations come first: they say how the walk is built.
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio11.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio21.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio41.h"
#include "render/halftone/engine2/kernels/ht2_lane_forms.h"

namespace dithra {

void Ht2BandLines2BitRatio11Avx512(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                   const Ht2InkLine* matrix, int32_t matrixCount) {
  ht2_lanes::avx512_four::BandLines<ht2_lanes::avx512_four::Ratio11>(e, diffused, diffusedCount, matrix, matrixCount);
}
void Ht2BandLines2BitRatio21Avx512(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                   const Ht2InkLine* matrix, int32_t matrixCount) {
  ht2_lanes::avx512_four::BandLines<ht2_lanes::avx512_four::Ratio21>(e, diffused, diffusedCount, matrix, matrixCount);
}
void Ht2BandLines2BitRatio41Avx512(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                   const Ht2InkLine* matrix, int32_t matrixCount) {
  ht2_lanes::avx512_four::BandLines<ht2_lanes::avx512_four::Ratio41>(e, diffused, diffusedCount, matrix, matrixCount);
}

}  // namespace dithra
