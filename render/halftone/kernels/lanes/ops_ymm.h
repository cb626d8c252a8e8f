// The lane operations that the AVX2 and AVX-512 forms of the two-bit lanes
// kernels share: eight 32-bit lanes a register, so the eight planes of a
// band go in one walk. Included by ops_avx2.h and
// ops_avx512.h once they have named the namespace and the
// target; each adds its own compares and masks.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

constexpr int32_t kLanes = 8;
using V = __m256i;

LANES_FN inline V Zero() { return _mm256_setzero_si256(); }
LANES_FN inline V Set(int32_t v) { return _mm256_set1_epi32(v); }
LANES_FN inline V Add(V a, V b) { return _mm256_add_epi32(a, b); }
LANES_FN inline V Sub(V a, V b) { return _mm256_sub_epi32(a, b); }
LANES_FN inline V MulLo(V a, V b) { return _mm256_mullo_epi32(a, b); }
LANES_FN inline V And(V a, V b) { return _mm256_and_si256(a, b); }
// As plain vector operations, so that the compiler folds the complements
// of masks (Not, masks_as_values.h) into one and-not.
LANES_FN inline V AndNot(V notA, V b) { return ~notA & b; }
// b outside the lanes of a (whose lanes are all ones or all zeros): an
// and-not the compiler keeps whole.
LANES_FN inline V Clear(V a, V b) { return _mm256_andnot_si256(a, b); }
LANES_FN inline V Or(V a, V b) { return _mm256_or_si256(a, b); }
LANES_FN inline V MinU(V a, V b) { return _mm256_min_epu32(a, b); }
// Each lane: the products of a's and b's signed 16-bit halves, low by
// low plus high by high.
LANES_FN inline V MulAddHalves(V a, V b) { return _mm256_madd_epi16(a, b); }
template <int N>
LANES_FN inline V Sra(V a) {
  return _mm256_srai_epi32(a, N);
}
LANES_FN inline V Srl(V a, int n) { return _mm256_srli_epi32(a, n); }
LANES_FN inline V Sll(V a, int n) { return _mm256_slli_epi32(a, n); }
// Each lane by its own count.
LANES_FN inline V SrlBy(V a, V n) { return _mm256_srlv_epi32(a, n); }
LANES_FN inline V SllBy(V a, V n) { return _mm256_sllv_epi32(a, n); }
LANES_FN inline V Load(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
LANES_FN inline void Store(int32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
// The 32 bits at base + index x kScale bytes, lane by lane.
template <int kScale>
LANES_FN inline V Gather(const void* base, V index) {
  return _mm256_i32gather_epi32(static_cast<const int*>(base), index, kScale);
}

// Eight rows of eight values become eight columns (and back).
LANES_FN inline void Transpose(V r[kLanes]) {
  V t[8], u[8];
#pragma GCC unroll 4
  for (int32_t k = 0; k < 4; ++k) {
    t[2 * k] = _mm256_unpacklo_epi32(r[2 * k], r[2 * k + 1]);
    t[2 * k + 1] = _mm256_unpackhi_epi32(r[2 * k], r[2 * k + 1]);
  }
#pragma GCC unroll 2
  for (int32_t k = 0; k < 2; ++k) {
    u[4 * k + 0] = _mm256_unpacklo_epi64(t[4 * k + 0], t[4 * k + 2]);
    u[4 * k + 1] = _mm256_unpackhi_epi64(t[4 * k + 0], t[4 * k + 2]);
    u[4 * k + 2] = _mm256_unpacklo_epi64(t[4 * k + 1], t[4 * k + 3]);
    u[4 * k + 3] = _mm256_unpackhi_epi64(t[4 * k + 1], t[4 * k + 3]);
  }
#pragma GCC unroll 4
  for (int32_t k = 0; k < 4; ++k) {
    r[k] = _mm256_permute2x128_si256(u[k], u[k + 4], 0x20);
    r[k + 4] = _mm256_permute2x128_si256(u[k], u[k + 4], 0x31);
  }
}

}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra
