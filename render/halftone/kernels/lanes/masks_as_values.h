// What the lane operations headers whose instruction sets have no mask
// registers share (ops_sse41.h, ops_avx2.h, ops_avx2_four.h): lane
// masks as values whose lanes are all ones or all zeros, and the two
// values of a gather pair as two gathers. Included by them once they have
// named the namespace and defined the value operations.
#ifndef DITHRA_MASKS_AS_VALUES_BUILT
#define DITHRA_MASKS_AS_VALUES_BUILT

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

using M = V;
// Masks as values: a compare covers every lane (a mask is applied after).
constexpr bool kMaskRegisters = false;

LANES_FN inline M Not(M m) { return ~m; }
// The lanes set in one of a and b, not both.
LANES_FN inline M Differ(M a, M b) { return a ^ b; }
// The lanes of a value whose lanes are all ones or all zeros.
LANES_FN inline M MaskOf(V m) { return m; }
// Lanes where (a & bits) == 0.
LANES_FN inline M NoneOf(V a, V bits) { return Eq(And(a, bits), Zero()); }
// Lanes where (a & bits) != 0.
LANES_FN inline M AnyOf(V a, V bits) { return Not(Eq(And(a, bits), Zero())); }
// The lanes of m where a > b, where a == b, where (a & bits) != 0.
LANES_FN inline M GtIn(M m, V a, V b) { return And(m, Gt(a, b)); }
LANES_FN inline M EqIn(M m, V a, V b) { return And(m, Eq(a, b)); }
LANES_FN inline M AnyOfIn(M m, V a, V bits) { return And(m, AnyOf(a, bits)); }
// a + b, a - b, a | b in the lanes of m, else a.
LANES_FN inline V AddIf(V a, M m, V b) { return Add(a, And(m, b)); }
LANES_FN inline V SubIf(V a, M m, V b) { return Sub(a, And(m, b)); }
LANES_FN inline V OrIf(V a, M m, V b) { return Or(a, And(m, b)); }

// The two 32-bit values at base + index x kScale bytes and 4 bytes on,
// lane by lane.
template <int kScale>
LANES_FN inline void GatherTwo(const void* base, V index, V* first, V* second) {
  *first = Gather<kScale>(base, index);
  *second = Gather<kScale>(static_cast<const char*>(base) + 4, index);
}

}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra

#endif  // DITHRA_MASKS_AS_VALUES_BUILT
