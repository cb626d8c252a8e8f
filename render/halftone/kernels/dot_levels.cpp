/*
 * Turns the ink entries of a pixel pair into dot-level values, filed by level table rather than by
 * plane; both entry points share one loop and differ only in plane count.
 */
#include "render/halftone/kernels/dot_levels.h"

namespace dithra {
namespace {

void CopyPlanes(const InkRecord& inks, const DotLevelTable tables[kPlaneCount], int32_t set, int32_t planes,
                LevelRecord* out) {
  for (int32_t c = 0; c < planes; ++c) {
    const int32_t t = kPlaneLevelTable[c];
    for (int32_t i = 0; i < 4; ++i) {
      // Entries 0..510 of 512: an ink record holds twice an ink byte.
      const DotLevelEntry& e = tables[t].set[set][inks.pixel[i][c] & (kDotLevelEntries - 1)];
      // Plane 0 reads table 1, so its pixel 2 fills v[18..20]. Four planes fill v[0..47] and leave
      // the rest untouched.
      for (int32_t k = 0; k < 3; ++k) out->v[12 * t + 3 * i + k] = e.value[k];
    }
  }
}

}  // namespace

void CopyDotLevels4(const InkRecord& inks, const DotLevelTable tables[kPlaneCount], int32_t set, LevelRecord* out) {
  CopyPlanes(inks, tables, set, 4, out);
}

void CopyDotLevels8(const InkRecord& inks, const DotLevelTable tables[kPlaneCount], int32_t set, LevelRecord* out) {
  CopyPlanes(inks, tables, set, 8, out);
}

}  // namespace dithra
