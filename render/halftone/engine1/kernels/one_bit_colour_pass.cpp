#include "render/halftone/engine1/kernels/one_bit_colour_pass.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/halftone/engine1/kernels/band_frame.h"
#include "render/halftone/engine1/kernels/ink_grid.h"
#include "render/halftone/engine1/kernels/input_pixel.h"
#include "render/halftone/engine1/kernels/interleave_pattern.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Channel differences within this range leave a pair flat.
constexpr int32_t kFlatSpread = 25;
// A flat pair is smoothed against the previous flat one when its first
// pixel moved by at most this much per channel.
constexpr int32_t kSmoothSpread[3] = {8, 8, 20};


inline bool Near(const InputPixel& a, const InputPixel& b) {
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t d = a.c[k] - b.c[k];
    if (d < -kFlatSpread || d > kFlatSpread) return false;
  }
  return true;
}

// The four pixels' mean per channel, rounded down.
inline void MeanOf(const InputPixel (&p)[4], int32_t (&mean)[3]) {
  for (int32_t k = 0; k < 3; ++k) mean[k] = (p[0].c[k] + p[1].c[k] + p[2].c[k] + p[3].c[k]) >> 2;
}

#if defined(__SSE2__)
// The pixels p0, p1 of line 0 and p2, p3 of line 1 as four 32-bit lanes
// (bytes: the three channels, then the tag).
inline __m128i PairPixels(const uint8_t* in0, const uint8_t* in1) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in0)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in1)));
}

// Near(p0, p3) && Near(p1, p0) && Near(p1, p2), every channel at once.
inline bool FlatPair(__m128i v) {
  const __m128i a = _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 0));  // p0, p1, p1, p1
  const __m128i b = _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 0, 3));  // p3, p0, p2, p2
  const __m128i distance = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
  const __m128i over = _mm_subs_epu8(distance, _mm_set1_epi8(static_cast<char>(kFlatSpread)));
  const __m128i channels = _mm_and_si128(over, _mm_set1_epi32(0x00FFFFFF));  // tags are not compared
  return _mm_movemask_epi8(_mm_cmpeq_epi8(channels, _mm_setzero_si128())) == 0xFFFF;
}

// MeanOf the four pixels of PairPixels.
inline void MeanOf(__m128i v, int32_t (&mean)[3]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lines = _mm_add_epi16(_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero));  // p0 + p2, p1 + p3
  const __m128i sum = _mm_srli_epi16(_mm_add_epi16(lines, _mm_srli_si128(lines, 8)), 2);
  mean[0] = _mm_extract_epi16(sum, 0);
  mean[1] = _mm_extract_epi16(sum, 1);
  mean[2] = _mm_extract_epi16(sum, 2);
}
#endif

// The ink words of a node: one for four inks, two for eight.
template <int32_t Inks>
struct InkEntry {
  uint32_t word[Inks / 4];
};

// The engine's ink tables and level scale, held in locals: the level arrays
// the pass writes could otherwise alias them.
struct Tables {
  const uint32_t* a;
  const uint32_t* b;
  const int32_t* levelScale;
};

template <int32_t Inks>
inline InkEntry<Inks> EntryAt(const Tables& t, const InputPixel& p, int32_t c0, int32_t c1, int32_t c2,
                              uint32_t noise) {
  const uint32_t* table = p.tag == kTagInkTableA ? t.a : t.b;
  const uint32_t* e = table + (Inks / 4) * InkGridNode(t.levelScale, c0, c1, c2, noise);
  InkEntry<Inks> out;
  for (int32_t k = 0; k < Inks / 4; ++k) out.word[k] = e[k];
  return out;
}

// Plane s's ink byte of an entry.
template <int32_t Inks>
inline uint32_t PlaneByte(const InkEntry<Inks>& e, int32_t s) {
  if (Inks == 4) return (e.word[0] >> (8 * (3 - s))) & 255u;
  const InkByteSlot slot = kEightInkSlots[s];
  return (e.word[slot.word] >> slot.shift) & 255u;
}

// Plane s's level word of a pair from its four pixels' entries: the ink
// bytes of p0..p3, p0 high.
template <int32_t Inks>
inline void StorePixelLevels(const InkEntry<Inks> (&e)[4], uint32_t* const* levels, uint32_t pair) {
  if constexpr (Inks == 4) {
    // The four words' bytes transposed: plane s is byte 3 - s of each.
    const uint32_t x0 = e[0].word[0], x1 = e[1].word[0], x2 = e[2].word[0], x3 = e[3].word[0];
    const uint32_t t0 = (x0 & 0xFF00FF00u) | ((x1 >> 8) & 0x00FF00FFu);
    const uint32_t t1 = ((x0 << 8) & 0xFF00FF00u) | (x1 & 0x00FF00FFu);
    const uint32_t t2 = (x2 & 0xFF00FF00u) | ((x3 >> 8) & 0x00FF00FFu);
    const uint32_t t3 = ((x2 << 8) & 0xFF00FF00u) | (x3 & 0x00FF00FFu);
    levels[0][pair] = (t0 & 0xFFFF0000u) | (t2 >> 16);
    levels[1][pair] = (t1 & 0xFFFF0000u) | (t3 >> 16);
    levels[2][pair] = (t0 << 16) | (t2 & 0xFFFFu);
    levels[3][pair] = (t1 << 16) | (t3 & 0xFFFFu);
  } else {
    for (int32_t s = 0; s < Inks; ++s) {
      levels[s][pair] = PlaneByte<Inks>(e[0], s) << 24 | PlaneByte<Inks>(e[1], s) << 16 |
                        PlaneByte<Inks>(e[2], s) << 8 | PlaneByte<Inks>(e[3], s);
    }
  }
}

