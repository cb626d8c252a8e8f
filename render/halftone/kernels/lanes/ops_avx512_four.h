// The lane operations of the two-bit lanes kernels with AVX-512 (F, VL, BW,
// DQ) on 128-bit values: four 32-bit lanes a register, lane masks in mask
// registers. The walk of a band of at most four diffused planes is built on
// them, around a stage of eight lanes that runs both passes at once
// (paired_walk.h, lanes_avx512_four.cpp). Include it
// (instead of another lane operations header) before two_bit_lanes.h.
#pragma once

#undef DITHRA_LANES_ISA
#undef LANES_FN
#define DITHRA_LANES_ISA avx512_four
#define LANES_FN __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq")))
#include "render/halftone/kernels/lanes/lane_builds.h"
#define DITHRA_LANES_XMM_AVX2
#include "render/halftone/kernels/lanes/ops_xmm.h"
// The compares and masks at 128 bits.
#define DITHRA_LANES_MM(name) _mm_##name
#include "render/halftone/kernels/lanes/ops_mask_registers.h"

namespace dithra {
namespace lanes {
namespace avx512_four {

// The two 32-bit values at base + index x kScale bytes and 4 bytes on,
// lane by lane: one 64-bit gather, whose cost goes by its lanes.
template <int kScale>
LANES_FN inline void GatherTwo(const void* base, V index, V* first, V* second) {
  const __m256i both = _mm256_i32gather_epi64(static_cast<const long long*>(base), index, kScale);
  *first = _mm256_cvtepi64_epi32(both);
  *second = _mm256_cvtepi64_epi32(_mm256_srli_epi64(both, 32));
}

// No lane of m set: lanes 0 to 3 of the mask of eight (the others may be
// set and are no lane).
LANES_FN inline bool None(M m) { return (m & 0x0F) == 0; }

}  // namespace avx512_four
}  // namespace lanes
}  // namespace dithra
