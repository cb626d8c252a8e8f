// The one-bit threshold-matrix kernel: each pixel of a pair is dotted when
// its dot level lies above its matrix cell. A flat pair looks its level up
// once for all four pixels; the kernel draws no noise and keeps nothing.
#include "render/halftone/engine1/kernels/matrix_indices.h"
#include "render/halftone/engine1/kernels/one_bit_line.h"

namespace dithra {
namespace {

// Bit 1: the pair's first pixel, bit 0: its second (the order of a byte's bits).
inline uint32_t DotsOf(int32_t first, int32_t second, int16_t cellFirst, int16_t cellSecond) {
  return static_cast<uint32_t>(first > cellFirst) << 1 | static_cast<uint32_t>(second > cellSecond);
}

// The pairs of one zone. A plain zone reads value 2 of set B straight; a
// ramp blends per column. The words and the position p run on from zone to
// zone; a full pair of words is stored line 1 first.
template <bool Plain>
void MatrixZone(const OneBitLineArgs& a, int32_t zone, uint32_t* index, uint32_t words[2], int32_t* position,
                uint32_t* offset, PairWalk* walk) {
  const HtEngine1Work& w = *a.work;
  const ZoneRecord& z = a.window->zone[zone];
  const int16_t* cells = w.matrix.cells;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  ZoneLevels level(w, *a.table, z, zone, a.bandSet);
  const DotLevelEntry* plain = a.table->set[ZoneSetsOf(zone, a.bandSet).b];
  auto levelOf = [&](uint32_t e) {
    return Plain ? static_cast<int32_t>(plain[e & (kDotLevelEntries - 1)].value[2]) : level.Entry(e).v[2];
  };
  uint32_t i = *index;
  uint32_t w0 = words[0], w1 = words[1];
  int32_t p = *position;
  for (int32_t x = z.start; x < z.end; x += 2) {
    i = (i + 4) & wrap;
    if (!Plain) level.AtColumn(x);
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
    // Positions p and p + 1 sit in bits 8 (p / 8) + 7 - p mod 8 and the one below.
    const int32_t shift = 8 * (p >> 3) + 6 - (p & 7);
    w0 |= d0 << shift;
    w1 |= d1 << shift;
    p += 2;
    if (p == 32) {
      OneBitPlaneOutput::StoreWordPair(a.out, *offset, w0, w1);
      *offset += 4;
      w0 = w1 = 0;
      p = 0;
    }
    walk->Next();
  }
  *index = i;
  words[0] = w0;
  words[1] = w1;
  *position = p;
}

}  // namespace

void Ht1Line1BitMatrix(const OneBitLineArgs& a) {
  const HtEngine1Work& w = *a.work;
  uint32_t index = a.matrixIndex;
  uint32_t words[2] = {a.words[0], a.words[1]};
  int32_t position = a.startPosition;
  uint32_t offset = 0;
  PairWalk walk(a.levels, a.detail, a.tables->bitTable);
  for (int32_t k = 0; k < kZoneCount; ++k) {
    if (a.window->zone[k].flag != 0) {
      MatrixZone<true>(a, k, &index, words, &position, &offset, &walk);
    } else {
      MatrixZone<false>(a, k, &index, words, &position, &offset, &walk);
    }
  }
  OneBitPlaneOutput::StoreLastBytes(a.out, offset, words[0], words[1], position, w.band.bitOffset, w.band.width);
}

}  // namespace dithra
