// The eight-ink colour pass with its pixels and levels in vector
// registers, built once per instruction set: define COLOUR_FN (the target
// of its functions) and DITHRA_COLOUR_ISA (the namespace they are built in)
// before including it, then run ConvertBandLevels8In with that set's node
// look-up. Bands of interleave code 0 go four pairs at a time: their flat
// tests, channel averages and smoothing tests in one go each; other pairs
// (other codes, the band's last pairs) go one at a time with the pair's
// four pixels in one register. A node is one 64-bit word, smoothed in one
// step; a pair's eight plane levels are built in two registers (a byte
// transpose of the four nodes of a detail pair) and four pairs at a time
// are turned plane-major and stored 16 bytes a plane. Its levels, detail
// bitmap, generator word and input pointers are those of the pair-by-pair
// form (../colour_pass/two_bit_colour_pass.cpp).
#pragma once

#if !defined(COLOUR_FN) || !defined(DITHRA_COLOUR_ISA)
#error "define COLOUR_FN and DITHRA_COLOUR_ISA before including this header"
#endif

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "render/halftone/engine1/kernels/colour_pass/two_bit_colour_pass.h"
#include "render/halftone/engine1/kernels/colour_pass/two_bit_pair_rules.h"
#include "render/halftone/kernels/band_frame.h"
#include "render/halftone/kernels/ink_grid.h"
#include "render/halftone/kernels/interleave_pattern.h"

