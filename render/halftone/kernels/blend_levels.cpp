/*
 * Rewrites set 2 of the level tables as a mix, in 32nds, of margin set 0 and middle set 1 for one
 * line. Both entry points share BlendValues and differ only in the first value they rewrite. Sets
 * 0 and 1 are only read, so the blend can be redone for another line without building up error.
 */
#include "render/halftone/kernels/blend_levels.h"

namespace dithra {

int32_t VerticalBlendStep(int64_t y, int32_t start, int32_t end) {
  const int64_t length = static_cast<int64_t>(end) - start;
  if (length == 0) return 0;
  return static_cast<int32_t>((end - y) * 32 / length);
}

namespace {

// Values firstValue..2 of every entry of set 2.
void BlendValues(int32_t y, DotLevelTable tables[kPlaneCount], const int32_t zoneEnds[6], const int32_t zoneBounds[6],
                 int32_t firstValue) {
  const bool lower = y >= zoneBounds[2];
  const int32_t t =
      lower ? VerticalBlendStep(y, zoneEnds[3], zoneEnds[4]) : VerticalBlendStep(y, zoneEnds[1], zoneEnds[2]);
  // Lower range: set 0 weighs 32 - t; upper range: set 1 does.
  for (int32_t k = 0; k < kPlaneCount; ++k) {
    DotLevelTable& table = tables[k];
    for (int32_t e = 0; e < kDotLevelEntries; ++e) {
      for (int32_t i = firstValue; i < 3; ++i) {
        const int64_t margin = static_cast<int32_t>(table.set[0][e].value[i]);
        const int64_t middle = static_cast<int32_t>(table.set[1][e].value[i]);
        // With margin 0, middle 320 and t = 8, the lower range gives 80 and the upper 240.
        const int64_t v = lower ? (margin * (32 - t) + middle * t) / 32 : (middle * (32 - t) + margin * t) / 32;
        table.set[2][e].value[i] = static_cast<uint32_t>(v);
      }
    }
  }
}

}  // namespace

void BlendDotLevelsByLine(int32_t y, DotLevelTable tables[kPlaneCount], const int32_t zoneEnds[6],
                          const int32_t zoneBounds[6]) {
  BlendValues(y, tables, zoneEnds, zoneBounds, 2);
}

void BlendDotTablesByLine(int32_t y, DotLevelTable tables[kPlaneCount], const int32_t zoneEnds[6],
                          const int32_t zoneBounds[6]) {
  BlendValues(y, tables, zoneEnds, zoneBounds, 0);
}

}  // namespace dithra
