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

// The pairs of a ramp zone: each column blends sets A and B.
void RampMatrixZone(const OneBitLineArgs& a, int32_t zone, MatrixRun* run, PairWalk* walk) {
  const HtEngine1Work& w = *a.work;
  const ZoneRecord& z = a.window->zone[zone];
  const int16_t* cells = w.matrix.cells;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  ZoneLevels level(w, *a.table, z, zone, a.bandSet);
  auto levelOf = [&](uint32_t e) { return level.Entry(e).v[2]; };
  uint32_t i = run->index;
  uint32_t w0 = run->words[0], w1 = run->words[1];
  int32_t p = run->position;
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
    w0 |= d0 << PairShift(p);
    w1 |= d1 << PairShift(p);
    p += 2;
    if (p == 32) {
      OneBitPlaneOutput::StoreWordPair(a.out, run->offset, w0, w1);
      run->offset += 4;
      w0 = w1 = 0;
      p = 0;
    }
    walk->Next();
  }
  run->index = i;
  run->words[0] = w0;
  run->words[1] = w1;
  run->position = p;
}

// The pairs of a zone that reads set B as it stands: every ink byte b has
// one level, entry 2b's value 2. A flat pair spreads its byte over the four
// pixels (a flat 0 dots nothing, whatever its level); a detail pair holds
// one byte per pixel. Branch-free, as detail and flat pairs mix in a picture.
void PlainMatrixZone(const OneBitLineArgs& a, int32_t zone, MatrixRun* run, PairWalk* walk) {
  const HtEngine1Work& w = *a.work;
  const ZoneRecord& z = a.window->zone[zone];
  const int16_t* cells = w.matrix.cells;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  const DotLevelEntry* plain = a.table->set[ZoneSetsOf(zone, a.bandSet).b];
  auto levelOf = [plain](uint32_t byte) { return static_cast<int32_t>(plain[2 * byte].value[2]); };
  uint32_t i = run->index;
  uint32_t w0 = run->words[0], w1 = run->words[1];
  int32_t p = run->position;
  for (int32_t x = z.start; x < z.end; x += 2) {
    i = (i + 4) & wrap;
    const int16_t* c = cells + i;
    const uint32_t v = walk->level();
    const bool detail = walk->detail();
    const uint32_t bytes = detail ? v : (v & 255u) * 0x01010101u;
    const uint32_t live = detail || v != 0 ? ~0u : 0u;
    const uint32_t d0 = DotsOf(levelOf(bytes >> 24), levelOf((bytes >> 16) & 255u), c[0], c[2]) & live;
    const uint32_t d1 = DotsOf(levelOf((bytes >> 8) & 255u), levelOf(bytes & 255u), c[1], c[3]) & live;
    const int32_t shift = PairShift(p);
    w0 |= d0 << shift;
    w1 |= d1 << shift;
    p += 2;
    if (p == 32) {
      OneBitPlaneOutput::StoreWordPair(a.out, run->offset, w0, w1);
      run->offset += 4;
      w0 = w1 = 0;
      p = 0;
    }
    walk->Next();
  }
  run->index = i;
  run->words[0] = w0;
  run->words[1] = w1;
  run->position = p;
}

}  // namespace

void Ht1Line1BitMatrix(const OneBitLineArgs& a) {
  const HtEngine1Work& w = *a.work;
  MatrixRun run{a.matrixIndex, {a.words[0], a.words[1]}, a.startPosition, 0};
  PairWalk walk(a.levels, a.detail, a.tables->bitTable);
  for (int32_t k = 0; k < kZoneCount; ++k) {
    (a.window->zone[k].flag != 0 ? PlainMatrixZone : RampMatrixZone)(a, k, &run, &walk);
  }
  OneBitPlaneOutput::StoreLastBytes(a.out, run.offset, run.words[0], run.words[1], run.position, w.band.bitOffset,
                                    w.band.width);
}

}  // namespace dithra
