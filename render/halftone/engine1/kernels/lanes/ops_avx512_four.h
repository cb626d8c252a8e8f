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
#include "render/halftone/engine1/kernels/lanes/lane_builds.h"
#define DITHRA_LANES_XMM_AVX2
#include "render/halftone/engine1/kernels/lanes/ops_xmm.h"

namespace dithra {
namespace lanes {
namespace avx512_four {

// Lanes 0 to 3 of a mask of eight (the others may be set and are no lane).
using M = __mmask8;
// Masks in mask registers: a compare can take one and leave its lanes only.
constexpr bool kMaskRegisters = true;

// The two 32-bit values at base + index x kScale bytes and 4 bytes on,
// lane by lane: one 64-bit gather, whose cost goes by its lanes.
template <int kScale>
LANES_FN inline void GatherTwo(const void* base, V index, V* first, V* second) {
  const __m256i both = _mm256_i32gather_epi64(static_cast<const long long*>(base), index, kScale);
  *first = _mm256_cvtepi64_epi32(both);
  *second = _mm256_cvtepi64_epi32(_mm256_srli_epi64(both, 32));
}

LANES_FN inline M Gt(V a, V b) { return _mm_cmpgt_epi32_mask(a, b); }
LANES_FN inline M Eq(V a, V b) { return _mm_cmpeq_epi32_mask(a, b); }
// The lanes of m where a > b, where a == b, where (a & bits) != 0, and
// where a < b as unsigned: one masked compare.
LANES_FN inline M EqIn(M m, V a, V b) { return _mm_mask_cmpeq_epi32_mask(m, a, b); }
LANES_FN inline M AnyOfIn(M m, V a, V bits) { return _mm_mask_test_epi32_mask(m, a, bits); }
LANES_FN inline M GtIn(M m, V a, V b) { return _mm_mask_cmpgt_epi32_mask(m, a, b); }
LANES_FN inline M BelowIn(M m, V a, V b) { return _mm_mask_cmplt_epu32_mask(m, a, b); }
LANES_FN inline M And(M a, M b) { return _kand_mask8(a, b); }
LANES_FN inline M AndNot(M notA, M b) { return _kandn_mask8(notA, b); }
LANES_FN inline M Or(M a, M b) { return _kor_mask8(a, b); }
LANES_FN inline M Not(M m) { return _knot_mask8(m); }
// v in the lanes of m, else 0.
LANES_FN inline V And(M m, V v) { return _mm_maskz_mov_epi32(m, v); }
// v outside the lanes of m, else 0.
LANES_FN inline V AndNot(M m, V v) { return _mm_maskz_mov_epi32(Not(m), v); }
// The lanes of a value whose lanes are all ones or all zeros.
LANES_FN inline M MaskOf(V m) { return _mm_movepi32_mask(m); }
// Lanes where (a & bits) != 0.
LANES_FN inline M AnyOf(V a, V bits) { return _mm_test_epi32_mask(a, bits); }
// Lanes where (a & bits) == 0; b outside the lanes of a (as AndNot).
LANES_FN inline M NoneOf(V a, V bits) { return _mm_testn_epi32_mask(a, bits); }
LANES_FN inline M Clear(M a, M b) { return AndNot(a, b); }
LANES_FN inline V Clear(M a, V b) { return AndNot(a, b); }
// a + b, a - b, a | b in the lanes of m, else a: one masked instruction.
LANES_FN inline V AddIf(V a, M m, V b) { return _mm_mask_add_epi32(a, m, a, b); }
LANES_FN inline V SubIf(V a, M m, V b) { return _mm_mask_sub_epi32(a, m, a, b); }
LANES_FN inline V OrIf(V a, M m, V b) { return _mm_mask_or_epi32(a, m, a, b); }
// b where m is set, else a.
LANES_FN inline V Pick(M m, V a, V b) { return _mm_mask_blend_epi32(m, a, b); }
LANES_FN inline M Pick(M m, M a, M b) { return Or(And(m, b), AndNot(m, a)); }
// No lane of m set.
LANES_FN inline bool None(M m) { return (m & 0x0F) == 0; }

}  // namespace avx512_four
}  // namespace lanes
}  // namespace dithra
