// The second engine's two-bit lines in lanes, built for AVX-512 (F, VL, BW, DQ).
#define HT2_LANES_NS avx512
#define HT2_LANES_GATHER
#define HT2_LANES_MASK_REGISTERS
#define HT2_LANES_TARGET "avx2,avx512f,avx512vl,avx512bw,avx512dq"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio11.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio21.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_ratio41.h"
// The walk comes first: the names above say how it is built.
#include "render/halftone/engine2/kernels/ht2_lane_forms.h"

namespace dithra {

void Ht2BandLines2BitRatio11Avx512(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                   const Ht2InkLine* matrix, int32_t matrixCount) {
  ht2_lanes::avx512::BandLines<ht2_lanes::avx512::Ratio11>(e, diffused, diffusedCount, matrix, matrixCount);
}
void Ht2BandLines2BitRatio21Avx512(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                   const Ht2InkLine* matrix, int32_t matrixCount) {
  ht2_lanes::avx512::BandLines<ht2_lanes::avx512::Ratio21>(e, diffused, diffusedCount, matrix, matrixCount);
}
void Ht2BandLines2BitRatio41Avx512(HtEngine2& e, const Ht2InkLine* diffused, int32_t diffusedCount,
                                   const Ht2InkLine* matrix, int32_t matrixCount) {
  ht2_lanes::avx512::BandLines<ht2_lanes::avx512::Ratio41>(e, diffused, diffusedCount, matrix, matrixCount);
}

}  // namespace dithra
