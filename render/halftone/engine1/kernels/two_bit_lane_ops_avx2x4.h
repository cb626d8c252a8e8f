// The lane operations of the two-bit lanes kernels with AVX2 on 128-bit
// values: four 32-bit lanes a register, with AVX2's gathers and shifts by
// lane. The walk of a band of at most four diffused planes is built on
// them, around a stage of eight lanes that runs both passes at once
// (two_bit_lanes_paired.h, two_bit_lanes_avx2_four.cpp). Include it
// (instead of another lane operations header) before two_bit_lanes.h.
#pragma once

#undef DITHRA_LANES_ISA
#undef LANES_FN
#define DITHRA_LANES_ISA avx2x4
#define LANES_FN __attribute__((target("avx2")))
#include "render/halftone/engine1/kernels/two_bit_lane_builds.h"
#define DITHRA_LANES_XMM_AVX2
#include "render/halftone/engine1/kernels/two_bit_lane_ops_xmm.h"

namespace dithra {
namespace lanes {
namespace avx2x4 {

LANES_FN inline V Gt(V a, V b) { return _mm_cmpgt_epi32(a, b); }
LANES_FN inline V Eq(V a, V b) { return _mm_cmpeq_epi32(a, b); }
// b where m is set, else a.
LANES_FN inline V Pick(V m, V a, V b) { return _mm_blendv_epi8(a, b, m); }
// No lane of m set.
LANES_FN inline bool None(V m) { return _mm_testz_si128(m, m) != 0; }

}  // namespace avx2x4
}  // namespace lanes
}  // namespace dithra

#include "render/halftone/engine1/kernels/two_bit_lane_masks_as_values.h"
