// What every line kernel walks: the zones of the band with the dot values
// each column reads (set B in a flag-1 zone, the blend of sets A and B in a
// ramp), the level array and detail bitmap a pair at a time, and the
// column where the band's pairs end.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/band/work_block.h"
#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/kernels/line_window.h"

namespace dithra {

// The three values of an entry: small amount, medium amount, large level.
struct DotValues {
  int32_t v[3];
};

// The dot values a zone reads: set B as it stands in a flag-1 zone, else the
// blend of sets A and B at the block's column.
class ZoneLevels {
 public:
  ZoneLevels(const HtEngine1Work& w, const DotLevelTable& table, const ZoneRecord& clipped, int32_t zone,
             int32_t bandSet)
      : w_(w), zone_(zone), flat_(clipped.flag != 0) {
    const ZoneSets sets = ZoneSetsOf(zone, bandSet);
    a_ = table.set[sets.a];
    b_ = table.set[sets.b];
  }
  // The blend step for column x (no effect in a flag-1 zone).
  void AtColumn(int32_t x) {
    if (!flat_) t_ = ZoneBlendStep(w_, zone_, x);
  }
  DotValues Entry(uint32_t e) const {
    e &= kDotLevelEntries - 1;
    const DotLevelEntry& b = b_[e];
    if (flat_) {
      return {{static_cast<int32_t>(b.value[0]), static_cast<int32_t>(b.value[1]), static_cast<int32_t>(b.value[2])}};
    }
    const DotLevelEntry& a = a_[e];
    DotValues d;
    for (int32_t k = 0; k < 3; ++k) {
      d.v[k] = BlendZoneValue(static_cast<int32_t>(a.value[k]), static_cast<int32_t>(b.value[k]), t_);
    }
    return d;
  }

 private:
  const HtEngine1Work& w_;
  int32_t zone_;
  bool flat_;
  int32_t t_ = 0;
  const DotLevelEntry* a_;
  const DotLevelEntry* b_;
};

// The walk along the level array and the detail bitmap, one pair at a time.
class PairWalk {
 public:
  PairWalk(const uint32_t* levels, const uint32_t* detail, const uint32_t* bitTable)
      : levels_(levels), detail_(detail), bitTable_(bitTable) {}
  uint32_t level() const { return levels_[index_]; }
  bool detail() const { return (detail_[word_] & bitTable_[bit_]) != 0; }
  void Next() {
    ++index_;
    ++bit_;
    if (bitTable_[bit_] == 0) {
      ++word_;
      bit_ = 0;
    }
  }
  // The current pair's index. The kernels' bit tables hold 1 << i for bits
  // 0..31 of a detail word, one pair a bit, so a kernel that takes several
  // pairs at once finds their detail bits from the index alone.
  uint32_t index() const { return index_; }
  // Moves on to pair `index`, as calls of Next() would.
  void MoveTo(uint32_t index) {
    index_ = index;
    word_ = index / 32;
    bit_ = index % 32;
  }

 private:
  const uint32_t* levels_;
  const uint32_t* detail_;
  const uint32_t* bitTable_;
  uint32_t index_ = 0;
  uint32_t word_ = 0;
  uint32_t bit_ = 0;
};

// The largest end of the clipped zones, empty zones included.
int32_t FinalColumn(const LineWindow& window);

// Entry of the pixel packed at bits 8 (3 - i) of a detail word.
inline uint32_t DetailEntry(uint32_t word, int32_t i) { return 2 * ((word >> (8 * (3 - i))) & 255u); }

}  // namespace dithra
