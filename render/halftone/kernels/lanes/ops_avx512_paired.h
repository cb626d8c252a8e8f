// The lane operations of the two-bit lanes stages on 512-bit AVX-512
// values: sixteen 32-bit lanes a register, lane masks in mask registers.
// Only a stage that runs both passes at once is built on them (the small
// pass of one block in lanes 0 to 7 beside the medium pass of the next in
// lanes 8 to 15, paired_walk.h); the walk around it keeps eight
// lanes (ops_avx512.h). Include it after that header: it
// names the namespace and the target anew.
#pragma once

#include <immintrin.h>

#include <cstdint>

#undef DITHRA_LANES_ISA
#undef LANES_FN
#define DITHRA_LANES_ISA avx512_paired
#define LANES_FN __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq")))
#include "render/halftone/kernels/lanes/lane_builds.h"

namespace dithra {
namespace lanes {
namespace avx512_paired {

constexpr int32_t kLanes = 16;
// As with eight lanes: a constant built in place costs two instructions.
constexpr bool kConstantsFromMemory = true;
using V = __m512i;
using M = __mmask16;
// Masks in mask registers: a compare can take one and leave its lanes only.
constexpr bool kMaskRegisters = true;

LANES_FN inline V Zero() { return _mm512_setzero_si512(); }
LANES_FN inline V Set(int32_t v) { return _mm512_set1_epi32(v); }
LANES_FN inline V Add(V a, V b) { return _mm512_add_epi32(a, b); }
LANES_FN inline V Sub(V a, V b) { return _mm512_sub_epi32(a, b); }
LANES_FN inline V MulLo(V a, V b) { return _mm512_mullo_epi32(a, b); }
LANES_FN inline V And(V a, V b) { return _mm512_and_si512(a, b); }
LANES_FN inline V AndNot(V notA, V b) { return _mm512_andnot_si512(notA, b); }
LANES_FN inline V Or(V a, V b) { return _mm512_or_si512(a, b); }
LANES_FN inline V MinU(V a, V b) { return _mm512_min_epu32(a, b); }
template <int N>
LANES_FN inline V Sra(V a) {
  return _mm512_srai_epi32(a, N);
}
LANES_FN inline V Srl(V a, int n) { return _mm512_srli_epi32(a, static_cast<unsigned>(n)); }
LANES_FN inline V Sll(V a, int n) { return _mm512_slli_epi32(a, static_cast<unsigned>(n)); }
// Each lane by its own count.
LANES_FN inline V SrlBy(V a, V n) { return _mm512_srlv_epi32(a, n); }
LANES_FN inline V SllBy(V a, V n) { return _mm512_sllv_epi32(a, n); }
LANES_FN inline V Load(const int32_t* p) { return _mm512_loadu_si512(p); }
LANES_FN inline void Store(int32_t* p, V v) { _mm512_storeu_si512(p, v); }
// The 32 bits at base + index x kScale bytes, lane by lane.
template <int kScale>
LANES_FN inline V Gather(const void* base, V index) {
  return _mm512_i32gather_epi32(index, base, kScale);
}

LANES_FN inline M Gt(V a, V b) { return _mm512_cmpgt_epi32_mask(a, b); }
LANES_FN inline M Eq(V a, V b) { return _mm512_cmpeq_epi32_mask(a, b); }
// The lanes of m where a > b, where a == b, where (a & bits) != 0, and
// where a < b as unsigned: one masked compare.
LANES_FN inline M EqIn(M m, V a, V b) { return _mm512_mask_cmpeq_epi32_mask(m, a, b); }
LANES_FN inline M AnyOfIn(M m, V a, V bits) { return _mm512_mask_test_epi32_mask(m, a, bits); }
LANES_FN inline M GtIn(M m, V a, V b) { return _mm512_mask_cmpgt_epi32_mask(m, a, b); }
LANES_FN inline M BelowIn(M m, V a, V b) { return _mm512_mask_cmplt_epu32_mask(m, a, b); }
LANES_FN inline M And(M a, M b) { return _kand_mask16(a, b); }
LANES_FN inline M AndNot(M notA, M b) { return _kandn_mask16(notA, b); }
LANES_FN inline M Or(M a, M b) { return _kor_mask16(a, b); }
LANES_FN inline M Not(M m) { return _knot_mask16(m); }
// v in the lanes of m, else 0.
LANES_FN inline V And(M m, V v) { return _mm512_maskz_mov_epi32(m, v); }
// v outside the lanes of m, else 0.
LANES_FN inline V AndNot(M m, V v) { return _mm512_maskz_mov_epi32(Not(m), v); }
// Lanes where (a & bits) != 0.
LANES_FN inline M AnyOf(V a, V bits) { return _mm512_test_epi32_mask(a, bits); }
// Lanes where (a & bits) == 0; b outside the lanes of a (as AndNot).
LANES_FN inline M NoneOf(V a, V bits) { return _mm512_testn_epi32_mask(a, bits); }
LANES_FN inline M Clear(M a, M b) { return AndNot(a, b); }
LANES_FN inline V Clear(M a, V b) { return AndNot(a, b); }
// a + b, a - b, a | b in the lanes of m, else a: one masked instruction.
LANES_FN inline V AddIf(V a, M m, V b) { return _mm512_mask_add_epi32(a, m, a, b); }
LANES_FN inline V SubIf(V a, M m, V b) { return _mm512_mask_sub_epi32(a, m, a, b); }
LANES_FN inline V OrIf(V a, M m, V b) { return _mm512_mask_or_epi32(a, m, a, b); }
// b where m is set, else a.
LANES_FN inline V Pick(M m, V a, V b) { return _mm512_mask_blend_epi32(m, a, b); }
LANES_FN inline M Pick(M m, M a, M b) { return Or(And(m, b), AndNot(m, a)); }
// No lane of m set.
LANES_FN inline bool None(M m) { return m == 0; }
// Two values of eight lanes as one of sixteen and back, and each pass's
// value in its half (the small pass in lanes 0 to 7, the medium pass in 8
// to 15).
LANES_FN inline V Join(__m256i low, __m256i high) { return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1); }
LANES_FN inline M Join(__mmask8 low, __mmask8 high) { return _mm512_kunpackb(high, low); }
LANES_FN inline __m256i LowHalf(V v) { return _mm512_castsi512_si256(v); }
LANES_FN inline __m256i HighHalf(V v) { return _mm512_extracti64x4_epi64(v, 1); }
LANES_FN inline V ByHalf(V small, V medium) { return Pick(0xFF00, small, medium); }
LANES_FN inline M ByHalf(M small, M medium) { return _mm512_kunpackb(_kshiftri_mask16(medium, 8), small); }

}  // namespace avx512_paired
}  // namespace lanes
}  // namespace dithra
