#include "render/halftone/engine1/kernels/colour_pass/one_bit_colour_pass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/halftone/engine1/kernels/colour_pass/input_pixel.h"
#include "render/halftone/kernels/band_frame.h"
#include "render/halftone/kernels/ink_grid.h"
#include "render/halftone/kernels/interleave_pattern.h"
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

// Plane s's ink byte of an entry.
template <int32_t Inks>
inline uint32_t PlaneByte(const InkEntry<Inks>& e, int32_t s) {
  if (Inks == 4) return (e.word[0] >> (8 * (3 - s))) & 255u;
  const InkByteSlot slot = kEightInkSlots[s];
  return (e.word[slot.word] >> slot.shift) & 255u;
}

#if defined(__SSE2__)
// Byte k of the words x0..x3 gathered into word k, x0's byte high: word
// k = x0 byte k << 24 | x1 byte k << 16 | x2 byte k << 8 | x3 byte k.
inline __m128i TransposeBytes(uint32_t x0, uint32_t x1, uint32_t x2, uint32_t x3) {
  const __m128i v = _mm_set_epi32(static_cast<int32_t>(x0), static_cast<int32_t>(x1), static_cast<int32_t>(x2),
                                  static_cast<int32_t>(x3));
  const __m128i a = _mm_unpacklo_epi8(v, _mm_srli_si128(v, 8));  // x3, x1 byte by byte, then x2, x0
  return _mm_unpacklo_epi8(a, _mm_srli_si128(a, 8));
}
#endif

// Plane s's level word of a pair from its four pixels' entries: the ink
// bytes of p0..p3, p0 high.
template <int32_t Inks>
inline void StorePixelLevels(const InkEntry<Inks> (&e)[4], uint32_t* const* levels, uint32_t pair) {
#if defined(__SSE2__)
  // Byte k of the entries' word j in bytes[4 j + k].
  alignas(16) uint32_t bytes[Inks];
  for (int32_t j = 0; j < Inks / 4; ++j) {
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes + 4 * j),
                    TransposeBytes(e[0].word[j], e[1].word[j], e[2].word[j], e[3].word[j]));
  }
  if constexpr (Inks == 4) {
    levels[0][pair] = bytes[3];
    levels[1][pair] = bytes[2];
    levels[2][pair] = bytes[1];
    levels[3][pair] = bytes[0];
  } else {
    constexpr auto at = [](int32_t s) { return 4 * kEightInkSlots[s].word + kEightInkSlots[s].shift / 8; };
    levels[0][pair] = bytes[at(0)];
    levels[1][pair] = bytes[at(1)];
    levels[2][pair] = bytes[at(2)];
    levels[3][pair] = bytes[at(3)];
    levels[4][pair] = bytes[at(4)];
    levels[5][pair] = bytes[at(5)];
    levels[6][pair] = bytes[at(6)];
    levels[7][pair] = bytes[at(7)];
  }
#else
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
#endif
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

// The pass runs in blocks of pairs, in two halves. The first reads the
// pixels and decides each pair: flat or not, smoothed or not, and which
// nodes it reads, whose entries it starts fetching. The second reads the
// entries and writes the levels. On a detailed picture a pair's four
// entries lie far apart in tables much larger than the first-level cache:
// fetched a block ahead, or in a short loop of their own, the reads of many
// pairs are under way at once, where with the whole pair's work between
// them the processor would wait on nearly every one.
constexpr int32_t kBlockPairs = 32;

// A pair as the first half leaves it for the second.
struct PairPlan {
  const uint32_t* entry[4];  // the entries of p0..p3; a flat pair's one entry in entry[0]
  uint32_t kind;             // kFlat, kFlat | kSmoothed | rounding bit << 2, or 0: a detail pair
};
constexpr uint32_t kFlat = 1;
constexpr uint32_t kSmoothed = 2;

// A pixel's bytes as one word: channels in bytes 0..2, the tag in byte 3.
inline uint32_t PixelWord(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;  // little-endian, as every target of this library
}

