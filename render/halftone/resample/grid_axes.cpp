/*
 * Turns ink tables and auxiliary tables into one grid form, refuses grids that cannot be read, and
 * does the tetrahedral look-up in them. InkGridAxes or ClutGridAxes builds a view that owns
 * nothing, CheckGridAxes must pass it, and TetrahedralSums then reads it without checks of its
 * own. The sums come back undivided, with their divisor, so that a caller can blend two of them
 * before dividing.
 */
#include "render/halftone/resample/grid_axes.h"

#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

bool AxisSpansLevels(const uint8_t* nodes, uint32_t count) {
  // The count is tested before the last position is read, since 0 would wrap in count - 1.
  if (!nodes || count < 2 || count > kMaxGridNodes || nodes[0] != 0 || nodes[count - 1] != 255) return false;
  for (uint32_t i = 1; i < count; ++i) {
    if (nodes[i] <= nodes[i - 1]) return false;
  }
  return true;
}

// A negative count becomes 0, which CheckGridAxes refuses on every axis, the fourth included.
uint32_t ToCount(int32_t v) { return v < 0 ? 0u : static_cast<uint32_t>(v); }

}  // namespace

uint32_t CheckGridAxes(const GridAxes& g) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!AxisSpansLevels(g.nodes[axis], g.size[axis])) return kBadData;
  }
  // With a single node the fourth axis has no cell, so its positions may be null.
  if (g.size[3] != 1 && !AxisSpansLevels(g.nodes[3], g.size[3])) return kBadData;
  if (g.channels < 1 || g.channels > kMaxInks || !g.table) return kBadData;
  return kOk;
}

GridAxes InkGridAxes(const HtParamRecord& r) {
  return GridAxes{{ToCount(r.gridR), ToCount(r.gridG), ToCount(r.gridB), ToCount(r.gridW)},
                  {r.nodesR, r.nodesG, r.nodesB, r.nodesW},
                  r.inkCount,
                  r.inkTable};
}

bool ClutGridAxes(const ClutBlock& b, uint8_t positions[3][64], GridAxes* grid) {
  const uint32_t sizes[3] = {b.gridR, b.gridG, b.gridB};
  const uint32_t* nodes[3] = {b.nodesR, b.nodesG, b.nodesB};
  for (int axis = 0; axis < 3; ++axis) {
    // Tested before the copy, which would otherwise run past the 64 entries of a row in positions.
    // The grid points into that array, so the array must outlive it.
    if (sizes[axis] > kMaxGridNodes) return false;
    for (uint32_t i = 0; i < sizes[axis]; ++i) {
      // A cast would fold 256 to 0 and hide a bad table.
      if (nodes[axis][i] > 255) return false;
      positions[axis][i] = static_cast<uint8_t>(nodes[axis][i]);
    }
  }
  *grid = GridAxes{{b.gridR, b.gridG, b.gridB, 1}, {positions[0], positions[1], positions[2], nullptr}, b.channels,
                   b.table};
  return true;
}

// Walks from the lower to the upper corner, stepping along the axis of the largest fraction first;
// each weight is the gap between neighbouring fractions. With d = 51 and (30, 10, 20) the second
// case gives 21, 10, 10 and 10, together 51. The fractions must not exceed d, or d minus the
// largest would wrap.
void ChooseTetrahedron(uint32_t fa, uint32_t fb, uint32_t fc, uint32_t d, TetraCorner corners[4]) {
  if (fa >= fb && fa < fc) {
    corners[0] = {0, 0, 0, d - fc}, corners[1] = {0, 0, 1, fc - fa}, corners[2] = {1, 0, 1, fa - fb}, corners[3] = {1, 1, 1, fb};
  } else if (fa >= fb && fb < fc) {
    corners[0] = {0, 0, 0, d - fa}, corners[1] = {1, 0, 0, fa - fc}, corners[2] = {1, 0, 1, fc - fb}, corners[3] = {1, 1, 1, fb};
  } else if (fa >= fb) {
    corners[0] = {0, 0, 0, d - fa}, corners[1] = {1, 0, 0, fa - fb}, corners[2] = {1, 1, 0, fb - fc}, corners[3] = {1, 1, 1, fc};
  } else if (fa >= fc) {
    corners[0] = {0, 0, 0, d - fb}, corners[1] = {0, 1, 0, fb - fa}, corners[2] = {1, 1, 0, fa - fc}, corners[3] = {1, 1, 1, fc};
  } else if (fb < fc) {
    corners[0] = {0, 0, 0, d - fc}, corners[1] = {0, 0, 1, fc - fb}, corners[2] = {0, 1, 1, fb - fa}, corners[3] = {1, 1, 1, fa};
  } else {
    corners[0] = {0, 0, 0, d - fb}, corners[1] = {0, 1, 0, fb - fc}, corners[2] = {0, 1, 1, fc - fa}, corners[3] = {1, 1, 1, fa};
  }
}

void TetrahedralSums(const GridAxes& g, uint32_t a, uint32_t b, uint32_t c, uint32_t l, uint32_t channels,
                     uint32_t* sums, uint32_t* width) {
  const uint32_t i = UpperNode(g.nodes[0], g.size[0], a);
  const uint32_t j = UpperNode(g.nodes[1], g.size[1], b);
  const uint32_t k = UpperNode(g.nodes[2], g.size[2], c);
  const uint32_t d = g.nodes[0][i] - g.nodes[0][i - 1];
  const uint32_t fa = a - g.nodes[0][i - 1];
  // The second and third fractions are rescaled to the first axis's cell width so that the three
  // can be compared: 40 in a cell of 85 becomes 40 * 51 / 85 = 24 when d is 51.
  const uint32_t fb = (b - g.nodes[1][j - 1]) * d / (g.nodes[1][j] - g.nodes[1][j - 1]);
  const uint32_t fc = (c - g.nodes[2][k - 1]) * d / (g.nodes[2][k] - g.nodes[2][k - 1]);

  TetraCorner corners[4];
  ChooseTetrahedron(fa, fb, fc, d, corners);

  for (uint32_t ch = 0; ch < channels; ++ch) sums[ch] = 0;
  for (const TetraCorner& corner : corners) {
    // The fourth axis varies fastest, then the third, the second and the first. UpperNode returns
    // at least 1, so the lower corner never wraps.
    const uint64_t node =
        ((uint64_t{i - 1 + corner.di} * g.size[1] + (j - 1 + corner.dj)) * g.size[2] + (k - 1 + corner.dk)) * g.size[3] + l;
    const uint8_t* p = g.table + node * g.channels;
    for (uint32_t ch = 0; ch < channels; ++ch) sums[ch] += p[ch] * corner.weight;
  }
  *width = d;
}

}  // namespace dithra
