// The one-bit threshold-matrix kernel: each pixel of a pair is dotted when
// its dot level lies above its matrix cell. A flat pair looks its level up
// once for all four pixels; the kernel draws no noise and keeps nothing.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/halftone/engine1/kernels/one_bit/one_bit_line.h"
#include "render/halftone/kernels/matrix_indices.h"

namespace dithra {
namespace {

// Bit 1: the pair's first pixel, bit 0: its second (the order of a byte's bits).
inline uint32_t DotsOf(int32_t first, int32_t second, int16_t cellFirst, int16_t cellSecond) {
  return static_cast<uint32_t>(first > cellFirst) << 1 | static_cast<uint32_t>(second > cellSecond);
}

// Positions p and p + 1 of a word sit in bits 8 (p / 8) + 7 - p mod 8 and
// the one below.
inline int32_t PairShift(int32_t p) { return 8 * (p >> 3) + 6 - (p & 7); }

// Where the pairs of a zone leave off for the next: matrix index, the words
// being filled, the position in them and the output offset.
struct MatrixRun {
  uint32_t index;
  uint32_t words[2];
  int32_t position;
  uint32_t offset;
};

// The run's words while the pairs of a zone fill them, held in locals.
class PairWords {
 public:
  explicit PairWords(const MatrixRun& run)
      : w0_(run.words[0]), w1_(run.words[1]), p_(run.position), offset_(run.offset) {}
  // The pair's dots at the current position (bit 1: its first pixel); a
  // full pair of words is stored line 1 first.
  void Put(uint8_t* const out[2], uint32_t d0, uint32_t d1) {
    const int32_t shift = PairShift(p_);
    w0_ |= d0 << shift;
    w1_ |= d1 << shift;
    p_ += 2;
    if (p_ == 32) {
      OneBitPlaneOutput::StoreWordPair(out, offset_, w0_, w1_);
      offset_ += 4;
      w0_ = w1_ = 0;
      p_ = 0;
    }
  }
  void SaveTo(MatrixRun* run) const {
    run->words[0] = w0_;
    run->words[1] = w1_;
    run->position = p_;
    run->offset = offset_;
  }

