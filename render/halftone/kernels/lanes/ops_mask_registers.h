// What the lane operations headers whose instruction sets have mask
// registers share (ops_avx512.h on eight lanes, ops_avx512_four.h on four):
// lane masks of eight bits, the compares that write them and the
// operations that read them. Included by them once they have named the
// namespace and the value type V and defined DITHRA_LANES_MM(name) as the
// intrinsic of that name at their values' width (_mm256_name, _mm_name).
#ifndef DITHRA_MASK_REGISTERS_BUILT
#define DITHRA_MASK_REGISTERS_BUILT

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

using M = __mmask8;
// Masks in mask registers: a compare can take one and leave its lanes only.
constexpr bool kMaskRegisters = true;

LANES_FN inline M Gt(V a, V b) { return DITHRA_LANES_MM(cmpgt_epi32_mask)(a, b); }
LANES_FN inline M Eq(V a, V b) { return DITHRA_LANES_MM(cmpeq_epi32_mask)(a, b); }
// The lanes of m where a > b, where a == b, where (a & bits) != 0, and
// where a < b as unsigned: one masked compare.
LANES_FN inline M EqIn(M m, V a, V b) { return DITHRA_LANES_MM(mask_cmpeq_epi32_mask)(m, a, b); }
LANES_FN inline M AnyOfIn(M m, V a, V bits) { return DITHRA_LANES_MM(mask_test_epi32_mask)(m, a, bits); }
LANES_FN inline M GtIn(M m, V a, V b) { return DITHRA_LANES_MM(mask_cmpgt_epi32_mask)(m, a, b); }
LANES_FN inline M BelowIn(M m, V a, V b) { return DITHRA_LANES_MM(mask_cmplt_epu32_mask)(m, a, b); }
LANES_FN inline M And(M a, M b) { return _kand_mask8(a, b); }
LANES_FN inline M AndNot(M notA, M b) { return _kandn_mask8(notA, b); }
LANES_FN inline M Or(M a, M b) { return _kor_mask8(a, b); }
LANES_FN inline M Not(M m) { return _knot_mask8(m); }
// v in the lanes of m, else 0.
LANES_FN inline V And(M m, V v) { return DITHRA_LANES_MM(maskz_mov_epi32)(m, v); }
// v outside the lanes of m, else 0.
LANES_FN inline V AndNot(M m, V v) { return DITHRA_LANES_MM(maskz_mov_epi32)(Not(m), v); }
// The lanes of a value whose lanes are all ones or all zeros.
LANES_FN inline M MaskOf(V m) { return DITHRA_LANES_MM(movepi32_mask)(m); }
// Lanes where (a & bits) != 0.
LANES_FN inline M AnyOf(V a, V bits) { return DITHRA_LANES_MM(test_epi32_mask)(a, bits); }
// Lanes where (a & bits) == 0; b outside the lanes of a (as AndNot).
LANES_FN inline M NoneOf(V a, V bits) { return DITHRA_LANES_MM(testn_epi32_mask)(a, bits); }
LANES_FN inline M Clear(M a, M b) { return AndNot(a, b); }
LANES_FN inline V Clear(M a, V b) { return AndNot(a, b); }
// a + b, a - b, a | b in the lanes of m, else a: one masked instruction.
LANES_FN inline V AddIf(V a, M m, V b) { return DITHRA_LANES_MM(mask_add_epi32)(a, m, a, b); }
LANES_FN inline V SubIf(V a, M m, V b) { return DITHRA_LANES_MM(mask_sub_epi32)(a, m, a, b); }
LANES_FN inline V OrIf(V a, M m, V b) { return DITHRA_LANES_MM(mask_or_epi32)(a, m, a, b); }
// b where m is set, else a.
LANES_FN inline V Pick(M m, V a, V b) { return DITHRA_LANES_MM(mask_blend_epi32)(m, a, b); }
LANES_FN inline M Pick(M m, M a, M b) { return Or(And(m, b), AndNot(m, a)); }

}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra

#endif  // DITHRA_MASK_REGISTERS_BUILT
#undef DITHRA_LANES_MM