// Whether a flat pair is smoothed against the flat pair before: its first
// pixel moved by at most kSmoothSpread per channel (the tag is not compared).
inline bool CloseTo(uint32_t first, uint32_t previous) {
#if defined(__SSE2__)
  const __m128i a = _mm_cvtsi32_si128(static_cast<int32_t>(first));
  const __m128i b = _mm_cvtsi32_si128(static_cast<int32_t>(previous));
  const __m128i distance = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
  const __m128i limits = _mm_cvtsi32_si128(
      static_cast<int32_t>(kSmoothSpread[0] | kSmoothSpread[1] << 8 | kSmoothSpread[2] << 16 | 0xFF << 24));
  return _mm_cvtsi128_si32(_mm_subs_epu8(distance, limits)) == 0;
#else
  const auto near = [&](int32_t k) {
    const int32_t d =
        static_cast<int32_t>((first >> (8 * k)) & 255u) - static_cast<int32_t>((previous >> (8 * k)) & 255u);
    return static_cast<uint32_t>(d + kSmoothSpread[k]) <= static_cast<uint32_t>(2 * kSmoothSpread[k]);
  };
  return near(0) && near(1) && near(2);
#endif
}

// Where a node's entry lies; its line is fetched at once, for the second half.
template <int32_t Inks>
inline const uint32_t* EntryOf(const Tables& t, uint32_t tag, int32_t c0, int32_t c1, int32_t c2, uint32_t noise) {
  const uint32_t* table = tag == kTagInkTableA ? t.a : t.b;
  const uint32_t* e = table + (Inks / 4) * InkGridNode(t.levelScale, c0, c1, c2, noise);
#if defined(__SSE2__)
  _mm_prefetch(reinterpret_cast<const char*>(e), _MM_HINT_T0);
#endif
  return e;
}
template <int32_t Inks>
inline const uint32_t* EntryOf(const Tables& t, const uint8_t* pixel, uint32_t noise) {
  return EntryOf<Inks>(t, pixel[kInputTagByte], pixel[0], pixel[1], pixel[2], noise);
}

template <int32_t Inks>
inline InkEntry<Inks> Read(const uint32_t* e) {
  InkEntry<Inks> out;
  out.word[0] = e[0];
  if constexpr (Inks == 8) out.word[1] = e[1];
  return out;
}

// A flat pair's level words: one ink byte per plane.
template <int32_t Inks>
inline void StoreFlatLevels(const InkEntry<Inks>& e, uint32_t* const* levels, uint32_t pair) {
  levels[0][pair] = PlaneByte<Inks>(e, 0);
  levels[1][pair] = PlaneByte<Inks>(e, 1);
  levels[2][pair] = PlaneByte<Inks>(e, 2);
  levels[3][pair] = PlaneByte<Inks>(e, 3);
  if constexpr (Inks == 8) {
    levels[4][pair] = PlaneByte<Inks>(e, 4);
    levels[5][pair] = PlaneByte<Inks>(e, 5);
    levels[6][pair] = PlaneByte<Inks>(e, 6);
    levels[7][pair] = PlaneByte<Inks>(e, 7);
  }
}

// What the second half carries from block to block.
template <int32_t Inks>
struct LevelWriter {
  InkEntry<Inks> previousEntry;  // the last flat pair's entry, as smoothed
  uint32_t bitmapWord;
  uint32_t bit;
  uint32_t pair;
  uint32_t* bitmap;
};

template <int32_t Inks>
void WriteLevels(const PairPlan* plans, int32_t count, uint32_t* const* levels, const uint32_t* bitTable,
                 LevelWriter<Inks>* state) {
  LevelWriter<Inks> s = *state;  // in registers while the block runs
  for (int32_t k = 0; k < count; ++k) {
    const PairPlan& q = plans[k];
    if (q.kind & kFlat) {
      InkEntry<Inks> e = Read<Inks>(q.entry[0]);
      if (q.kind & kSmoothed) Smooth<Inks>(&e, s.previousEntry, q.kind >> 2);
      s.previousEntry = e;
      StoreFlatLevels<Inks>(e, levels, s.pair);
    } else {
      s.bitmapWord |= bitTable[s.bit];
      const InkEntry<Inks> e[4] = {Read<Inks>(q.entry[0]), Read<Inks>(q.entry[1]), Read<Inks>(q.entry[2]),
                                   Read<Inks>(q.entry[3])};
      StorePixelLevels<Inks>(e, levels, s.pair);
    }
    ++s.pair;
    ++s.bit;
    if (bitTable[s.bit] == 0) {
      *s.bitmap++ = s.bitmapWord;
      s.bitmapWord = 0;
      s.bit = 0;
    }
  }
  *state = s;
}

