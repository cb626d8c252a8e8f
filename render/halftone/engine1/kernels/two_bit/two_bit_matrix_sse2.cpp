// The threshold-matrix kernel with the four pixels of a pair in the lanes of
// one register: their three values against their four cells in three
// comparisons, the codes taken out by two movemasks and a table. A zone
// read as it stands (flag 1) reads its set directly; a ramp blends as the
// block walk does: the matrix kernel of every lane form but the portable
// one (../lanes/two_bit_lane_forms.cpp). SSE2 is all it needs, which every
// x86-64 processor has.
#include <emmintrin.h>

#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"

namespace dithra {
namespace {

// The lanes hold the pixels in the order of their cells: p0, p2, p1, p3.
constexpr int32_t kLanePixel[4] = {0, 2, 1, 3};

// Each set bit of a four-lane mask moved to its pixel's low code bit.
struct SpreadTable {
  uint8_t bits[16];
};
constexpr SpreadTable MakeSpread() {
  SpreadTable t{};
  for (uint32_t m = 0; m < 16; ++m) {
    uint32_t s = 0;
    for (int32_t j = 0; j < 4; ++j) {
      if ((m >> j) & 1u) s |= 1u << BlockCodeShift(kLanePixel[j]);
    }
    t.bits[m] = static_cast<uint8_t>(s);
  }
  return t;
}
constexpr SpreadTable kSpread = MakeSpread();

// CumulativeCode of the four lanes against the block's cells, laid out as
// BlockCodeShift places them: the high code bit is "above value 2 or value
// 1", the low one "above value 2, or above value 0 but not value 1".
inline uint32_t BlockCodes(__m128i v0, __m128i v1, __m128i v2, const int16_t* cells) {
  const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells));
  const __m128i cell = _mm_srai_epi32(_mm_unpacklo_epi16(raw, raw), 16);
  const __m128i above2 = _mm_cmpgt_epi32(v2, cell);
  const __m128i above1 = _mm_cmpgt_epi32(v1, cell);
  const __m128i above0 = _mm_cmpgt_epi32(v0, cell);
  const __m128i high = _mm_or_si128(above2, above1);
  const __m128i low = _mm_or_si128(above2, _mm_andnot_si128(above1, above0));
  const uint32_t h = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(high)));
  const uint32_t l = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(low)));
  return kSpread.bits[l] | static_cast<uint32_t>(kSpread.bits[h]) << 1;
}

// An entry's three values and the word after them (the entries of a set
// run past every entry an ink byte selects, so the fourth word is there).
inline __m128i LoadEntry(const DotLevelEntry& e) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&e)); }

inline uint32_t FlatCodes(const DotLevelEntry& e, const int16_t* cells) {
  const __m128i v = LoadEntry(e);
  return BlockCodes(_mm_shuffle_epi32(v, 0x00), _mm_shuffle_epi32(v, 0x55), _mm_shuffle_epi32(v, 0xAA), cells);
}

// A detail pair of a flag-1 zone: each pixel its own entry of the set, the
// four entries turned so that each value has the pixels in its lanes.
inline uint32_t DetailCodes(const DotLevelEntry* set, uint32_t level, const int16_t* cells) {
  static_assert(kLanePixel[1] == 2 && kLanePixel[2] == 1, "lanes p0, p2, p1, p3");
  const __m128i e[4] = {LoadEntry(set[DetailEntry(level, 0)]), LoadEntry(set[DetailEntry(level, 2)]),
                        LoadEntry(set[DetailEntry(level, 1)]), LoadEntry(set[DetailEntry(level, 3)])};
  const __m128i t0 = _mm_unpacklo_epi32(e[0], e[1]);
  const __m128i t1 = _mm_unpacklo_epi32(e[2], e[3]);
  const __m128i t2 = _mm_unpackhi_epi32(e[0], e[1]);
  const __m128i t3 = _mm_unpackhi_epi32(e[2], e[3]);
  return BlockCodes(_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1), _mm_unpacklo_epi64(t2, t3), cells);
}

// Any pair of a ramp zone, its values blended at column x. Out of line:
// ramps are short, and the walk keeps its words in registers without it.
__attribute__((noinline))
uint32_t RampCodes(ZoneLevels& zone, int32_t x, bool detail, uint32_t level, const int16_t* cells) {
  zone.AtColumn(x);
  DotValues px[4];
  for (int32_t j = 0; j < 4; ++j) {
    px[j] = zone.Entry(detail ? DetailEntry(level, kLanePixel[j]) : 2 * (level & 255u));
  }
  __m128i v[3];
  for (int32_t k = 0; k < 3; ++k) v[k] = _mm_setr_epi32(px[0].v[k], px[1].v[k], px[2].v[k], px[3].v[k]);
  return BlockCodes(v[0], v[1], v[2], cells);
}

}  // namespace

void Ht1Line2BitMatrixSse2(const TwoBitLineArgs& a) {
  TwoBitWords words(a);
  LocalTwoBitWords local(words);
  const HtEngine1Work& w = *a.work;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  uint32_t i = a.matrixIndex;
  uint32_t pair = 0;  // into the level array and the detail bitmap
  // In locals: the stores of the words could otherwise reach them.
  const uint32_t* const levels = a.levels;
  const uint32_t* const detailBits = a.detail;
  const int16_t* const matrixCells = w.matrix.cells;
  for (int32_t k = 0; k < kZoneCount; ++k) {
    const ZoneRecord& z = a.window->zone[k];
    if (z.start >= z.end) continue;
    ZoneLevels zone(w, *a.table, z, k, a.bandSet);
    const DotLevelEntry* set = z.flag != 0 ? a.table->set[ZoneSetsOf(k, a.bandSet).b] : nullptr;
    const int32_t end = z.end;
    for (int32_t x = z.start; x < end; x += 2, ++pair) {
      i = (i + 4) & wrap;
      const int16_t* cells = matrixCells + i;
      const uint32_t level = levels[pair];
      const bool detail = ((detailBits[pair >> 5] >> (pair & 31u)) & 1u) != 0;
      uint32_t codes = 0;
      if (!detail && (level & 255u) == 0) {
        codes = 0;  // a blank pair sets no dots
      } else if (set == nullptr) {
        codes = RampCodes(zone, x, detail, level, cells);
      } else if (detail) {
        codes = DetailCodes(set, level, cells);
      } else {
        codes = FlatCodes(set[2 * (level & 255u)], cells);
      }
      local.Put(codes);
    }
  }
  local.Return();
  words.Finish(w.band.bitOffset, w.band.width);
}

}  // namespace dithra
