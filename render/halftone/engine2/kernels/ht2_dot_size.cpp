/*
 * Gathers the cumulative dot thresholds that PickDotSize reads for a 2 x 2 block, for all eight
 * inks at once. Ht2LookupBlockThresholds finds the block's zone and either copies one set or
 * blends two, writing into the caller's record. Set 2 holds values for a single line, so
 * Ht2BlendDotTablesByRow has to rebuild it before a lookup that names set 2.
 */
#include "render/halftone/engine2/kernels/ht2_dot_size.h"

#include "render/halftone/engine2/kernels/ht2_frame.h"
#include "render/halftone/kernels/two_bit_tables.h"

namespace dithra {

void Ht2CopyBlockThresholds(const uint32_t grey[4], const Ht2DotTables& tables, int32_t set, BlockThresholds* out) {
  for (int32_t b = 0; b < kHt2Inks; ++b) {
    for (int32_t p = 0; p < 4; ++p) {
      const int32_t* entry = tables[b][set] + 3 * (grey[p] & 255u);
      for (int32_t k = 0; k < 3; ++k) out->v[12 * b + 3 * p + k] = static_cast<uint32_t>(entry[k]);
    }
  }
}

void Ht2BlendBlockThresholds(const uint32_t grey[4], const int32_t weights[2], int32_t setA, int32_t setB,
                             const int32_t (&slot)[kDotTableSets][kGreyLevels * 3], uint32_t block[12]) {
  for (int32_t p = 0; p < 4; ++p) {
    const int32_t* a = slot[setA] + 3 * (grey[p] & 255u);
    const int32_t* b = slot[setB] + 3 * (grey[p] & 255u);
    for (int32_t k = 0; k < 3; ++k) {
      // With weights 24 and 8, thresholds 4000 and 800 give (96000 + 6400) / 32 = 3200.
      block[3 * p + k] = static_cast<uint32_t>((a[k] * weights[0] + b[k] * weights[1]) / 32);
    }
  }
}

void Ht2LookupBlockThresholds(int32_t x, const uint32_t grey[4], const LineWindow& cut, const LineWindow& uncut,
                              int32_t set, const Ht2DotTables& tables, BlockThresholds* out) {
  // The cut zones locate the block; flag and ramp weight come from the uncut ones, so a column's
  // blend does not depend on where the band is cut.
  const int32_t zone = Ht2ZoneAt(cut, x);
  if (zone >= kZoneCount) return;
  if (uncut.zone[zone].flag != 0) {
    Ht2CopyBlockThresholds(grey, tables, zone == 2 ? set : 0, out);
    return;
  }
  // Zone 1 mixes set 0 (32 - w) with the line's set (w); zone 3 the other way round.
  const int32_t w = ZoneStep(uncut.zone[zone], x);
  const int32_t weights[2] = {32 - w, w};
  const int32_t setA = zone == 1 ? 0 : set;
  const int32_t setB = zone == 1 ? set : 0;
  for (int32_t b = 0; b < kHt2Inks; ++b) Ht2BlendBlockThresholds(grey, weights, setA, setB, tables[b], out->v + 12 * b);
}

void Ht2BlendDotTablesByRow(int64_t y, Ht2DotTables& tables, const int32_t ramp[6], const int32_t bounds[6]) {
  BlendSet2ByRow(y, &tables[0][0][0], kGreyLevels * 3, ramp, bounds);
}

DotCodeMasks GetDotCodeMasks() {
  const TwoBitTables& t = GetTwoBitTables();
  return {t.code1, t.code2, t.code3};
}

}  // namespace dithra