template <int32_t Inks>
uint32_t ConvertBandLevels(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* in[2],
                           const uint32_t* bitTable) {
  int32_t row[kPatternLength];
  GetInterleavePattern(w.interleaveCode, row);
  PatternWalk pattern(row, patternIndex);
  uint32_t r = DrawNoiseWord(&w.randomState);
  const int32_t endX = static_cast<int32_t>(w.endX);
  const int32_t interleaveCode = w.interleaveCode;
  // Under code -1 only a last single pixel stands for its pair; a band with
  // any other pair is refused before a level is written.
  if (interleaveCode == -1 && x < endX - 1) return kBadData;
  const Tables tables{w.inkTables[0], w.inkTables[1], w.levelScale};
  uint32_t* levels[Inks];
  for (int32_t s = 0; s < Inks; ++s) levels[s] = w.levelArrays[s];
  LevelWriter<Inks> writer{{}, 0, 0, 0, w.detailBitmap};
  bool previousFlat = false;
  uint32_t previousFirst = 0;
  uint8_t* in0 = in[0];
  uint8_t* in1 = in[1];
  PairPlan plans[kBlockPairs];

  // Pairs left of this column take two pixels a line; from it (a last single
  // pixel, or any pair under interleaving) one pixel stands for both.
  const int32_t pairedEnd = interleaveCode == 0 ? endX - 1 : INT32_MIN;
  while (x < endX) {
    const int32_t count = std::min(kBlockPairs, (endX - x + 1) / 2);
    for (int32_t k = 0; k < count; ++k, x += 2) {
      PairPlan& q = plans[k];
      const uint32_t noise = NoiseOf(r);
      const uint32_t b = RoundingBitOf(r);
      r = StepNoise(r);
      const uint32_t first = PixelWord(in0);
      bool flat;
      int32_t mean[3];
      if (x < pairedEnd) {
#if defined(__SSE2__)
        const __m128i v = PairPixels(in0, in1);
        flat = FlatPair(v);
        if (flat) MeanOf(v, mean);
#else
        const InputPixel p[4] = {ReadInputPixel(in0), ReadInputPixel(in0 + kInputPixelBytes), ReadInputPixel(in1),
                                 ReadInputPixel(in1 + kInputPixelBytes)};
        flat = Near(p[0], p[3]) && Near(p[1], p[0]) && Near(p[1], p[2]);
        if (flat) MeanOf(p, mean);
#endif
        if (!flat) {
          q.entry[0] = EntryOf<Inks>(tables, in0, noise);
          q.entry[1] = EntryOf<Inks>(tables, in0 + kInputPixelBytes, noise);
          q.entry[2] = EntryOf<Inks>(tables, in1, noise);
          q.entry[3] = EntryOf<Inks>(tables, in1 + kInputPixelBytes, noise);
        }
        in0 += 2 * kInputPixelBytes;
        in1 += 2 * kInputPixelBytes;
      } else {
        InputPixel p[4];
        p[0] = p[1] = ReadInputPixel(in0);
        p[2] = p[3] = ReadInputPixel(in1);
        flat = Near(p[0], p[2]);
        if (flat) {
          MeanOf(p, mean);
        } else {
          q.entry[0] = q.entry[1] = EntryOf<Inks>(tables, in0, noise);
          q.entry[2] = q.entry[3] = EntryOf<Inks>(tables, in1, noise);
        }
        if (pattern.Advance()) {
          in0 += kInputPixelBytes;
          in1 += kInputPixelBytes;
        }
      }
      if (flat) {
        q.entry[0] = EntryOf<Inks>(tables, first >> 24, mean[0], mean[1], mean[2], noise);
        q.kind = previousFlat && CloseTo(first, previousFirst) ? kFlat | kSmoothed | b << 2 : kFlat;
        previousFirst = first;
      } else {
        q.kind = 0;
      }
      previousFlat = flat;
    }
    WriteLevels<Inks>(plans, count, levels, bitTable, &writer);
  }
  if (writer.bit != 0) *writer.bitmap = writer.bitmapWord;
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