namespace dithra {
namespace colour {

static_assert(kInputPixelBytes == 4 && kInputTagByte == 3, "a pixel is read as one little-endian word");

// Byte r of a node read as one little-endian word (w0 low) belongs to plane kPlaneOfByte[r].
struct PlaneOfByte {
  int32_t plane[8];
};
constexpr PlaneOfByte MakePlaneOfByte() {
  PlaneOfByte p{};
  for (int32_t s = 0; s < 8; ++s) p.plane[4 * kEightInkSlots[s].word + kEightInkSlots[s].shift / 8] = s;
  return p;
}
constexpr PlaneOfByte kPlaneOfByte = MakePlaneOfByte();
// The plane whose byte is not smoothed (the third one).
constexpr uint64_t kKeep = 0xFFull << (32 * kEightInkSlots[2].word + kEightInkSlots[2].shift);

namespace DITHRA_COLOUR_ISA {

COLOUR_FN inline uint32_t LoadPixel(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A pair's two pixels of one line by the interleave code: both (code 0),
// the lighter of each two (-1), the lighter of two and white (-2).
COLOUR_FN inline void ReadTwo(uint8_t*& line, uint32_t& first, uint32_t& second) {
  first = LoadPixel(line);
  second = LoadPixel(line + kInputPixelBytes);
  line += 2 * kInputPixelBytes;
}
COLOUR_FN inline void ReadLighterTwo(uint8_t*& line, uint32_t& first, uint32_t& second) {
  first = LoadPixel(LighterOfTwo(line));
  second = LoadPixel(LighterOfTwo(line + 2 * kInputPixelBytes));
  line += 4 * kInputPixelBytes;
}
COLOUR_FN inline void ReadLighterAndWhite(uint8_t*& line, uint32_t& first, uint32_t& second) {
  first = LoadPixel(LighterOfTwo(line));
  second = first | 0x00FFFFFFu;  // white, with the first pixel's tag
  line += 2 * kInputPixelBytes;
}

// |a - b| in each byte.
COLOUR_FN inline __m128i Distance(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}

// Every channel of p0 near p3's, p1 near p0's and p1 near p2's.
COLOUR_FN inline bool FlatPair(__m128i px) {
  const __m128i a = _mm_shuffle_epi32(px, _MM_SHUFFLE(1, 1, 1, 0));
  const __m128i b = _mm_shuffle_epi32(px, _MM_SHUFFLE(2, 2, 0, 3));
  const __m128i over = _mm_and_si128(_mm_subs_epu8(Distance(a, b), _mm_set1_epi8(static_cast<char>(kFlatSpread))),
                                     _mm_set1_epi32(0x00FFFFFF));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
}

// For two pairs, line 0's pixels in `a` (p0 p1 of the first, then of the
// second) and line 1's in `b`: in each pair's eight bytes, the channel
// bytes by which its pixels lie further apart than a flat pair's spread
// (p0 from p3, p1 from p2, p0 from p1); all zero when the pair is flat.
COLOUR_FN inline __m128i SpreadExcess(__m128i a, __m128i b) {
  const __m128i across = Distance(a, _mm_shuffle_epi32(b, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128i along = Distance(a, _mm_shuffle_epi32(a, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_and_si128(_mm_subs_epu8(_mm_max_epu8(across, along), _mm_set1_epi8(static_cast<char>(kFlatSpread))),
                       _mm_set1_epi32(0x00FFFFFF));
}

// Bit k set when pair k of four is flat (pairs 0 and 1 from a0/b0, 2 and 3 from a1/b1).
COLOUR_FN inline uint32_t FlatBits(__m128i a0, __m128i b0, __m128i a1, __m128i b1) {
  const __m128i zero = _mm_setzero_si128();
  // A pair's two dwords both zero: as two words, then one dword of all ones.
  const __m128i words = _mm_packs_epi32(_mm_cmpeq_epi32(SpreadExcess(a0, b0), zero),
                                        _mm_cmpeq_epi32(SpreadExcess(a1, b1), zero));
  return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(words, _mm_set1_epi32(-1)))));
}

// Each pixel of `now` within the smoothing limit of the one of `before` in
// the same lane: bit k for lane k.
COLOUR_FN inline uint32_t CloseBits(__m128i now, __m128i before) {
  const __m128i limit = _mm_setr_epi8(kSmoothLimit[0], kSmoothLimit[1], kSmoothLimit[2], -1, kSmoothLimit[0],
                                      kSmoothLimit[1], kSmoothLimit[2], -1, kSmoothLimit[0], kSmoothLimit[1],
                                      kSmoothLimit[2], -1, kSmoothLimit[0], kSmoothLimit[1], kSmoothLimit[2], -1);
  const __m128i over = _mm_subs_epu8(Distance(now, before), limit);
  return static_cast<uint32_t>(
      _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(over, _mm_setzero_si128()))));
}

// Two pairs' channel averages (sum of the four pixels >> 2) in 16-bit
// lanes, the first pair's in words 0-3; line 0's pixels in `a`, line 1's in `b`.
COLOUR_FN inline __m128i PairAverages(__m128i a, __m128i b) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i first = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
  const __m128i second = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
  return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second)), 2);
}

// The eight levels of a pair, bytes 0-3 of the nodes in `low`, 4-7 in `high`.
struct PairLevels {
  __m128i low, high;
};

COLOUR_FN inline PairLevels FlatLevels(uint64_t node) {
  const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<int64_t>(node)), _mm_setzero_si128());
  return {_mm_unpacklo_epi16(bytes, _mm_setzero_si128()), _mm_unpackhi_epi16(bytes, _mm_setzero_si128())};
}

// Byte r of each node into lane r, node 0 in its top byte.
COLOUR_FN inline PairLevels DetailLevels(const uint64_t node[4]) {
  const auto in = [&](int32_t k) { return _mm_cvtsi64_si128(static_cast<int64_t>(node[k])); };
  const __m128i n32 = _mm_unpacklo_epi8(in(3), in(2));
  const __m128i n10 = _mm_unpacklo_epi8(in(1), in(0));
  return {_mm_unpacklo_epi16(n32, n10), _mm_unpackhi_epi16(n32, n10)};
}

