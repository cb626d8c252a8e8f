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
#include "render/halftone/kernels/lanes/lane_builds.h"

#include "render/halftone/kernels/lanes/ops_ymm.h"
// The compares and masks at 256 bits.
#define DITHRA_LANES_MM(name) _mm256_##name
#include "render/halftone/kernels/lanes/ops_mask_registers.h"

namespace dithra {
namespace lanes {
namespace avx512 {

// The compiler builds a constant from a general register (two
// instructions at every use): the stages read theirs from memory.
constexpr bool kConstantsFromMemory = true;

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
