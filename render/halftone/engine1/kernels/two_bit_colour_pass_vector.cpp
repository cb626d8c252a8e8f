// The eight-ink colour pass with its pair in one register: the four input
// pixels as the lanes of one value, tested flat in one go (byte-wise
// distances against the spread) and averaged in 16-bit lanes; a node is one
// 64-bit word, smoothed in one step; a pair's eight plane levels are built
// in two registers (a byte transpose of the four nodes of a detail pair) and
// four pairs at a time are turned plane-major and stored 16 bytes a plane.
// Its levels, detail bitmap, generator word and input pointers are those of
// the pair-by-pair form. SSE2 is all it needs; elsewhere the pair-by-pair
// form stands in.
#include "render/halftone/engine1/kernels/two_bit_colour_pass.h"

#include <cstring>

#include "render/halftone/engine1/kernels/band_frame.h"
#include "render/halftone/engine1/kernels/ink_grid.h"
#include "render/halftone/engine1/kernels/interleave_pattern.h"
#include "render/halftone/engine1/kernels/two_bit_pair_rules.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dithra {

#if defined(__SSE2__)
namespace {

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

inline uint32_t LoadPixel(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A pair's two pixels of one line by the interleave code: both (code 0),
// the lighter of each two (-1), the lighter of two and white (-2).
inline void ReadTwo(uint8_t*& line, uint32_t& first, uint32_t& second) {
  first = LoadPixel(line);
  second = LoadPixel(line + kInputPixelBytes);
  line += 2 * kInputPixelBytes;
}
inline void ReadLighterTwo(uint8_t*& line, uint32_t& first, uint32_t& second) {
  first = LoadPixel(LighterOfTwo(line));
  second = LoadPixel(LighterOfTwo(line + 2 * kInputPixelBytes));
  line += 4 * kInputPixelBytes;
}
inline void ReadLighterAndWhite(uint8_t*& line, uint32_t& first, uint32_t& second) {
  first = LoadPixel(LighterOfTwo(line));
  second = first | 0x00FFFFFFu;  // white, with the first pixel's tag
  line += 2 * kInputPixelBytes;
}

inline uint64_t ReadNode(const uint32_t* table, uint32_t node) {
  return static_cast<uint64_t>(table[2 * node]) | static_cast<uint64_t>(table[2 * node + 1]) << 32;
}

inline uint32_t Channel(uint32_t pixel, int32_t c) { return (pixel >> (8 * c)) & 255u; }

// Every channel of p0 near p3's, p1 near p0's and p1 near p2's.
inline bool FlatPair(__m128i px) {
  const __m128i a = _mm_shuffle_epi32(px, _MM_SHUFFLE(1, 1, 1, 0));
  const __m128i b = _mm_shuffle_epi32(px, _MM_SHUFFLE(2, 2, 0, 3));
  const __m128i distance = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
  const __m128i over = _mm_and_si128(_mm_subs_epu8(distance, _mm_set1_epi8(static_cast<char>(kFlatSpread))),
                                     _mm_set1_epi32(0x00FFFFFF));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
}

// Every channel of pixel a within the smoothing limit of pixel b's.
inline bool CloseTo(uint32_t a, uint32_t b) {
  const __m128i x = _mm_cvtsi32_si128(static_cast<int32_t>(a));
  const __m128i y = _mm_cvtsi32_si128(static_cast<int32_t>(b));
  const __m128i distance = _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x));
  const __m128i limit = _mm_setr_epi8(kSmoothLimit[0], kSmoothLimit[1], kSmoothLimit[2], -1, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0, 0, 0, 0);
  const __m128i over = _mm_subs_epu8(distance, limit);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
}

// The eight levels of a pair, bytes 0-3 of the nodes in `low`, 4-7 in `high`.
struct PairLevels {
  __m128i low, high;
};

inline PairLevels FlatLevels(uint64_t node) {
  const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<int64_t>(node)), _mm_setzero_si128());
  return {_mm_unpacklo_epi16(bytes, _mm_setzero_si128()), _mm_unpackhi_epi16(bytes, _mm_setzero_si128())};
}

// Byte r of each node into lane r, node 0 in its top byte.
inline PairLevels DetailLevels(const uint64_t node[4]) {
  const auto in = [&](int32_t k) { return _mm_cvtsi64_si128(static_cast<int64_t>(node[k])); };
  const __m128i n32 = _mm_unpacklo_epi8(in(3), in(2));
  const __m128i n10 = _mm_unpacklo_epi8(in(1), in(0));
  return {_mm_unpacklo_epi16(n32, n10), _mm_unpackhi_epi16(n32, n10)};
}