// One node at a time: of a pixel's channels (`pixel`), read from the ink
// table `tagged`'s tag names. Every look-up's single node, and the whole of
// the look-ups where no gather is at hand.
class NodeByNode {
 public:
  COLOUR_FN explicit NodeByNode(const HtEngine1Work& w)
      : tables_{w.inkTables[1], w.inkTables[0]}, scale_(w.levelScale) {}
  COLOUR_FN uint64_t One(uint32_t pixel, uint32_t tagged, uint32_t noise) const {
    const uint32_t* table = tables_[(tagged >> 24) == kTagInkTableA];
    const uint32_t node = InkGridNode(scale_, static_cast<int32_t>(pixel & 255u),
                                      static_cast<int32_t>((pixel >> 8) & 255u),
                                      static_cast<int32_t>((pixel >> 16) & 255u), noise);
    // The node's two words as one little-endian 64-bit word (w0 low).
    uint64_t v;
    std::memcpy(&v, table + 2 * node, sizeof v);
    return v;
  }

 private:
  const uint32_t* const tables_[2];  // by "tag is table A's"
  const int32_t* const scale_;
};

// Four pairs' levels, pair-major, turned plane-major and stored a plane a
// register: a group at once, or a pair at a time; the band's last pairs
// (after the last full group) plane by plane.
class LevelStores {
 public:
  COLOUR_FN explicit LevelStores(HtEngine1Work& w) {
    for (int32_t r = 0; r < 8; ++r) out_[r] = w.levelArrays[kPlaneOfByte.plane[r]];
  }
  // Pairs at .. at + 3; `at` a multiple of four.
  COLOUR_FN void PutFour(uint32_t at, const PairLevels l[4]) {
    Store(l[0].low, l[1].low, l[2].low, l[3].low, at, 0);
    Store(l[0].high, l[1].high, l[2].high, l[3].high, at, 4);
  }
  COLOUR_FN void Put(uint32_t pair, const PairLevels& l) {
    const uint32_t slot = pair & 3u;
    low_[slot] = l.low;
    high_[slot] = l.high;
    if (slot == 3) {
      Store(low_[0], low_[1], low_[2], low_[3], pair - 3, 0);
      Store(high_[0], high_[1], high_[2], high_[3], pair - 3, 4);
    }
  }
  // The level arrays by node byte (byte r's plane at r).
  COLOUR_FN uint32_t* const* ByNodeByte() const { return out_; }
  // The pairs after the last full group of four; `pairs` in all.
  COLOUR_FN void Finish(uint32_t pairs) {
    const uint32_t left = pairs & 3u;
    const uint32_t first = pairs - left;
    for (uint32_t slot = 0; slot < left; ++slot) {
      uint32_t v[8];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(v), low_[slot]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(v + 4), high_[slot]);
      for (int32_t r = 0; r < 8; ++r) out_[r][first + slot] = v[r];
    }
  }

 private:
  COLOUR_FN void Store(__m128i row0, __m128i row1, __m128i row2, __m128i row3, uint32_t at, int32_t firstByte) {
    const __m128i t0 = _mm_unpacklo_epi32(row0, row1);
    const __m128i t1 = _mm_unpacklo_epi32(row2, row3);
    const __m128i t2 = _mm_unpackhi_epi32(row0, row1);
    const __m128i t3 = _mm_unpackhi_epi32(row2, row3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out_[firstByte] + at), _mm_unpacklo_epi64(t0, t1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out_[firstByte + 1] + at), _mm_unpackhi_epi64(t0, t1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out_[firstByte + 2] + at), _mm_unpacklo_epi64(t2, t3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out_[firstByte + 3] + at), _mm_unpackhi_epi64(t2, t3));
  }
  uint32_t* out_[8];
  __m128i low_[4] = {};
  __m128i high_[4] = {};
};

