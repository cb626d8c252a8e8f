/*
 * Finds the cell holding each of the three inputs, brings the three offsets onto the first cell's
 * width d, and lets ChooseTetrahedron pick four corners whose weights are in units of d. The blend
 * of their linearised inks is therefore divided by d before the inverse curve.
 */
#include "render/halftone/icc/icc_tetrahedral.h"

#include <algorithm>

namespace dithra {
namespace {

// The cell of a 16-bit value on an axis of 8-bit positions taken x 257.
uint32_t UpperNode16(const uint8_t* nodes, uint32_t count, uint32_t v) {
  // Starts at 1 so that i - 1 is a node too. A value on a node stays in the cell below: with nodes
  // 0, 128, 255, the value 32896 (128 x 257) gives 1.
  uint32_t i = 1;
  while (i + 1 < count && v > nodes[i] * 257u) ++i;
  return i;
}

}  // namespace

void InterpolateTetrahedral(const GridAxes& g, const LimitCurves& curves, const uint16_t rgb[3], uint8_t* out) {
  const uint32_t a = rgb[0], b = rgb[1], c = rgb[2];
  const uint32_t i = UpperNode16(g.nodes[0], g.size[0], a);
  const uint32_t j = UpperNode16(g.nodes[1], g.size[1], b);
  const uint32_t k = UpperNode16(g.nodes[2], g.size[2], c);
  const uint32_t d = (g.nodes[0][i] - g.nodes[0][i - 1]) * 257u;
  const uint32_t wb = (g.nodes[1][j] - g.nodes[1][j - 1]) * 257u;
  const uint32_t wc = (g.nodes[2][k] - g.nodes[2][k - 1]) * 257u;
  // The positions span 0..65535, so every value lies inside its cell.
  const uint32_t fa = a - g.nodes[0][i - 1] * 257u;
  // With d = 8224 and wb = 4112, an offset of 2056 becomes 4112, half a cell on both scales. Node
  // positions must rise strictly, or wb is 0.
  const uint32_t fb = static_cast<uint32_t>(uint64_t{b - g.nodes[1][j - 1] * 257u} * d / wb);
  const uint32_t fc = static_cast<uint32_t>(uint64_t{c - g.nodes[2][k - 1] * 257u} * d / wc);
  TetraCorner corners[4];
  ChooseTetrahedron(fa, fb, fc, d, corners);

  const uint8_t* nodes[4];
  for (uint32_t n = 0; n < 4; ++n) {
    const TetraCorner& t = corners[n];
    const uint64_t node = (uint64_t{i - 1 + t.di} * g.size[1] + (j - 1 + t.dj)) * g.size[2] + (k - 1 + t.dk);
    nodes[n] = g.table + node * g.channels;
  }
  for (uint32_t ch = 0; ch < g.channels; ++ch) {
    uint64_t sum = 0;
    for (uint32_t n = 0; n < 4; ++n) sum += uint64_t{curves.limit[nodes[n][ch]]} * corners[n].weight;
    const uint64_t v = ((sum * 8) / d) >> 3;
    const uint32_t at16 = static_cast<uint32_t>(std::min<uint64_t>(v, 65535));
    out[ch] = static_cast<uint8_t>(EvaluateLimitInverse(curves.inverse, at16));
  }
}

}  // namespace dithra
