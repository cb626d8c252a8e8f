/*
 * Turns the greys of a two by two pixel block into dot levels for each ink slot, either straight
 * from one table set or through the zone of the block's column.
 */
#include "render/halftone/engine2/kernels/ht2_levels.h"

#include "render/halftone/engine2/kernels/ht2_frame.h"

namespace dithra {

void LookupLevelSet(const uint32_t greys[4], const Ht2LevelTables& tables, int32_t set, int32_t out[32]) {
  for (int32_t s = 0; s < kHt2Inks; ++s) {
    for (int32_t j = 0; j < 4; ++j) out[4 * s + j] = tables[s][set][greys[j] & 255u];
  }
}

void LookupZoneLevels(int32_t x, const uint32_t greys[4], const LineWindow& cut, const LineWindow& uncut, int32_t set,
                      const Ht2LevelTables& tables, int32_t out[32]) {
  const int32_t zone = Ht2ZoneAt(cut, x);
  if (zone >= kZoneCount) {
    for (int32_t i = 0; i < 32; ++i) out[i] = 0;
    return;
  }
  for (int32_t s = 0; s < kHt2Inks; ++s) {
    Ht2ZoneLevel level(tables[s], uncut, zone, set);
    // Must come before Level: on a ramp, Level blends with the weight set here for x.
    level.AtColumn(x);
    for (int32_t j = 0; j < 4; ++j) out[4 * s + j] = level.Level(greys[j]);
  }
}

}  // namespace dithra
