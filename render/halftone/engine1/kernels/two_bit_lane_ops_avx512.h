// The lane operations of the two-bit lanes kernels with AVX-512 (F, VL, BW,
// DQ) on 256-bit values: eight 32-bit lanes a register as with AVX2, but
// with 32 registers, so that a stage's terms stay in registers, and lane
// masks in mask registers: a compare writes one, a pick or a masked value
// reads it in the same instruction. Include it (instead of another lane
// operations header) before two_bit_lanes.h: it names the namespace the
// walk and its stages are built in and the target their functions are
// built for.
#pragma once

#define DITHRA_LANES_ISA avx512
#define LANES_FN __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq")))
#include "render/halftone/engine1/kernels/two_bit_lane_builds.h"

#include "render/halftone/engine1/kernels/two_bit_lane_ops_ymm.h"

namespace dithra {
namespace lanes {
namespace avx512 {

// The compiler builds a constant from a general register (two
// instructions at every use): the stages read theirs from memory.
constexpr bool kConstantsFromMemory = true;
using M = __mmask8;

LANES_FN inline M Gt(V a, V b) { return _mm256_cmpgt_epi32_mask(a, b); }
LANES_FN inline M Eq(V a, V b) { return _mm256_cmpeq_epi32_mask(a, b); }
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
// a + b, a - b, a | b in the lanes of m, else a: one masked instruction.
LANES_FN inline V AddIf(V a, M m, V b) { return _mm256_mask_add_epi32(a, m, a, b); }
LANES_FN inline V SubIf(V a, M m, V b) { return _mm256_mask_sub_epi32(a, m, a, b); }
LANES_FN inline V OrIf(V a, M m, V b) { return _mm256_mask_or_epi32(a, m, a, b); }
// b where m is set, else a.
LANES_FN inline V Pick(M m, V a, V b) { return _mm256_mask_blend_epi32(m, a, b); }
LANES_FN inline M Pick(M m, M a, M b) { return Or(And(m, b), AndNot(m, a)); }
// No lane of m set.
LANES_FN inline bool None(M m) { return m == 0; }

}  // namespace avx512
}  // namespace lanes
}  // namespace dithra
