#include "render/halftone/engine2/kernels/ht2_grey_pairs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/halftone/engine2/kernels/ht2_frame.h"

namespace dithra {
namespace {

#if defined(__SSE2__)
// The greys of eight 4-byte pixels as 16-bit values. Each pixel's weighted
// sum comes in two 32-bit halves (30 r + 59 g, and 11 b + 0 x the fourth
// byte), which the even and odd halves' sum joins; sums reach 25500 and
// fit 16 bits. The division by 100 is a multiply: floor(s * 5243 / 2^19)
// equals floor(s / 100) for every s up to 25500 (the test checks them all).
inline __m128i GreysOfEight(const uint8_t* in) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights = _mm_setr_epi16(30, 59, 11, 0, 30, 59, 11, 0);
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
  const __m128 p01 = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(a, zero), weights));
  const __m128 p23 = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(a, zero), weights));
  const __m128 p45 = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(b, zero), weights));
  const __m128 p67 = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(b, zero), weights));
  const __m128i s0123 = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0))),
                                      _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1))));
  const __m128i s4567 = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(p45, p67, _MM_SHUFFLE(2, 0, 2, 0))),
                                      _mm_castps_si128(_mm_shuffle_ps(p45, p67, _MM_SHUFFLE(3, 1, 3, 1))));
  const __m128i sums = _mm_packs_epi32(s0123, s4567);
  return _mm_srli_epi16(_mm_mulhi_epu16(sums, _mm_set1_epi16(5243)), 3);
}

// Four entries from eight greys of each line: 32-bit lane p of g holds
// g[2p] | g[2p + 1] << 16, and the entry is g[2p] << 24 | g[2p + 1] << 16
// | h[2p] << 8 | h[2p + 1].
inline __m128i PackFourPairs(__m128i g, __m128i h) {
  const __m128i upper = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
  const __m128i high = _mm_or_si128(_mm_slli_epi32(g, 24), _mm_and_si128(g, upper));
  const __m128i low = _mm_or_si128(_mm_and_si128(_mm_slli_epi32(h, 8), _mm_set1_epi32(0xFF00)), _mm_srli_epi32(h, 16));
  return _mm_or_si128(high, low);
}
#endif

}  // namespace

void GreyPairsPortable(const uint8_t* line0, const uint8_t* line1, int32_t pairs, uint32_t* out) {
  for (int32_t p = 0; p < pairs; ++p, line0 += 8, line1 += 8) {
    out[p] = PackGreys(GreyOf(line0), GreyOf(line0 + 4), GreyOf(line1), GreyOf(line1 + 4));
  }
}

void GreyPairs(const uint8_t* line0, const uint8_t* line1, int32_t pairs, uint32_t* out) {
#if defined(__SSE2__)
  for (; pairs >= 4; pairs -= 4, line0 += 32, line1 += 32, out += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), PackFourPairs(GreysOfEight(line0), GreysOfEight(line1)));
  }
#endif
  GreyPairsPortable(line0, line1, pairs, out);
}

}  // namespace dithra
