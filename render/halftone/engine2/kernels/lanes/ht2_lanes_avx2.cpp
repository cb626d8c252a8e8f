// The second engine's two-bit diffusion in lanes, built for AVX2.
#define HT2_LANES_NS avx2
#define HT2_LANES_TARGET "avx2"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_walk.h"
// The walk comes first: the two names above say how it is built.
#include "render/halftone/engine2/kernels/ht2_lane_forms.h"

namespace dithra {

void Ht2MatrixLines2BitAvx2(HtEngine2& e, const Ht2InkLine* lines, int32_t count) {
  ht2_lanes::avx2::MatrixLines(e, lines, count);
}
void Ht2Lines2BitRatio11Avx2(HtEngine2& e, const Ht2InkLine* lines, int32_t count) {
  ht2_lanes::avx2::DiffuseLines<ht2_lanes::avx2::Ratio11>(e, lines, count);
}
void Ht2Lines2BitRatio21Avx2(HtEngine2& e, const Ht2InkLine* lines, int32_t count) {
  ht2_lanes::avx2::DiffuseLines<ht2_lanes::avx2::Ratio21>(e, lines, count);
}
void Ht2Lines2BitRatio41Avx2(HtEngine2& e, const Ht2InkLine* lines, int32_t count) {
  ht2_lanes::avx2::DiffuseLines<ht2_lanes::avx2::Ratio41>(e, lines, count);
}

}  // namespace dithra
