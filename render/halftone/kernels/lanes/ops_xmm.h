// The lane operations that the 128-bit forms of both engines' lanes
// kernels share (ops_sse41.h, ops_avx2_four.h, ops_avx512_four.h): four
// 32-bit lanes a register. Included by them once they have named the
// namespace and the target; each adds its compares, masks, gathers and
// shifts by lane.
// Where the including header defines DITHRA_LANES_XMM_AVX2 first, AVX2's
// gathers and shifts by lane come from here too; where it defines
// DITHRA_LANES_XMM_VALUE_MASKS, the compares and picks of masks that are
// values (masks_as_values.h).
#pragma once

#include <immintrin.h>

#include <cstdint>

// What the second engine's walk calls: inlined wherever it is called, as the
// walk's own functions are (GCC would otherwise keep a transpose's four values
// in memory to pass them).
#define DITHRA_LANES_VEC_INLINE __attribute__((always_inline)) inline

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

constexpr int32_t kLanes = 4;
// A 128-bit constant is read from the program's data as an operand already.
constexpr bool kConstantsFromMemory = false;
using V = __m128i;

LANES_FN inline V Zero() { return _mm_setzero_si128(); }
LANES_FN inline V Set(int32_t v) { return _mm_set1_epi32(v); }
// v in every lane of one of the compiler's vector types (below).
template <typename T>
LANES_FN __attribute__((always_inline)) inline T Set(int32_t v) {
  return T{v, v, v, v};
}
LANES_FN inline V Add(V a, V b) { return _mm_add_epi32(a, b); }
LANES_FN inline V Sub(V a, V b) { return _mm_sub_epi32(a, b); }
LANES_FN inline V MulLo(V a, V b) { return _mm_mullo_epi32(a, b); }
LANES_FN inline V And(V a, V b) { return _mm_and_si128(a, b); }
LANES_FN inline V AndNot(V notA, V b) { return _mm_andnot_si128(notA, b); }
// b outside the lanes of a (as AndNot).
LANES_FN inline V Clear(V a, V b) { return _mm_andnot_si128(a, b); }
LANES_FN inline V Or(V a, V b) { return _mm_or_si128(a, b); }
LANES_FN inline V MinU(V a, V b) { return _mm_min_epu32(a, b); }
// Each lane: the products of a's and b's signed 16-bit halves, low by
// low plus high by high.
LANES_FN inline V MulAddHalves(V a, V b) { return _mm_madd_epi16(a, b); }
template <int N>
LANES_FN inline V Sra(V a) {
  return _mm_srai_epi32(a, N);
}
LANES_FN inline V Srl(V a, int n) { return _mm_srli_epi32(a, n); }
LANES_FN inline V Sll(V a, int n) { return _mm_slli_epi32(a, n); }
LANES_FN inline V Load(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
LANES_FN inline void Store(int32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }

// Four rows of four values become four columns (and back).
LANES_FN inline void Transpose(V r[kLanes]) {
  const V t0 = _mm_unpacklo_epi32(r[0], r[1]), t1 = _mm_unpackhi_epi32(r[0], r[1]);
  const V t2 = _mm_unpacklo_epi32(r[2], r[3]), t3 = _mm_unpackhi_epi32(r[2], r[3]);
  r[0] = _mm_unpacklo_epi64(t0, t2);
  r[1] = _mm_unpackhi_epi64(t0, t2);
  r[2] = _mm_unpacklo_epi64(t1, t3);
  r[3] = _mm_unpackhi_epi64(t1, t3);
}

// The same four lanes as the compiler's vector types, whose operators (+,
// >>, <=, &, [] a lane) the second engine's walk is written with
// (engine2/kernels/lanes); the operations it takes for them follow.
typedef int32_t VecI __attribute__((vector_size(16)));
typedef uint32_t VecU __attribute__((vector_size(16)));

// b outside the lanes of a.
LANES_FN DITHRA_LANES_VEC_INLINE VecI Clear(VecI a, VecI b) { return (VecI)_mm_andnot_si128((__m128i)a, (__m128i)b); }
LANES_FN DITHRA_LANES_VEC_INLINE VecU Clear(VecI a, VecU b) { return (VecU)_mm_andnot_si128((__m128i)a, (__m128i)b); }
// No lane of m set.
LANES_FN DITHRA_LANES_VEC_INLINE bool None(VecI m) { return _mm_testz_si128((__m128i)m, (__m128i)m) != 0; }
// Four values as four columns: lane i of value j to lane j of value i
// (Transpose above, on four values of their own: on an array GCC keeps
// them in memory).
LANES_FN DITHRA_LANES_VEC_INLINE void Transpose(VecI& a, VecI& b, VecI& c, VecI& d) {
  const V ab0 = _mm_unpacklo_epi32((V)a, (V)b), cd0 = _mm_unpacklo_epi32((V)c, (V)d);
  const V ab2 = _mm_unpackhi_epi32((V)a, (V)b), cd2 = _mm_unpackhi_epi32((V)c, (V)d);
  a = (VecI)_mm_unpacklo_epi64(ab0, cd0);
  b = (VecI)_mm_unpackhi_epi64(ab0, cd0);
  c = (VecI)_mm_unpacklo_epi64(ab2, cd2);
  d = (VecI)_mm_unpackhi_epi64(ab2, cd2);
}
#ifdef DITHRA_LANES_XMM_VALUE_MASKS
// b where m is set, else a: one blend.
LANES_FN DITHRA_LANES_VEC_INLINE VecI Pick(VecI m, VecI a, VecI b) {
  return (VecI)_mm_blendv_epi8((__m128i)a, (__m128i)b, (__m128i)m);
}
LANES_FN DITHRA_LANES_VEC_INLINE VecU Pick(VecI m, VecU a, VecU b) {
  return (VecU)_mm_blendv_epi8((__m128i)a, (__m128i)b, (__m128i)m);
}
#else
// b where m is set, else a: with mask registers the compiler makes one
// instruction of the plain form.
LANES_FN DITHRA_LANES_VEC_INLINE VecI Pick(VecI m, VecI a, VecI b) { return (b & m) | (a & ~m); }
LANES_FN DITHRA_LANES_VEC_INLINE VecU Pick(VecI m, VecU a, VecU b) { return (b & (VecU)m) | (a & ~(VecU)m); }
#endif

#ifdef DITHRA_LANES_XMM_AVX2
// Gathers are instructions here, so a walk may read its cells with them.
constexpr bool kGatherInstruction = true;
// Each lane by its own count.
LANES_FN inline V SrlBy(V a, V n) { return _mm_srlv_epi32(a, n); }
LANES_FN inline V SllBy(V a, V n) { return _mm_sllv_epi32(a, n); }
// The 32 bits at base + index x kScale bytes, lane by lane.
template <int kScale>
LANES_FN inline V Gather(const void* base, V index) {
  return _mm_i32gather_epi32(static_cast<const int*>(base), index, kScale);
}
template <int kScale>
LANES_FN DITHRA_LANES_VEC_INLINE VecI Gather(const void* base, VecI index) {
  return (VecI)_mm_i32gather_epi32(static_cast<const int*>(base), (V)index, kScale);
}
#endif
#undef DITHRA_LANES_XMM_AVX2

#ifdef DITHRA_LANES_XMM_VALUE_MASKS
LANES_FN inline V Gt(V a, V b) { return _mm_cmpgt_epi32(a, b); }
LANES_FN inline V Eq(V a, V b) { return _mm_cmpeq_epi32(a, b); }
// b where m is set, else a.
LANES_FN inline V Pick(V m, V a, V b) { return _mm_blendv_epi8(a, b, m); }
// No lane of m set.
LANES_FN inline bool None(V m) { return _mm_testz_si128(m, m) != 0; }
#endif
#undef DITHRA_LANES_XMM_VALUE_MASKS

}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra
