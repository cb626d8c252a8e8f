// The lane operations of the two-bit lanes kernels with AVX-512 (F, VL, BW,
// DQ) on 256-bit values: eight 32-bit lanes a register as with AVX2, but
// with 32 registers, so that a stage's terms stay in registers, and lane
// masks in mask registers: a compare writes one, a pick or a masked value
// reads it in the same instruction. Include it (instead of another lane
// operations header) before two_bit_lanes.h: it names the namespace the
// walk and its stages are built in and the target their functions are
// built for.
#pragma once

#undef DITHRA_LANES_ISA
#undef LANES_FN
#define DITHRA_LANES_ISA avx512
#define LANES_FN __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq")))
#include "render/halftone/engine1/kernels/lanes/lane_builds.h"

#include "render/halftone/engine1/kernels/lanes/ops_ymm.h"

namespace dithra {
namespace lanes {
namespace avx512 {

// The compiler builds a constant from a general register (two
// instructions at every use): the stages read theirs from memory.
constexpr bool kConstantsFromMemory = true;
using M = __mmask8;
// Masks in mask registers: a compare can take one and leave its lanes only.
constexpr bool kMaskRegisters = true;

LANES_FN inline M Gt(V a, V b) { return _mm256_cmpgt_epi32_mask(a, b); }
LANES_FN inline M Eq(V a, V b) { return _mm256_cmpeq_epi32_mask(a, b); }
// The lanes of m where a > b, where a == b, where (a & bits) != 0, and
// where a < b as unsigned: one masked compare.
LANES_FN inline M EqIn(M m, V a, V b) { return _mm256_mask_cmpeq_epi32_mask(m, a, b); }
LANES_FN inline M AnyOfIn(M m, V a, V bits) { return _mm256_mask_test_epi32_mask(m, a, bits); }
LANES_FN inline M GtIn(M m, V a, V b) { return _mm256_mask_cmpgt_epi32_mask(m, a, b); }
LANES_FN inline M BelowIn(M m, V a, V b) { return _mm256_mask_cmplt_epu32_mask(m, a, b); }
LANES_FN inline M And(M a, M b) { return _kand_mask8(a, b); }
LANES_FN inline M AndNot(M notA, M b) { return _kandn_mask8(notA, b); }
LANES_FN inline M Or(M a, M b) { return _kor_mask8(a, b); }
LANES_FN inline M Not(M m) { return _knot_mask8(m); }
// v in the lanes of m, else 0.
LANES_FN inline V And(M m, V v) { return _mm256_maskz_mov_epi32(m, v); }
// v outside the lanes of m, else 0.
LANES_FN inline V AndNot(M m, V v) { return _mm256_maskz_mov_epi32(Not(m), v); }
// The lanes of a value whose lanes are all ones or all zeros.
LANES_FN inline M MaskOf(V m) { return _mm256_movepi32_mask(m); }
// Lanes where (a & bits) != 0.
LANES_FN inline M AnyOf(V a, V bits) { return _mm256_test_epi32_mask(a, bits); }
// Lanes where (a & bits) == 0; b outside the lanes of a (as AndNot).
LANES_FN inline M NoneOf(V a, V bits) { return _mm256_testn_epi32_mask(a, bits); }
LANES_FN inline M Clear(M a, M b) { return AndNot(a, b); }
LANES_FN inline V Clear(M a, V b) { return AndNot(a, b); }
// a + b, a - b, a | b in the lanes of m, else a: one masked instruction.
LANES_FN inline V AddIf(V a, M m, V b) { return _mm256_mask_add_epi32(a, m, a, b); }
LANES_FN inline V SubIf(V a, M m, V b) { return _mm256_mask_sub_epi32(a, m, a, b); }
LANES_FN inline V OrIf(V a, M m, V b) { return _mm256_mask_or_epi32(a, m, a, b); }
// b where m is set, else a.
LANES_FN inline V Pick(M m, V a, V b) { return _mm256_mask_blend_epi32(m, a, b); }
LANES_FN inline M Pick(M m, M a, M b) { return Or(And(m, b), AndNot(m, a)); }
// No lane of m set.
LANES_FN inline bool None(M m) { return m == 0; }

// As the stage of a paired walk of four planes (paired_walk.h):
// two values of four lanes as one of eight and back, and each pass's value
// in its half (the small pass in lanes 0 to 3, the medium pass in 4 to 7).
LANES_FN inline V Join(__m128i low, __m128i high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}
LANES_FN inline M Join(M low, M high) { return static_cast<M>((low & 0x0F) | (high << 4)); }
LANES_FN inline __m128i LowHalf(V v) { return _mm256_castsi256_si128(v); }
LANES_FN inline __m128i HighHalf(V v) { return _mm256_extracti128_si256(v, 1); }
LANES_FN inline V ByHalf(V small, V medium) { return Pick(0xF0, small, medium); }
LANES_FN inline M ByHalf(M small, M medium) { return static_cast<M>((small & 0x0F) | (medium & 0xF0)); }
// The two 32-bit values at base + index x kScale bytes and 4 bytes on,
// lane by lane: one 64-bit gather, whose cost goes by its lanes.
template <int kScale>
LANES_FN inline void GatherTwo(const void* base, V index, V* first, V* second) {
  const __m512i both = _mm512_i32gather_epi64(index, base, kScale);
  *first = _mm512_cvtepi64_epi32(both);
  *second = _mm512_cvtepi64_epi32(_mm512_srli_epi64(both, 32));
}

}  // namespace avx512
}  // namespace lanes
}  // namespace dithra
