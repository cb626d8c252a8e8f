/*
 * Evaluates the profile's grid at 16-bit coordinates, for a free RGB point or along the gray
 * diagonal. Both ways clamp to the axis ends, find the enclosing cell with UpperNode and weight
 * the table values at its corners. CheckIccGrid must have passed first: IccGrayAxis calls it
 * itself, while IccTrilinear leaves it to the caller.
 */
#include "render/halftone/icc/icc_grid_eval.h"

#include <algorithm>

#include "render/halftone/resample/grid_axes.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Where a coordinate lies on one axis: the lower node and the fraction t / w.
struct AxisCell {
  uint32_t lower;
  // Distance from the lower node and the cell's width; the width is above 0 as long as positions
  // rise strictly.
  uint64_t t, w;
};

AxisCell Locate(const uint32_t* positions, uint32_t count, uint32_t v) {
  v = std::clamp(v, positions[0], positions[count - 1]);
  // For positions 0, 32768, 65535 and v = 40000 the upper node is 2, giving lower 1, t = 7232 and
  // w = 32767.
  const uint32_t u = UpperNode(positions, count, v);
  return AxisCell{u - 1, v - positions[u - 1], uint64_t{positions[u]} - positions[u - 1]};
}

}  // namespace

uint32_t CheckIccGrid(const IccState& st) {
  if (!st.table) return kBadData;
  for (uint32_t axis = 0; axis < 3; ++axis) {
    const uint32_t n = st.gridSize[axis];
    if (n < 2 || n > 64 || n != st.gridSize[0]) return kBadData;
    for (uint32_t u = 1; u < n; ++u) {
      if (st.nodePositions[axis][u] <= st.nodePositions[axis][u - 1]) return kBadData;
    }
  }
  return kOk;
}

void IccTrilinear(const IccState& st, uint32_t x, uint32_t y, uint32_t z, uint16_t out[3]) {
  const AxisCell cx = Locate(st.nodePositions[0], st.gridSize[0], x);
  const AxisCell cy = Locate(st.nodePositions[1], st.gridSize[1], y);
  const AxisCell cz = Locate(st.nodePositions[2], st.gridSize[2], z);
  // Each weight is a product of three factors of at most 65535 and a corner
  // value is at most 65535, so the exact weighted sum fits 64 bits.
  const uint64_t denominator = cx.w * cy.w * cz.w;
  uint64_t sums[3] = {0, 0, 0};
  for (uint32_t corner = 0; corner < 8; ++corner) {
    // The corner's three bits choose the upper or lower node per axis: corner 5 (binary 101) is
    // upper x, lower y, upper z.
    const uint32_t di = corner >> 2, dj = (corner >> 1) & 1, dk = corner & 1;
    const uint64_t weight = (di ? cx.t : cx.w - cx.t) * (dj ? cy.t : cy.w - cy.t) * (dk ? cz.t : cz.w - cz.t);
    if (weight == 0) continue;
    const uint64_t node =
        (uint64_t{cx.lower + di} * st.gridSize[1] + (cy.lower + dj)) * st.gridSize[2] + (cz.lower + dk);
    for (uint32_t c = 0; c < 3; ++c) sums[c] += weight * st.table[node * 3 + c];
  }
  for (uint32_t c = 0; c < 3; ++c) {
    // Half the denominator is added to round. That still fits, since 65535 to the fourth power
    // lies about 1.1e15 below 2^64 and the half is at most about 1.4e14.
    out[c] = static_cast<uint16_t>((sums[c] + denominator / 2) / denominator);
  }
}

uint32_t IccGrayAxis(const IccState& st, int32_t v, uint16_t out[3]) {
  if (st.spaceKind != kIccRgb || CheckIccGrid(st) != kOk) return kBadData;
  const uint32_t* p = st.nodePositions[0];
  const uint32_t n = st.gridSize[0];
  const uint32_t at = std::clamp<uint32_t>(static_cast<uint32_t>(std::max(v, 0)), p[0], p[n - 1]);
  const uint32_t u = UpperNode(p, n, at);
  const uint32_t w = p[u] - p[u - 1];
  const uint64_t hi = (uint64_t{at - p[u - 1]} << 16) / w;
  const uint64_t lo = (uint64_t{p[u] - at} << 16) / w;
  // For 17 nodes this is 307, and 16 x 307 = 4912 is the last of the 4913 nodes.
  const uint64_t step = (uint64_t{st.gridSize[1]} + 1) * st.gridSize[0] + 1;  // from one diagonal node to the next
  const uint16_t* upper = st.table + u * step * 3;
  const uint16_t* lower = st.table + (u - 1) * step * 3;
  // Truncated weights can lose a unit: one third into a cell they are 21845 and 43690, so two
  // corners of 65535 give 65534.
  for (uint32_t c = 0; c < 3; ++c) out[c] = static_cast<uint16_t>((upper[c] * hi + lower[c] * lo) >> 16);
  return kOk;
}

}  // namespace dithra
