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
#include "render/halftone/kernels/lanes/lane_builds.h"
#define DITHRA_LANES_XMM_VALUE_MASKS
#include "render/halftone/kernels/lanes/ops_xmm.h"

namespace dithra {
namespace lanes {
namespace sse41 {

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
// No gather instruction: a walk that can read its cells otherwise does.
constexpr bool kGatherInstruction = false;
// The 32 bits at base + index x kScale bytes, lane by lane.
template <int kScale>
LANES_FN inline V Gather(const void* base, V index) {
  const char* const b = static_cast<const char*>(base);
  alignas(16) int32_t at[kLanes], v[kLanes];
  _mm_store_si128(reinterpret_cast<V*>(at), index);
  for (int32_t l = 0; l < kLanes; ++l) std::memcpy(&v[l], b + static_cast<int64_t>(at[l]) * kScale, sizeof(int32_t));
  return _mm_load_si128(reinterpret_cast<const V*>(v));
}
template <int kScale>
LANES_FN inline VecI Gather(const void* base, VecI index) {
  return (VecI)Gather<kScale>(base, (V)index);
}

}  // namespace sse41
}  // namespace lanes
}  // namespace dithra

#include "render/halftone/kernels/lanes/masks_as_values.h"