// The pass's state from pair to pair: the generator word, the last flat
// pair (for smoothing), the detail bitmap and the level stores. Lookup
// finds nodes: One (a flat pair's, as NodeByNode) and Detail (a detail
// pair's four, each by its own tag with one noise, as the pair's levels).
// With Lookup::kFourAtOnce it also has Averages (a group's four flat
// nodes, by the pairs' first pixels' tags and the noises FourNoises
// gives), looked up together before the pairs that turn out flat take
// theirs, and FlatGroup (a group of four flat pairs whole: nodes,
// smoothing and levels).
template <typename Lookup>
class EightInkPass {
 public:
  COLOUR_FN EightInkPass(HtEngine1Work& w, uint32_t r, const uint32_t* bitTable)
      : lookup_(w), r_(r), detail_(w.detailBitmap, bitTable), stores_(w) {}

  // One pair, its pixels read by any interleave code.
  COLOUR_FN void Pair(const uint32_t p[4]) {
    const __m128i px = _mm_setr_epi32(static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1]),
                                      static_cast<int32_t>(p[2]), static_cast<int32_t>(p[3]));
    PairLevels levels;
    if (FlatPair(px)) {
      const __m128i sums = PairAverages(px, _mm_srli_si128(px, 8));
      const uint32_t average = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sums, sums)));
      const bool smooth = previousFlat_ && CloseBits(_mm_cvtsi32_si128(static_cast<int32_t>(p[0])),
                                                     _mm_cvtsi32_si128(static_cast<int32_t>(previousPixel_))) == 15u;
      levels = Flat(lookup_.One(average, p[0], NoiseOf(r_)), p[0], smooth);
    } else {
      levels = Detail(px);
    }
    stores_.Put(pair_, levels);
    Next();
  }

  // Four pairs of interleave code 0 at once: the next eight pixels of each
  // line. Only while the pairs before came in groups of four.
  COLOUR_FN void FourPairs(const uint8_t* line0, const uint8_t* line1) {
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line0));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line0 + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line1));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line1 + 16));
    const uint32_t flat = FlatBits(a0, b0, a1, b1);
    PairLevels levels[4];
    if (flat == 0) {
      // No pair flat (as in pictures of fine detail): nothing else to find first.
      for (int32_t k = 0; k < 4; ++k) {
        levels[k] = Detail(DetailPixels(line0, line1, k));
        Next();
      }
      stores_.PutFour(pair_ - 4, levels);
      return;
    }
    const __m128i averages = _mm_packus_epi16(PairAverages(a0, b0), PairAverages(a1, b1));
    // Each pair's first pixel, and the one of the pair before it (which
    // counts only when that pair is flat).
    const __m128i firsts =
        _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a0), _mm_castsi128_ps(a1), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i before =
        _mm_or_si128(_mm_slli_si128(firsts, 4), _mm_cvtsi32_si128(static_cast<int32_t>(previousPixel_)));
    const uint32_t smooth = flat & (flat << 1 | static_cast<uint32_t>(previousFlat_)) & CloseBits(firsts, before);
    alignas(16) uint32_t first[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(first), firsts);
    alignas(16) uint32_t average[4];
    alignas(32) uint64_t flatNodes[4];
    if constexpr (Lookup::kFourAtOnce) {
      if (flat == 15u) {
        previous_ = lookup_.FlatGroup(averages, firsts, smooth, r_, previous_, stores_.ByNodeByte(), pair_);
        previousPixel_ = first[3];
        previousFlat_ = true;
        for (int32_t k = 0; k < 4; ++k) Next();
        return;
      }
      lookup_.Averages(averages, firsts, lookup_.FourNoises(r_), flatNodes);
    } else {
      _mm_store_si128(reinterpret_cast<__m128i*>(average), averages);
    }
    for (int32_t k = 0; k < 4; ++k) {
      if ((flat >> k) & 1u) {
        uint64_t node;
        if constexpr (Lookup::kFourAtOnce) {
          node = flatNodes[k];
        } else {
          node = lookup_.One(average[k], first[k], NoiseOf(r_));
        }
        levels[k] = Flat(node, first[k], ((smooth >> k) & 1u) != 0);
      } else {
        levels[k] = Detail(DetailPixels(line0, line1, k));
      }
      Next();
    }
    stores_.PutFour(pair_ - 4, levels);
  }

  COLOUR_FN void Finish() {
    stores_.Finish(pair_);
    detail_.Finish();
  }

 private:
  // Pair k's four pixels of a group, in lane order.
  COLOUR_FN static __m128i DetailPixels(const uint8_t* line0, const uint8_t* line1, int32_t k) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line0 + 8 * k)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line1 + 8 * k)));
  }
  // A flat pair's node (of its channel averages, by its first pixel's tag),
  // averaged with the flat pair's before it when `smooth`.
  COLOUR_FN PairLevels Flat(uint64_t node, uint32_t first, bool smooth) {
    if (smooth) node = AverageBytes<uint64_t>(node, previous_, RoundingBitOf(r_), kKeep);
    previous_ = node;
    previousPixel_ = first;
    previousFlat_ = true;
    return FlatLevels(node);
  }
  // A detail pair: a look-up per pixel (p0 p1 of line 0, p2 p3 of line 1, in lane order).
  COLOUR_FN PairLevels Detail(__m128i px) {
    detail_.MarkDetail();
    previousFlat_ = false;
    return lookup_.Detail(px, NoiseOf(r_));
  }
  COLOUR_FN void Next() {
    r_ = StepNoise(r_);
    ++pair_;
    detail_.NextPair();
  }

  const Lookup lookup_;
  uint32_t r_;
  bool previousFlat_ = false;
  uint32_t previousPixel_ = 0;  // p0 of the last flat pair
  uint64_t previous_ = 0;
  uint32_t pair_ = 0;
  DetailBitmapWriter detail_;
  LevelStores stores_;
};

