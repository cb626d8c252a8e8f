// The lane operations of the two-bit lanes kernels on AVX2: eight 32-bit
// lanes a register, so the eight planes of a band go in one walk. Include it
// (instead of another lane operations header) before two_bit_lanes.h: it
// names the namespace the walk and its stages are built in and the target
// their functions are built for.
#pragma once

#undef DITHRA_LANES_ISA
#undef LANES_FN
#define DITHRA_LANES_ISA avx2
#define LANES_FN __attribute__((target("avx2")))
#include "render/halftone/kernels/lanes/lane_builds.h"

#include "render/halftone/kernels/lanes/ops_ymm.h"

namespace dithra {
namespace lanes {
namespace avx2 {

// The compiler builds a 256-bit constant from a general register (two or
// three instructions at every use): the stages read theirs from memory.
constexpr bool kConstantsFromMemory = true;

LANES_FN inline V Gt(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
LANES_FN inline V Eq(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
// b where m is set, else a.
LANES_FN inline V Pick(V m, V a, V b) {
  // By 32-bit lane (every mask here is whole lanes): with the byte form
  // the compiler adds, in places, a compare to rebuild the mask bytes' signs.
  return _mm256_castps_si256(
      _mm256_blendv_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _mm256_castsi256_ps(m)));
}
// No lane of m set.
LANES_FN inline bool None(V m) { return _mm256_testz_si256(m, m) != 0; }

// As the stage of a paired walk of four planes (paired_walk.h):
// two values of four lanes as one of eight and back (a mask is a value
// here), and each pass's value in its half (the small pass in lanes 0 to
// 3, the medium pass in 4 to 7).
LANES_FN inline V Join(__m128i low, __m128i high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}
LANES_FN inline __m128i LowHalf(V v) { return _mm256_castsi256_si128(v); }
LANES_FN inline __m128i HighHalf(V v) { return _mm256_extracti128_si256(v, 1); }
LANES_FN inline V ByHalf(V small, V medium) { return _mm256_blend_epi32(small, medium, 0xF0); }

}  // namespace avx2
}  // namespace lanes
}  // namespace dithra

#include "render/halftone/kernels/lanes/masks_as_values.h"
