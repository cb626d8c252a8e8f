/*
 * Reduces node positions to 8 bits, then tests whether the first axis can be divided into six
 * distinct steps.
 */
#include "render/halftone/icc/icc_grid_nodes.h"

#include <algorithm>

#include "render/halftone/support/result_codes.h"

namespace dithra {

void ScaleIccNodesTo8Bit(IccState& st) {
  for (uint32_t axis = 0; axis < 3; ++axis) {
    const uint32_t n = std::min<uint32_t>(st.gridSize[axis], 64);
    for (uint32_t u = 0; u < n; ++u) st.nodePositions[axis][u] >>= 8;
    if (n > 0) st.nodePositions[axis][n - 1] = 255;
  }
}

uint32_t CheckIccNodes(const IccState& st) {
  const int32_t g = static_cast<int32_t>(std::min<uint32_t>(st.gridSize[0], 64));
  if (g == 0) return kBadData;
  int32_t u1 = -1, u2 = -1;
  for (int32_t u = 0; u < std::min(g, 32); ++u) {
    if (u1 < 0 && st.nodePositions[0][u] >= 85) u1 = u;
    if (u2 < 0 && st.nodePositions[0][u] >= 210) u2 = u;
  }
  if (u1 < 0 || u2 < 0) return kBadData;
  const int32_t p1 = u1 * 32 / g;
  const int32_t p2 = u2 * 32 / g;
  if (p1 < 3 || p2 < 3) return kBadData;
  // With 17 even nodes, positions reach 85 at u1 = 6 and 210 at u2 = 14, so p1 = 11, p2 = 26 and
  // the steps are 0, 5, 11, 18, 28, 29. Equal neighbours are refused.
  const int32_t steps[6] = {0, p1 / 2, p1, p1 + (p2 - p1) / 2, p2 + (29 - p2) * 95 / 100, 29};
  for (int32_t i = 1; i < 6; ++i) {
    if (steps[i] == steps[i - 1]) return kBadData;
  }
  return kOk;
}

uint32_t UseIccGridNodes(LutSeparation* s) {
  if (!s || !s->record) return kBadData;
  ScaleIccNodesTo8Bit(s->icc);
  return CheckIccNodes(s->icc);
}

}  // namespace dithra
