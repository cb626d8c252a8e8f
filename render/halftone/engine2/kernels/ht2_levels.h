// The one-bit dot levels of a pixel pair by where it lies on the line: the
// edges read set 0, the body the line's set, the ramps blend the two with
// a weight taken from the uncut zone.
#pragma once

#include <cstdint>

#include "render/halftone/engine2/ht2_tables.h"
#include "render/halftone/kernels/line_window.h"

namespace dithra {

using Ht2LevelTables = int32_t[kEngineDotSlots][kDotTableSets][kGreyLevels];

// out[4s + j] = level of greys[j] in set `set` of slot s (s = 0..7); greys
// in the order line 0 first, line 0 second, line 1 first, line 1 second.
void LookupLevelSet(const uint32_t greys[4], const Ht2LevelTables& tables, int32_t set, int32_t out[32]);

// The same through the zone of x: the first cut zone whose end lies beyond
// x decides; past every zone the levels are 0.
void LookupZoneLevels(int32_t x, const uint32_t greys[4], const LineWindow& cut, const LineWindow& uncut, int32_t set,
                      const Ht2LevelTables& tables, int32_t out[32]);

// The level of one grey in zone z of a slot's three sets, for a pair at x.
class Ht2ZoneLevel {
 public:
  Ht2ZoneLevel(const int32_t (*slot)[kGreyLevels], const LineWindow& uncut, int32_t zone, int32_t set)
      : uncut_(uncut.zone[zone]), flat_(uncut.zone[zone].flag != 0) {
    const ZoneSets sets = ZoneSetsOf(zone, set);
    a_ = slot[sets.a];
    b_ = slot[sets.b];
  }
  void AtColumn(int32_t x) {
    if (!flat_) t_ = ZoneStep(uncut_, x);
  }
  int32_t Level(uint32_t grey) const {
    grey &= 255u;
    return flat_ ? b_[grey] : BlendZoneValue(a_[grey], b_[grey], t_);
  }

 private:
  const ZoneRecord& uncut_;
  bool flat_;
  int32_t t_ = 0;
  const int32_t* a_;
  const int32_t* b_;
};

}  // namespace dithra
