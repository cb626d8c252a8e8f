// The lane operations of the two-bit lanes kernels on SSE4.1: four 32-bit
// lanes a register, so the eight planes of a band go in two walks of four.
// SSE4.1 has no gather and no shift by lane, so those read and shift lane
// by lane. Include it (instead of another lane operations header) before
// two_bit_lanes.h: it names the namespace the walk and its stages are built
// in and the target their functions are built for.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#undef DITHRA_LANES_ISA
#undef LANES_FN
#define DITHRA_LANES_ISA sse41
#define LANES_FN __attribute__((target("sse4.1")))
#include "render/halftone/engine1/kernels/two_bit_lane_builds.h"

namespace dithra {
namespace lanes {
namespace sse41 {

constexpr int32_t kLanes = 4;
// A 128-bit constant is read from the program's data as an operand already.
constexpr bool kConstantsFromMemory = false;
using V = __m128i;

LANES_FN inline V Zero() { return _mm_setzero_si128(); }
LANES_FN inline V Set(int32_t v) { return _mm_set1_epi32(v); }
LANES_FN inline V Add(V a, V b) { return _mm_add_epi32(a, b); }
LANES_FN inline V Sub(V a, V b) { return _mm_sub_epi32(a, b); }
LANES_FN inline V MulLo(V a, V b) { return _mm_mullo_epi32(a, b); }
LANES_FN inline V And(V a, V b) { return _mm_and_si128(a, b); }
LANES_FN inline V AndNot(V notA, V b) { return _mm_andnot_si128(notA, b); }
LANES_FN inline V Or(V a, V b) { return _mm_or_si128(a, b); }
LANES_FN inline V MinU(V a, V b) { return _mm_min_epu32(a, b); }
// Each lane: the products of a's and b's signed 16-bit halves, low by
// low plus high by high.
LANES_FN inline V MulAddHalves(V a, V b) { return _mm_madd_epi16(a, b); }
LANES_FN inline V Gt(V a, V b) { return _mm_cmpgt_epi32(a, b); }
LANES_FN inline V Eq(V a, V b) { return _mm_cmpeq_epi32(a, b); }
// b where m is set, else a.
LANES_FN inline V Pick(V m, V a, V b) { return _mm_blendv_epi8(a, b, m); }
// No lane of m set.
LANES_FN inline bool None(V m) { return _mm_testz_si128(m, m) != 0; }
template <int N>
LANES_FN inline V Sra(V a) {
  return _mm_srai_epi32(a, N);
}
LANES_FN inline V Srl(V a, int n) { return _mm_srli_epi32(a, n); }
LANES_FN inline V Sll(V a, int n) { return _mm_slli_epi32(a, n); }
// Each lane by its own count (0 to 31).
LANES_FN inline V SrlBy(V a, V n) {
  alignas(16) int32_t v[kLanes], c[kLanes];
  _mm_store_si128(reinterpret_cast<V*>(v), a);
  _mm_store_si128(reinterpret_cast<V*>(c), n);
  for (int32_t l = 0; l < kLanes; ++l) v[l] = static_cast<int32_t>(static_cast<uint32_t>(v[l]) >> c[l]);
  return _mm_load_si128(reinterpret_cast<const V*>(v));
}
LANES_FN inline V SllBy(V a, V n) {
  // 2^n built as a float's exponent.
  const V power = _mm_cvttps_epi32(_mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(127)), 23)));
  return _mm_mullo_epi32(a, power);
}
LANES_FN inline V Load(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
LANES_FN inline void Store(int32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
// The 32 bits at base + index x kScale bytes, lane by lane.
template <int kScale>
LANES_FN inline V Gather(const void* base, V index) {
  const char* const b = static_cast<const char*>(base);
  alignas(16) int32_t at[kLanes], v[kLanes];
  _mm_store_si128(reinterpret_cast<V*>(at), index);
  for (int32_t l = 0; l < kLanes; ++l) std::memcpy(&v[l], b + static_cast<int64_t>(at[l]) * kScale, sizeof(int32_t));
  return _mm_load_si128(reinterpret_cast<const V*>(v));
}

// The two 32-bit values at base + index x kScale bytes and 4 bytes on,
// lane by lane.
template <int kScale>
LANES_FN inline void GatherTwo(const void* base, V index, V* first, V* second) {
  *first = Gather<kScale>(base, index);
  *second = Gather<kScale>(static_cast<const char*>(base) + 4, index);
}

// Four rows of four values become four columns (and back).
LANES_FN inline void Transpose(V r[kLanes]) {
  const V t0 = _mm_unpacklo_epi32(r[0], r[1]), t1 = _mm_unpackhi_epi32(r[0], r[1]);
  const V t2 = _mm_unpacklo_epi32(r[2], r[3]), t3 = _mm_unpackhi_epi32(r[2], r[3]);
  r[0] = _mm_unpacklo_epi64(t0, t2);
  r[1] = _mm_unpackhi_epi64(t0, t2);
  r[2] = _mm_unpacklo_epi64(t1, t3);
  r[3] = _mm_unpackhi_epi64(t1, t3);
}

}  // namespace sse41
}  // namespace lanes
}  // namespace dithra

#include "render/halftone/engine1/kernels/two_bit_lane_masks_as_values.h"