 private:
  uint32_t w0_, w1_;
  int32_t p_;
  uint32_t offset_;
};

// The pairs of a ramp zone: each column blends sets A and B.
void RampMatrixZone(const OneBitLineArgs& a, int32_t zone, MatrixRun* run, PairWalk* walk) {
  const HtEngine1Work& w = *a.work;
  const ZoneRecord& z = a.window->zone[zone];
  const int16_t* cells = w.matrix.cells;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  ZoneLevels level(w, *a.table, z, zone, a.bandSet);
  auto levelOf = [&](uint32_t e) { return level.Entry(e).v[2]; };
  uint32_t i = run->index;
  PairWords words(*run);
  for (int32_t x = z.start; x < z.end; x += 2) {
    i = (i + 4) & wrap;
    level.AtColumn(x);
    const int16_t* c = cells + i;  // row r col c, row r + 1 col c, row r col c + 1, row r + 1 col c + 1
    const uint32_t v = walk->level();
    uint32_t d0 = 0, d1 = 0;
    if (!walk->detail()) {
      if (v != 0) {
        const int32_t l = levelOf(2 * v);
        d0 = DotsOf(l, l, c[0], c[2]);
        d1 = DotsOf(l, l, c[1], c[3]);
      }
    } else {
      d0 = DotsOf(levelOf(DetailEntry(v, 0)), levelOf(DetailEntry(v, 1)), c[0], c[2]);
      d1 = DotsOf(levelOf(DetailEntry(v, 2)), levelOf(DetailEntry(v, 3)), c[1], c[3]);
    }
    words.Put(a.out, d0, d1);
    walk->Next();
  }
  words.SaveTo(run);
  run->index = i;
}

// One pair of a zone that reads set B as it stands: every ink byte b has
// one level, entry 2b's value 2. A flat pair spreads its byte over the four
// pixels (a flat 0 dots nothing, whatever its level); a detail pair holds
// one byte per pixel. Branch-free, as detail and flat pairs mix in a picture.
struct PlainPair {
  uint32_t bytes;  // the four pixels' bytes, first pixel of line 0 high
  bool live;       // false: no dot at all
};
inline PlainPair PlainPairOf(PairWalk* walk) {
  const uint32_t v = walk->level();
  const bool detail = walk->detail();
  return {detail ? v : (v & 255u) * 0x01010101u, detail || v != 0};
}

void PlainMatrixPairs(const OneBitLineArgs& a, const DotLevelEntry* plain, int32_t pairs, MatrixRun* run,
                      PairWalk* sharedWalk) {
  PairWalk walkCopy = *sharedWalk;  // in registers while the pairs run
  PairWalk* walk = &walkCopy;
  const HtEngine1Work& w = *a.work;
  const int16_t* cells = w.matrix.cells;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  auto levelOf = [plain](uint32_t byte) { return static_cast<int32_t>(plain[2 * byte].value[2]); };
  uint32_t i = run->index;
  PairWords words(*run);
  for (int32_t k = 0; k < pairs; ++k) {
    i = (i + 4) & wrap;
    const int16_t* c = cells + i;
    const PlainPair q = PlainPairOf(walk);
    const uint32_t live = q.live ? ~0u : 0u;
    const uint32_t d0 = DotsOf(levelOf(q.bytes >> 24), levelOf((q.bytes >> 16) & 255u), c[0], c[2]) & live;
    const uint32_t d1 = DotsOf(levelOf((q.bytes >> 8) & 255u), levelOf(q.bytes & 255u), c[1], c[3]) & live;
    words.Put(a.out, d0, d1);
    walk->Next();
  }
  *sharedWalk = walkCopy;
  words.SaveTo(run);
  run->index = i;
}

#if defined(__SSE2__)
// Eight pairs at a time, sixteen positions of each line compared at once.
constexpr int32_t kGroupPairs = 8;
// Below this many pairs a zone is not worth the level table.
constexpr int32_t kGroupedZonePairs = 64;

// A word's bits reversed within each byte: bit q (position q counted from
// the word's first pixel) goes to bit 8 (q / 8) + 7 - q mod 8, where the
// output keeps position q, and back.
inline uint32_t ReverseBitsInBytes(uint32_t x) {
  x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
  x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
  return ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
}

// The levels of set B as 16-bit values for the compares; false when one is
// above 32767 (it would dot even a cell of 32767). A level below -32768
// dots nothing, as -32768 does.
bool SixteenBitLevels(const DotLevelEntry* plain, int16_t (&out)[256]) {
  for (int32_t b = 0; b < 256; ++b) {
    const int32_t v = static_cast<int32_t>(plain[2 * b].value[2]);
    if (v > 32767) return false;
    out[b] = static_cast<int16_t>(v < -32768 ? -32768 : v);
  }
  return true;
}

// The table a pair without dots reads: -32768 lies above no cell.
struct NoDotLevels {
  int16_t v[256];
  constexpr NoDotLevels() : v() {
    for (int16_t& x : v) x = -32768;
  }
};
constexpr NoDotLevels kNoDot;

// Line l's cells of four pairs from two loads of eight cells: each pair's
// cells are (line 0, line 1) for its first column, then for its second.
inline __m128i LineCells(__m128i a, __m128i b, int32_t line) {
  if (line == 0) {
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
  }
  return _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16));
}

// Dots of sixteen positions: bit j for position j.
inline uint32_t Dots16(const int16_t* levels, __m128i cellsLow, __m128i cellsHigh) {
  const __m128i low = _mm_cmpgt_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels)), cellsLow);
  const __m128i high = _mm_cmpgt_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + 8)), cellsHigh);
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
}

// The detail bits of pairs n .. n + 7 of the band, bit k for pair n + k.
inline uint32_t EightDetailBits(const uint32_t* detail, uint32_t n) {
  const uint32_t shift = n % 32;
  uint32_t bits = detail[n / 32] >> shift;
  if (shift > 32 - kGroupPairs) bits |= detail[n / 32 + 1] << (32 - shift);
  return bits;
}

// The levels of line 0 and line 1 of eight pairs from their level words
// (PlainPairOf, eight at a time).
inline void EightPairLevels(const int16_t (&levels)[256], const uint32_t* words, uint32_t detailBits,
                            int16_t* line0, int16_t* line1) {
  for (int32_t k = 0; k < kGroupPairs; ++k) {
    const uint32_t v = words[k];
    const bool detail = (detailBits >> k) & 1u;
    const uint32_t bytes = detail ? v : (v & 255u) * 0x01010101u;
    const int16_t* table = detail || v != 0 ? levels : kNoDot.v;
    line0[2 * k] = table[bytes >> 24];
    line0[2 * k + 1] = table[(bytes >> 16) & 255u];
    line1[2 * k] = table[(bytes >> 8) & 255u];
    line1[2 * k + 1] = table[bytes & 255u];
  }
}