// The pass over a band (ConvertBandLevels8's contract) with the node look-up Lookup.
template <typename Lookup>
COLOUR_FN uint32_t ConvertBandLevels8In(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                                        const uint32_t* bitTable) {
  EightInkPass<Lookup> pass(w, DrawNoiseWord(&w.randomState), bitTable);
  int32_t row[kPatternLength];
  GetInterleavePattern(w.interleaveCode, row);
  PatternWalk pattern(row, patternIndex);
  const int32_t endX = static_cast<int32_t>(w.endX);
  // The line pointers in locals while the pass runs (the stores of the
  // levels could otherwise reach them).
  uint8_t* in0 = lines[0];
  uint8_t* in1 = lines[1];
  // Code 0 four pairs at a time while none of them is the band's odd last column.
  if (w.interleaveCode == 0) {
    for (; x + 8 <= endX; x += 8) {
      pass.FourPairs(in0, in1);
      in0 += 8 * kInputPixelBytes;
      in1 += 8 * kInputPixelBytes;
    }
  }
  for (; x < endX; x += 2) {
    int32_t code = w.interleaveCode;
    if (x == endX - 1) code = code == -1 ? -2 : 1;
    uint32_t p[4];
    if (code == 0) {
      ReadTwo(in0, p[0], p[1]);
      ReadTwo(in1, p[2], p[3]);
    } else if (code == -1) {
      ReadLighterTwo(in0, p[0], p[1]);
      ReadLighterTwo(in1, p[2], p[3]);
    } else if (code == -2) {
      ReadLighterAndWhite(in0, p[0], p[1]);
      ReadLighterAndWhite(in1, p[2], p[3]);
    } else {
      const bool moves = pattern.Advance();
      p[0] = p[1] = LoadPixel(in0);
      p[2] = p[3] = LoadPixel(in1);
      if (moves) {
        in0 += kInputPixelBytes;
        in1 += kInputPixelBytes;
      }
    }
    pass.Pair(p);
  }
  pass.Finish();
  lines[0] = in0;
  lines[1] = in1;
  return 0;
}

}  // namespace DITHRA_COLOUR_ISA
}  // namespace colour
}  // namespace dithra
