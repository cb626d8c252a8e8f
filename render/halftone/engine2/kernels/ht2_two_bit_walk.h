// The walk every two-bit line routine of the second engine makes: the cut
// zones in order, one pixel pair (two pixels of each band line) at a time,
// the matrix index stepped before each pair, the three thresholds of each
// pixel from its zone's level set (or the blend of two sets on a ramp), and
// the output words filled, stored and finished. What a routine decides per
// pair is the callback's.
#pragma once

#include <cstdint>

#include "render/halftone/engine2/kernels/ht2_two_bit.h"

namespace dithra {

constexpr int32_t kHt2SetEntries = 256 * 3;

// The three cumulative thresholds (small, medium, large) of the four pixels
// of a pair, in the order line 0 first, line 0 second, line 1 first, line 1
// second; a plain zone points into the table, a ramp into `blend`.
struct Ht2PairThresholds {
  const int32_t* pixel[4];
  int32_t blend[4][3];
};

// The codes of a pair: pixel j's two-bit code at bits 2j.
inline uint32_t Ht2PixelCode(uint32_t codes, int32_t j) { return (codes >> (2 * j)) & 3u; }

inline void Ht2StoreLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// pair(x, thresholds, cells) decides the pair whose first pixel is at x and
// returns its codes; cells points at its four cells (line 0 first at 0,
// line 1 first at 1, line 0 second at 2, line 1 second at 3). Returns the x
// of the last pair, or -1 when the walk met no pair.
template <typename Pair>
int32_t Ht2WalkInkLine(const HtEngine2& e, const Ht2InkLine& a, Pair&& pair) {
  const ThresholdMatrix& m = e.tables.matrix;
  const uint32_t wrap = static_cast<uint32_t>(m.width) * static_cast<uint32_t>(m.height) - 1u;
  const int16_t* cells = reinterpret_cast<const int16_t*>(m.cells);
  const uint32_t* small = a.small;
  uint32_t w0 = a.words[0], w1 = a.words[1];
  int32_t p = a.position;
  uint32_t n = 0;
  uint32_t i = a.matrixIndex;
  const uint32_t* grey = a.greyLine;
  int32_t lastX = -1;
  // The level sets each zone reads: a blend of A(z) and B(z) on the ramps.
  const int32_t setA[kZoneCount] = {0, a.set, a.set, 0, 0};
  const int32_t setB[kZoneCount] = {0, 0, a.set, a.set, 0};
  for (int32_t z = 0; z < kZoneCount; ++z) {
    const ZoneRecord& cut = a.cutZones->zone[z];
    if (cut.start >= cut.end) continue;
    const ZoneRecord& whole = a.edgeZones->zone[z];
    const int32_t* tableA = a.slotTables + setA[z] * kHt2SetEntries;
    const int32_t* tableB = a.slotTables + setB[z] * kHt2SetEntries;
    const bool plain = cut.flag != 0;
    int32_t offset = cut.start - whole.start;
    Ht2PairThresholds th;
    for (int32_t x = cut.start; x < cut.end; x += 2, offset += 2) {
      i = (i + 4) & wrap;
      const uint32_t g = *grey++;
      const uint32_t greys[4] = {g >> 24, (g >> 16) & 255u, (g >> 8) & 255u, g & 255u};
      if (plain) {
        for (int32_t j = 0; j < 4; ++j) th.pixel[j] = tableB + 3 * greys[j];
      } else {
        const int32_t w = offset * 32 / whole.length;
        for (int32_t j = 0; j < 4; ++j) {
          const int32_t* va = tableA + 3 * greys[j];
          const int32_t* vb = tableB + 3 * greys[j];
          for (int32_t k = 0; k < 3; ++k) th.blend[j][k] = (vb[k] * (32 - w) + va[k] * w) / 32;
          th.pixel[j] = th.blend[j];
        }
      }
      const uint32_t codes = pair(x, th, cells + i);
      w0 |= Ht2PixelCode(codes, 0) * small[p] | Ht2PixelCode(codes, 1) * small[p + 1];
      w1 |= Ht2PixelCode(codes, 2) * small[p] | Ht2PixelCode(codes, 3) * small[p + 1];
      lastX = x;
      p += 2;
      if (small[p + 1] == 0) {
        Ht2StoreLe32(a.out[1] + n, w1);
        Ht2StoreLe32(a.out[0] + n, w0);
        n += 4;
        w0 = w1 = 0;
        p = 0;
      }
    }
  }
  const uint32_t tail = ((e.band.width + e.band.bitOffset) % 16 + 3) / 4;
  if (tail >= 1 && p != 0) {
    for (uint32_t b = 0; b < tail; ++b) {
      a.out[1][n + b] = static_cast<uint8_t>(w1 >> (8 * b));
      a.out[0][n + b] = static_cast<uint8_t>(w0 >> (8 * b));
    }
  }
  return lastX;
}

// The dot code that a pixel's cell earns against its cumulative thresholds:
// large first, then medium, then small; equal is not below.
inline uint32_t Ht2MatrixCode(const int32_t* t, int32_t cell) {
  if (t[2] > cell) return 3;
  if (t[1] > cell) return 2;
  if (t[0] > cell) return 1;
  return 0;
}

}  // namespace dithra