// As PlainMatrixPairs, eight pairs at a time while the matrix does not wrap
// inside the eight; the last pairs and the wrapping groups one at a time.
// While the groups run, the words are kept in position order (bit q:
// position q), turned into the output's order only when they are stored.
void GroupedMatrixPairs(const OneBitLineArgs& a, const int16_t (&levels)[256], int32_t pairs, MatrixRun* run,
                        PairWalk* walk, const DotLevelEntry* plain) {
  const HtEngine1Work& w = *a.work;
  const int16_t* cells = w.matrix.cells;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  uint32_t n = walk->index();
  while (pairs >= kGroupPairs) {
    if (((run->index + 4) & wrap) + 4 * (kGroupPairs - 1) > wrap) {  // the matrix wraps inside the group
      PlainMatrixPairs(a, plain, 1, run, walk);
      ++n;
      --pairs;
      continue;
    }
    uint64_t n0 = ReverseBitsInBytes(run->words[0]);
    uint64_t n1 = ReverseBitsInBytes(run->words[1]);
    int32_t p = run->position;
    uint32_t offset = run->offset;
    uint32_t index = run->index;
    for (; pairs >= kGroupPairs; pairs -= kGroupPairs, n += kGroupPairs) {
      const uint32_t first = (index + 4) & wrap;
      if (first + 4 * (kGroupPairs - 1) > wrap) break;
      alignas(16) int16_t line0[2 * kGroupPairs], line1[2 * kGroupPairs];
      EightPairLevels(levels, a.levels + n, EightDetailBits(a.detail, n), line0, line1);
      const __m128i* c = reinterpret_cast<const __m128i*>(cells + first);
      const __m128i c0 = _mm_loadu_si128(c), c1 = _mm_loadu_si128(c + 1);
      const __m128i c2 = _mm_loadu_si128(c + 2), c3 = _mm_loadu_si128(c + 3);
      n0 |= static_cast<uint64_t>(Dots16(line0, LineCells(c0, c1, 0), LineCells(c2, c3, 0))) << p;
      n1 |= static_cast<uint64_t>(Dots16(line1, LineCells(c0, c1, 1), LineCells(c2, c3, 1))) << p;
      p += 2 * kGroupPairs;
      if (p >= 32) {
        OneBitPlaneOutput::StoreWordPair(a.out, offset, ReverseBitsInBytes(static_cast<uint32_t>(n0)),
                                         ReverseBitsInBytes(static_cast<uint32_t>(n1)));
        offset += 4;
        n0 >>= 32;
        n1 >>= 32;
        p -= 32;
      }
      index = first + 4 * (kGroupPairs - 1);
    }
    run->words[0] = ReverseBitsInBytes(static_cast<uint32_t>(n0));
    run->words[1] = ReverseBitsInBytes(static_cast<uint32_t>(n1));
    run->position = p;
    run->offset = offset;
    run->index = index;
    walk->MoveTo(n);
  }
  walk->MoveTo(n);
  PlainMatrixPairs(a, plain, pairs, run, walk);
}
#endif

void PlainMatrixZone(const OneBitLineArgs& a, int32_t zone, MatrixRun* run, PairWalk* walk, bool grouped) {
  const ZoneRecord& z = a.window->zone[zone];
  if (z.end <= z.start) return;
  const int32_t pairs = (z.end - z.start + 1) / 2;
  const DotLevelEntry* plain = a.table->set[ZoneSetsOf(zone, a.bandSet).b];
#if defined(__SSE2__)
  int16_t levels[256];
  if (grouped && pairs >= kGroupedZonePairs && SixteenBitLevels(plain, levels)) {
    GroupedMatrixPairs(a, levels, pairs, run, walk, plain);
    return;
  }
#else
  (void)grouped;
#endif
  PlainMatrixPairs(a, plain, pairs, run, walk);
}

void MatrixLine(const OneBitLineArgs& a, bool grouped) {
  const HtEngine1Work& w = *a.work;
  MatrixRun run{a.matrixIndex, {a.words[0], a.words[1]}, a.startPosition, 0};
  PairWalk walk(a.levels, a.detail, a.tables->bitTable);
  for (int32_t k = 0; k < kZoneCount; ++k) {
    if (a.window->zone[k].flag != 0) {
      PlainMatrixZone(a, k, &run, &walk, grouped);
    } else {
      RampMatrixZone(a, k, &run, &walk);
    }
  }
  OneBitPlaneOutput::StoreLastBytes(a.out, run.offset, run.words[0], run.words[1], run.position, w.band.bitOffset,
                                    w.band.width);
}

}  // namespace

void Ht1Line1BitMatrix(const OneBitLineArgs& a) { MatrixLine(a, true); }
void Ht1Line1BitMatrixPairByPair(const OneBitLineArgs& a) { MatrixLine(a, false); }

}  // namespace dithra
