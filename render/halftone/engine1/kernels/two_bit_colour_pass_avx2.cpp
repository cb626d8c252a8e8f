// The eight-ink colour pass on AVX2 (two_bit_colour_pass_vector.h): the
// nodes of a detail pair's four pixels, and of a group's four flat pairs,
// found by gathers (the three channels' axis positions, then the four
// 64-bit nodes by their addresses, each from the table its tag names).
// Only where the processor offers AVX2 (LanesAvx2Supported); elsewhere the
// pair-by-pair form stands in.
#include "render/halftone/engine1/kernels/two_bit_colour_pass.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#define COLOUR_FN __attribute__((target("avx2")))
#define DITHRA_COLOUR_ISA avx2
#include "render/halftone/engine1/kernels/two_bit_colour_pass_vector.h"

namespace dithra {
namespace colour {
namespace avx2 {
namespace {

class GatheredNodes : public NodeByNode {
 public:
  static constexpr bool kFourAtOnce = true;
  COLOUR_FN explicit GatheredNodes(const HtEngine1Work& w)
      : NodeByNode(w),
        scale_(w.levelScale),
        tableA_(reinterpret_cast<intptr_t>(w.inkTables[0])),
        tableB_(reinterpret_cast<intptr_t>(w.inkTables[1])) {}

  COLOUR_FN void Pixels(__m128i px, uint32_t noise, uint64_t out[4]) const {
    Four(px, px, _mm_set1_epi32(static_cast<int32_t>(noise)), out);
  }
  COLOUR_FN void Averages(__m128i averages, __m128i firsts, __m128i noises, uint64_t out[4]) const {
    Four(averages, firsts, noises, out);
  }
  // The grid noise of the generator word r and of the three words after it
  // (StepNoise: r, 17 r - 1, 289 r - 18, 4913 r - 307).
  COLOUR_FN __m128i FourNoises(uint32_t r) const {
    const __m128i words = _mm_add_epi32(_mm_mullo_epi32(_mm_set1_epi32(static_cast<int32_t>(r)),
                                                        _mm_setr_epi32(1, 17, 289, 4913)),
                                        _mm_setr_epi32(0, -1, -18, -307));
    return _mm_and_si128(_mm_srli_epi32(words, 24), _mm_set1_epi32(0xFE));
  }

 private:
  // Lane k: the node of pixel k's channels with noise k, from the table
  // tagged k's tag names (InkGridNode's steps lane by lane).
  COLOUR_FN void Four(__m128i pixels, __m128i tagged, __m128i noise, uint64_t out[4]) const {
    const __m128i node = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(Axis(pixels, 0, noise), 12), _mm_slli_epi32(Axis(pixels, 8, noise), 6)),
                                     Axis(pixels, 16, noise));
    const __m128i isA = _mm_cmpeq_epi32(_mm_srli_epi32(tagged, 24), _mm_set1_epi32(static_cast<int32_t>(kTagInkTableA)));
    const __m256i table = _mm256_blendv_epi8(_mm256_set1_epi64x(tableB_), _mm256_set1_epi64x(tableA_),
                                             _mm256_cvtepi32_epi64(isA));
    const __m256i address = _mm256_add_epi64(table, _mm256_slli_epi64(_mm256_cvtepu32_epi64(node), 3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_i64gather_epi64(static_cast<const long long*>(nullptr), address, 1));
  }

  // The grid step of the channel at bit `shift` of each pixel.
  COLOUR_FN __m128i Axis(__m128i pixels, int32_t shift, __m128i noise) const {
    const __m128i c = _mm_and_si128(_mm_srl_epi32(pixels, _mm_cvtsi32_si128(shift)), _mm_set1_epi32(255));
    const __m128i position = _mm_add_epi32(_mm_i32gather_epi32(scale_, c, 4), noise);
    return _mm_and_si128(_mm_srli_epi32(position, 8), _mm_set1_epi32(63));
  }

  const int32_t* const scale_;
  const intptr_t tableA_;
  const intptr_t tableB_;
};

}  // namespace
}  // namespace avx2
}  // namespace colour

uint32_t ConvertBandLevels8Avx2(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                                const uint32_t* bitTable) {
  return colour::avx2::ConvertBandLevels8In<colour::avx2::GatheredNodes>(w, patternIndex, x, lines, bitTable);
}

}  // namespace dithra

#else

namespace dithra {

uint32_t ConvertBandLevels8Avx2(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                                const uint32_t* bitTable) {
  return ConvertBandLevels8(w, patternIndex, x, lines, bitTable);
}

}  // namespace dithra

#endif
