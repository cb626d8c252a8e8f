// Which AC coefficients of a quantised block in zig-zag order are not zero:
// one bit per position (bit k for position k; bit 0, the DC, is clear). The
// zero runs the entropy coder walks are the gaps between the bits.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chromel {

#if defined(__SSE2__)
// One bit per zero among the 16 values of four vectors, in their order.
// Packing with saturation keeps every non-zero value non-zero.
inline uint32_t ZeroBitsOf16(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_packs_epi32(a, b);
  const __m128i high = _mm_packs_epi32(c, d);
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero))));
}
#endif

inline uint64_t NonZeroAcMap(const int32_t (&zigzag)[64]) {
#if defined(__SSE2__)
  uint64_t zeros = 0;
  for (int k = 0; k < 64; k += 16) {
    const __m128i* p = reinterpret_cast<const __m128i*>(zigzag + k);
    const uint32_t zeros16 =
        ZeroBitsOf16(_mm_loadu_si128(p), _mm_loadu_si128(p + 1), _mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3));
    zeros |= static_cast<uint64_t>(zeros16) << k;
  }
  return ~zeros & ~uint64_t{1};
#else
  uint64_t nonZero = 0;
  for (int k = 1; k < 64; ++k) nonZero |= static_cast<uint64_t>(zigzag[k] != 0) << k;
  return nonZero;
#endif
}

}  // namespace chromel