// Four pairs' levels, pair-major, turned plane-major and stored a plane a
// register, or (for the band's last pairs) plane by plane.
class LevelStores {
 public:
  explicit LevelStores(HtEngine1Work& w) {
    for (int32_t r = 0; r < 8; ++r) out_[r] = w.levelArrays[kPlaneOfByte.plane[r]];
  }
  void Put(uint32_t pair, const PairLevels& l) {
    const uint32_t slot = pair & 3u;
    low_[slot] = l.low;
    high_[slot] = l.high;
    if (slot == 3) {
      Store(low_, pair - 3, 0);
      Store(high_, pair - 3, 4);
    }
  }
  // The pairs after the last full group of four; `pairs` in all.
  void Finish(uint32_t pairs) {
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
  void Store(const __m128i rows[4], uint32_t at, int32_t firstByte) {
    const __m128i t0 = _mm_unpacklo_epi32(rows[0], rows[1]);
    const __m128i t1 = _mm_unpacklo_epi32(rows[2], rows[3]);
    const __m128i t2 = _mm_unpackhi_epi32(rows[0], rows[1]);
    const __m128i t3 = _mm_unpackhi_epi32(rows[2], rows[3]);
    const __m128i columns[4] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1), _mm_unpacklo_epi64(t2, t3),
                                _mm_unpackhi_epi64(t2, t3)};
    for (int32_t c = 0; c < 4; ++c) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out_[firstByte + c] + at), columns[c]);
    }
  }
  uint32_t* out_[8];
  __m128i low_[4] = {};
  __m128i high_[4] = {};
};

}  // namespace

uint32_t ConvertBandLevels8Vector(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                                  const uint32_t* bitTable) {
  uint32_t r = DrawNoiseWord(&w.randomState);
  int32_t row[kPatternLength];
  GetInterleavePattern(w.interleaveCode, row);
  PatternWalk pattern(row, patternIndex);
  const int32_t endX = static_cast<int32_t>(w.endX);
  const uint32_t* const tables[2] = {w.inkTables[1], w.inkTables[0]};  // by "tag is table A's"
  const int32_t* const scale = w.levelScale;
  bool previousFlat = false;
  uint32_t previousPixel = 0;  // p0 of the last flat pair
  uint64_t previous = 0;
  uint32_t pair = 0;
  DetailBitmapWriter detail(w.detailBitmap, bitTable);
  LevelStores stores(w);
  // The line pointers in locals while the pass runs (the stores of the
  // levels could otherwise reach them).
  uint8_t* in0 = lines[0];
  uint8_t* in1 = lines[1];
  for (; x < endX; x += 2) {
    const uint32_t n = NoiseOf(r);
    const uint32_t roundBit = RoundingBitOf(r);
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
    const __m128i px = _mm_setr_epi32(static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1]),
                                      static_cast<int32_t>(p[2]), static_cast<int32_t>(p[3]));
    if (FlatPair(px)) {
      // Channel sums in 16-bit lanes: pixels 0 + 2 and 1 + 3, then the two halves.
      const __m128i zero = _mm_setzero_si128();
      __m128i sum = _mm_add_epi16(_mm_unpacklo_epi8(px, zero), _mm_unpackhi_epi8(px, zero));
      sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), 2);
      const int32_t c0 = _mm_extract_epi16(sum, 0), c1 = _mm_extract_epi16(sum, 1), c2 = _mm_extract_epi16(sum, 2);
      const uint32_t* table = tables[(p[0] >> 24) == kTagInkTableA];
      uint64_t node = ReadNode(table, InkGridNode(scale, c0, c1, c2, n));
      const bool smooth = previousFlat && CloseTo(p[0], previousPixel);
      if (smooth) node = AverageBytes<uint64_t>(node, previous, roundBit, kKeep);
      previous = node;
      previousPixel = p[0];
      stores.Put(pair, FlatLevels(node));
      previousFlat = true;
    } else {
      detail.MarkDetail();
      uint64_t nodes[4];
      for (int32_t i = 0; i < 4; ++i) {
        const uint32_t* table = tables[(p[i] >> 24) == kTagInkTableA];
        nodes[i] = ReadNode(table, InkGridNode(scale, static_cast<int32_t>(Channel(p[i], 0)),
                                               static_cast<int32_t>(Channel(p[i], 1)),
                                               static_cast<int32_t>(Channel(p[i], 2)), n));
      }
      stores.Put(pair, DetailLevels(nodes));
      previousFlat = false;
    }
    r = StepNoise(r);
    ++pair;
    detail.NextPair();
  }
  stores.Finish(pair);
  lines[0] = in0;
  lines[1] = in1;
  detail.Finish();
  return 0;
}

#else

uint32_t ConvertBandLevels8Vector(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                                  const uint32_t* bitTable) {
  return ConvertBandLevels8(w, patternIndex, x, lines, bitTable);
}

#endif

}  // namespace dithra