// Every byte but plane 2's becomes (byte + previous + b) >> 1: four inks
// keep byte 1 (plane 2), eight inks byte 2 of w1. Four bytes at a time: the
// floor of the mean is (x AND y) + ((x XOR y) >> 1), the rounded-up one
// (x OR y) - ((x XOR y) >> 1), each byte apart.
inline uint32_t MeanBytes(uint32_t x, uint32_t y, uint32_t b) {
  const uint32_t half = ((x ^ y) >> 1) & 0x7F7F7F7Fu;
  return b ? (x | y) - half : (x & y) + half;
}

template <int32_t Inks>
inline void Smooth(InkEntry<Inks>* e, const InkEntry<Inks>& previous, uint32_t b) {
  constexpr uint32_t kKept[2] = {Inks == 4 ? 0x0000FF00u : 0u, 0x00FF0000u};
  for (int32_t k = 0; k < Inks / 4; ++k) {
    const uint32_t mean = MeanBytes(e->word[k], previous.word[k], b);
    e->word[k] = (mean & ~kKept[k]) | (e->word[k] & kKept[k]);
  }
}

template <int32_t Inks>
uint32_t ConvertBandLevels(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* in[2],
                           const uint32_t* bitTable) {
  int32_t row[kPatternLength];
  GetInterleavePattern(w.interleaveCode, row);
  PatternWalk pattern(row, patternIndex);
  uint32_t r = DrawNoiseWord(&w.randomState);
  bool previousFlat = false;
  InputPixel previousPixel{{-9, -9, -9}, 0};
  InkEntry<Inks> previousEntry{};
  uint32_t bitmapWord = 0;
  uint32_t bit = 0;
  uint32_t* bitmap = w.detailBitmap;
  uint32_t pair = 0;
  const int32_t endX = static_cast<int32_t>(w.endX);
  const int32_t interleaveCode = w.interleaveCode;
  const Tables tables{w.inkTables[0], w.inkTables[1], w.levelScale};
  uint32_t* levels[Inks];
  for (int32_t s = 0; s < Inks; ++s) levels[s] = w.levelArrays[s];
  uint8_t* in0 = in[0];
  uint8_t* in1 = in[1];

  for (; x < endX; x += 2) {
    const uint32_t noise = NoiseOf(r);
    const uint32_t b = RoundingBitOf(r);
    const int32_t mode = x == endX - 1 ? 1 : interleaveCode;  // a last single pixel stands for its pair
    if (mode == -1) {
      in[0] = in0;
      in[1] = in1;
      return kBadData;
    }
    InputPixel p[4];
    bool flat;
    int32_t mean[3];
    if (mode == 0) {
      p[0] = ReadInputPixel(in0);
      p[1] = ReadInputPixel(in0 + kInputPixelBytes);
      p[2] = ReadInputPixel(in1);
      p[3] = ReadInputPixel(in1 + kInputPixelBytes);
#if defined(__SSE2__)
      const __m128i v = PairPixels(in0, in1);
      flat = FlatPair(v);
      if (flat) MeanOf(v, mean);
#else
      flat = Near(p[0], p[3]) && Near(p[1], p[0]) && Near(p[1], p[2]);
      if (flat) MeanOf(p, mean);
#endif
      in0 += 2 * kInputPixelBytes;
      in1 += 2 * kInputPixelBytes;
    } else {
      p[0] = p[1] = ReadInputPixel(in0);
      p[2] = p[3] = ReadInputPixel(in1);
      if (pattern.Advance()) {
        in0 += kInputPixelBytes;
        in1 += kInputPixelBytes;
      }
      flat = Near(p[0], p[2]);
      if (flat) MeanOf(p, mean);
    }

    if (flat) {
      InkEntry<Inks> e = EntryAt<Inks>(tables, p[0], mean[0], mean[1], mean[2], noise);
      if (previousFlat) {
        bool close = true;
        for (int32_t k = 0; k < 3; ++k) {
          const int32_t d = p[0].c[k] - previousPixel.c[k];
          if (d < -kSmoothSpread[k] || d > kSmoothSpread[k]) close = false;
        }
        if (close) Smooth<Inks>(&e, previousEntry, b);
      }
      previousEntry = e;
      previousPixel = p[0];
      previousFlat = true;
      for (int32_t s = 0; s < Inks; ++s) levels[s][pair] = PlaneByte<Inks>(e, s);
    } else {
      bitmapWord |= bitTable[bit];
      InkEntry<Inks> e[4];
      for (int32_t i = 0; i < 4; ++i) e[i] = EntryAt<Inks>(tables, p[i], p[i].c[0], p[i].c[1], p[i].c[2], noise);
      StorePixelLevels<Inks>(e, levels, pair);
      previousFlat = false;
    }

    r = StepNoise(r);
    ++pair;
    ++bit;
    if (bitTable[bit] == 0) {
      *bitmap++ = bitmapWord;
      bitmapWord = 0;
      bit = 0;
    }
  }
  if (bit != 0) *bitmap = bitmapWord;
  in[0] = in0;
  in[1] = in1;
  return kOk;
}

}  // namespace

uint32_t ConvertBandLevelsOneBit4(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* in[2],
                                  const uint32_t* bitTable) {
  return ConvertBandLevels<4>(w, patternIndex, x, in, bitTable);
}

uint32_t ConvertBandLevelsOneBit8(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* in[2],
                                  const uint32_t* bitTable) {
  return ConvertBandLevels<8>(w, patternIndex, x, in, bitTable);
}

}  // namespace dithra
