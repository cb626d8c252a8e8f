/*
 * Fills the level record of a band's lead-in pair from the zone that holds its column. Margins and
 * middle copy one dot-level set; the two ramps mix set 0 with the band set in 32nds. In a ramp
 * ZoneDotValues writes all three values of a pixel, LeadInLevels just value 2. The zone is found
 * in the clipped window but the blend step comes from the work block's own, so a ramp does not
 * shift with the band's start.
 */
#include "render/halftone/engine1/kernels/band/lead_in_levels.h"

#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/kernels/lead_in.h"

namespace dithra {
namespace {

void ZoneDotValues(const HtEngine1Work& w, int32_t planes, int32_t x, const LineWindow& clipped,
                   const InkRecord& inks, int32_t bandSet, LevelRecord* out) {
  const ZoneRecord* z = clipped.zone;
  auto copy = [&](int32_t set) {
    if (planes == 8) {
      CopyDotLevels8(inks, w.dotLevels, set, out);
    } else {
      CopyDotLevels4(inks, w.dotLevels, set, out);
    }
  };
  auto blend = [&](int32_t zone, int32_t setA, int32_t setB) {
    const int32_t t = ZoneBlendStep(w, zone, x);
    // The weights sum to 32 and t belongs to the second set, so passing the sets in reverse order
    // turns zone 1's rise into zone 3's fall.
    const int32_t weights[2] = {32 - t, t};
    for (int32_t s = 0; s < planes; ++s) {
      const int32_t table = kPlaneLevelTable[s];
      const int32_t entries[4] = {inks.pixel[0][s], inks.pixel[1][s], inks.pixel[2][s], inks.pixel[3][s]};
      int32_t values[12];
      BlendBlockEntries(entries, weights, setA, setB, w.dotLevels[table], values);
      // Each level table owns 12 slots of the record, three values for each of four pixels: table
      // 2 fills v[24] to v[35].
      for (int32_t i = 0; i < 12; ++i) out->v[12 * table + i] = static_cast<uint32_t>(values[i]);
    }
  };
  if (x < z[0].end) {
    copy(0);
  } else if (x < z[1].end) {
    blend(1, 0, bandSet);
  } else if (x < z[2].end) {
    copy(bandSet);
  } else if (x < z[3].end) {
    blend(3, bandSet, 0);
  } else if (x < z[4].end) {
    copy(0);
  }
}

void LeadInLevels(int32_t planes, int32_t column, const InkRecord& inks, const LineWindow& clipped,
                  const HtEngine1Work& w, int32_t bandSet, LevelRecord* out) {
  int32_t zone = 0;
  while (zone < kZoneCount && clipped.zone[zone].end <= column) ++zone;
  switch (zone) {
    case 0:
    case 4:
      (planes == 4 ? CopyDotLevels4 : CopyDotLevels8)(inks, w.dotLevels, 0, out);
      break;
    case 2:
      (planes == 4 ? CopyDotLevels4 : CopyDotLevels8)(inks, w.dotLevels, bandSet, out);
      break;
    case 1:
    case 3: {
      // Zone 1 ramps from set 0 up to the band set, zone 3 back down.
      const int32_t t = ZoneBlendStep(w, zone, column);
      for (int32_t c = 0; c < planes; ++c) {
        const int32_t table = kPlaneLevelTable[c];
        for (int32_t i = 0; i < 4; ++i) {
          // The mask keeps the index inside the table, which relies on kDotLevelEntries being a
          // power of two.
          const uint32_t e = static_cast<uint32_t>(inks.pixel[i][c]) & (kDotLevelEntries - 1);
          const int32_t band = static_cast<int32_t>(w.dotLevels[table].set[bandSet][e].value[2]);
          const int32_t margin = static_cast<int32_t>(w.dotLevels[table].set[0][e].value[2]);
          // With band 100, margin 20 and t = 8, zone 1 gives (800 + 480) / 32 = 40 and zone 3
          // gives (2400 + 160) / 32 = 80. Slots 0 and 1 of each pixel keep what the record held
          // before.
          out->v[12 * table + 3 * i + 2] = static_cast<uint32_t>(
              zone == 1 ? (band * t + margin * (32 - t)) / 32 : (band * (32 - t) + margin * t) / 32);
        }
      }
      break;
    }
    default:
      break;  // a column past the window: nothing written
  }
}

}  // namespace

void ZoneDotValues4(const HtEngine1Work& w, int32_t x, const LineWindow& clipped, const InkRecord& inks,
                    int32_t bandSet, LevelRecord* out) {
  ZoneDotValues(w, 4, x, clipped, inks, bandSet, out);
}

void ZoneDotValues8(const HtEngine1Work& w, int32_t x, const LineWindow& clipped, const InkRecord& inks,
                    int32_t bandSet, LevelRecord* out) {
  ZoneDotValues(w, 8, x, clipped, inks, bandSet, out);
}

void LeadInDotLevels4(int32_t column, const InkRecord& inks, const LineWindow& clipped, const HtEngine1Work& w,
                      int32_t bandSet, LevelRecord* out) {
  LeadInLevels(4, column, inks, clipped, w, bandSet, out);
}
void LeadInDotLevels8(int32_t column, const InkRecord& inks, const LineWindow& clipped, const HtEngine1Work& w,
                      int32_t bandSet, LevelRecord* out) {
  LeadInLevels(8, column, inks, clipped, w, bandSet, out);
}

}  // namespace dithra
