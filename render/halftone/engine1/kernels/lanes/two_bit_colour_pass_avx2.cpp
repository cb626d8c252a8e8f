// The eight-ink colour pass on AVX2 (two_bit_colour_pass_lanes.h): the
// nodes of a detail pair's four pixels, and of a group's four flat pairs,
// found by gathers (the three channels' axis positions, then the four
// 64-bit nodes by their addresses, each from the table its tag names).
// The avx2 and avx512 lane forms' colour pass (two_bit_lane_forms.cpp):
// run only where the table of forms finds AVX2.
#include "render/halftone/engine1/kernels/colour_pass/two_bit_colour_pass.h"

#include <immintrin.h>

#define COLOUR_FN __attribute__((target("avx2")))
#define DITHRA_COLOUR_ISA avx2
#include "render/halftone/engine1/kernels/lanes/two_bit_colour_pass_lanes.h"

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

  // A detail pair's levels (DetailLevels of its four nodes): byte r of
  // node 1 then node 0 side by side in the low half, of node 3 then node 2
  // in the high half, the halves then interleaved a pair of bytes at a time.
  COLOUR_FN PairLevels Detail(__m128i px, uint32_t noise) const {
    const __m256i nodes = Gather(px, px, _mm_set1_epi32(static_cast<int32_t>(noise)));
    const __m256i paired = _mm256_shuffle_epi8(
        nodes, _mm256_setr_epi8(8, 0, 9, 1, 10, 2, 11, 3, 12, 4, 13, 5, 14, 6, 15, 7, 8, 0, 9, 1, 10, 2, 11, 3, 12, 4,
                                13, 5, 14, 6, 15, 7));
    const __m128i n10 = _mm256_castsi256_si128(paired);
    const __m128i n32 = _mm256_extracti128_si256(paired, 1);
    return {_mm_unpacklo_epi16(n32, n10), _mm_unpackhi_epi16(n32, n10)};
  }
  COLOUR_FN void Averages(__m128i averages, __m128i firsts, __m128i noises, uint64_t out[4]) const {
    Four(averages, firsts, noises, out);
  }
  COLOUR_FN __m128i FourNoises(uint32_t r) const { return NoisesOf(FourWords(r)); }

  // Four flat pairs whole, from the generator word r of the first: their
  // nodes (of the channel averages, by the first pixels' tags), each pair in
  // `smooth` (bit k for pair k) averaged with the one before it (`previous`
  // before pair 0) in turn, and their levels stored at pair `at` of the
  // level arrays `byNodeByte`. The last pair's node.
  COLOUR_FN uint64_t FlatGroup(__m128i averages, __m128i firsts, uint32_t smooth, uint32_t r, uint64_t previous,
                               uint32_t* const* byNodeByte, uint32_t at) const {
    const __m128i words = FourWords(r);
    __m256i nodes = Gather(averages, firsts, NoisesOf(words));
    if (smooth != 0) {
      const __m256i bit = _mm256_setr_epi64x(1, 2, 4, 8);  // pair k's in lane k
      const __m256i smoothed = _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(smooth), bit), bit);
      // The bytes' lost halves are dropped where the rounding bit is 0.
      const __m256i floor = _mm256_and_si256(
          _mm256_cvtepi32_epi64(_mm_cmpeq_epi32(_mm_and_si128(words, _mm_set1_epi32(2)), _mm_setzero_si128())),
          _mm256_set1_epi8(1));
      // Lane by lane, each against the lane before it (already final) or
      // `previous`; the byte kept unsmoothed is put back at the end (no
      // other byte depends on it).
      const __m256i own = nodes;
      __m256i before = _mm256_set1_epi64x(static_cast<long long>(previous));
      nodes = SmoothLane(nodes, before, floor, _mm256_and_si256(smoothed, _mm256_setr_epi64x(-1, 0, 0, 0)));
      nodes = SmoothLane(nodes, before, floor, _mm256_and_si256(smoothed, _mm256_setr_epi64x(0, -1, 0, 0)));
      nodes = SmoothLane(nodes, before, floor, _mm256_and_si256(smoothed, _mm256_setr_epi64x(0, 0, -1, 0)));
      nodes = SmoothLane(nodes, before, floor, _mm256_and_si256(smoothed, _mm256_setr_epi64x(0, 0, 0, -1)));
      nodes = _mm256_blendv_epi8(nodes, own, _mm256_set1_epi64x(static_cast<long long>(kKeep)));
    }
    // Byte r of the four nodes side by side (node k in byte k), then each
    // byte widened to its pair's 32-bit level.
    const __m256i paired = _mm256_shuffle_epi8(
        nodes, _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12,
                                5, 13, 6, 14, 7, 15));
    const __m128i low = _mm256_castsi256_si128(paired);
    const __m128i high = _mm256_extracti128_si256(paired, 1);
    const __m128i bytes03 = _mm_unpacklo_epi16(low, high);
    const __m128i bytes47 = _mm_unpackhi_epi16(low, high);
    StoreLevels(byNodeByte[0] + at, bytes03);
    StoreLevels(byNodeByte[1] + at, _mm_srli_si128(bytes03, 4));
    StoreLevels(byNodeByte[2] + at, _mm_srli_si128(bytes03, 8));
    StoreLevels(byNodeByte[3] + at, _mm_srli_si128(bytes03, 12));
    StoreLevels(byNodeByte[4] + at, bytes47);
    StoreLevels(byNodeByte[5] + at, _mm_srli_si128(bytes47, 4));
    StoreLevels(byNodeByte[6] + at, _mm_srli_si128(bytes47, 8));
    StoreLevels(byNodeByte[7] + at, _mm_srli_si128(bytes47, 12));
    return static_cast<uint64_t>(_mm_extract_epi64(_mm256_extracti128_si256(nodes, 1), 1));
  }

 private:
  // The lanes of `only` averaged (AverageBytes, keep aside) with the lane
  // before each; `before` keeps lane 0's predecessor in its lane 0.
  COLOUR_FN static __m256i SmoothLane(__m256i nodes, __m256i& before, __m256i floor, __m256i only) {
    before = _mm256_blend_epi32(_mm256_permute4x64_epi64(nodes, _MM_SHUFFLE(2, 1, 0, 3)), before, 0x03);
    const __m256i average = _mm256_sub_epi8(_mm256_avg_epu8(nodes, before),
                                            _mm256_and_si256(_mm256_xor_si256(nodes, before), floor));
    return _mm256_blendv_epi8(nodes, average, only);
  }
  // Four bytes, widened: four pairs' levels of one plane.
  COLOUR_FN static void StoreLevels(uint32_t* to, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_cvtepu8_epi32(bytes));
  }
  // The generator word r and the three words after it (StepNoise: r,
  // 17 r - 1, 289 r - 18, 4913 r - 307).
  COLOUR_FN static __m128i FourWords(uint32_t r) {
    return _mm_add_epi32(_mm_mullo_epi32(_mm_set1_epi32(static_cast<int32_t>(r)), _mm_setr_epi32(1, 17, 289, 4913)),
                         _mm_setr_epi32(0, -1, -18, -307));
  }
  COLOUR_FN static __m128i NoisesOf(__m128i words) {
    return _mm_and_si128(_mm_srli_epi32(words, 24), _mm_set1_epi32(0xFE));
  }

  COLOUR_FN void Four(__m128i pixels, __m128i tagged, __m128i noise, uint64_t out[4]) const {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Gather(pixels, tagged, noise));
  }
  // Lane k: the node of pixel k's channels with noise k, from the table
  // tagged k's tag names (InkGridNode's steps lane by lane).
  COLOUR_FN __m256i Gather(__m128i pixels, __m128i tagged, __m128i noise) const {
    const __m128i node = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi32(Axis(pixels, 0, noise), 12), _mm_slli_epi32(Axis(pixels, 8, noise), 6)),
        Axis(pixels, 16, noise));
    const __m128i isA =
        _mm_cmpeq_epi32(_mm_srli_epi32(tagged, 24), _mm_set1_epi32(static_cast<int32_t>(kTagInkTableA)));
    const __m256i table = _mm256_blendv_epi8(_mm256_set1_epi64x(tableB_), _mm256_set1_epi64x(tableA_),
                                             _mm256_cvtepi32_epi64(isA));
    const __m256i address = _mm256_add_epi64(table, _mm256_slli_epi64(_mm256_cvtepu32_epi64(node), 3));
    return _mm256_i64gather_epi64(static_cast<const long long*>(nullptr), address, 1);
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

