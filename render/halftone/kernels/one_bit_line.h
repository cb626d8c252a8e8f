// What the one-bit line kernels share: the arguments a driver hands them for
// one plane, and the walk over the zones of the band with the one dot level
// (value 2 of a level-table entry) each column reads.
#pragma once

#include <cstdint>

#include "render/halftone/kernels/line_window.h"
#include "render/halftone/kernels/one_bit_output.h"
#include "render/halftone/kernels/work_block.h"

namespace dithra {

// One plane's band as a driver hands it to a one-bit line kernel.
struct OneBitLineArgs {
  HtEngine1Work* work;
  const LineWindow* window;    // the line window clipped to the band
  uint32_t words[2];           // first words of line 0 and line 1 (the lead-in bits)
  const DotLevelTable* table;  // the plane's level table
  int32_t bandSet;
  int32_t startPosition;       // 0, 2, 4, 6 or 8
  uint32_t matrixIndex;        // the cell group before the first pair (the matrix kernel)
  const uint32_t* levels;      // the plane's level array
  const uint32_t* detail;      // the band's detail bitmap
  uint8_t* out[2];             // the plane's output lines (the same pointer for one line)
  int32_t* errors;             // the plane's odd error line (the diffusion kernel)
  const OneBitTables* tables;  // position masks and the bit table
};
using OneBitLineKernel = void (*)(const OneBitLineArgs& a);

// The dot level a zone reads for an entry: set B as it stands in a flag-1
// zone, else the blend of sets A and B at the current column.
class ZoneLevel {
 public:
  ZoneLevel(const HtEngine1Work& w, const DotLevelTable& table, const ZoneRecord& clipped, int32_t zone,
            int32_t bandSet)
      : w_(w), zone_(zone), plain_(clipped.flag != 0) {
    const ZoneSets sets = ZoneSetsOf(zone, bandSet);
    a_ = table.set[sets.a];
    b_ = table.set[sets.b];
  }
  bool plain() const { return plain_; }
  // The blend step for column x (nothing to do in a flag-1 zone).
  void AtColumn(int32_t x) {
    if (!plain_) t_ = ZoneBlendStep(w_, zone_, x);
  }
  // Entry e (twice an ink byte).
  int32_t Level(uint32_t e) const {
    e &= kDotLevelEntries - 1;
    const int32_t b = static_cast<int32_t>(b_[e].value[2]);
    if (plain_) return b;
    return BlendZoneValue(static_cast<int32_t>(a_[e].value[2]), b, t_);
  }

 private:
  const HtEngine1Work& w_;
  int32_t zone_;
  bool plain_;
  int32_t t_ = 0;
  const DotLevelEntry* a_;
  const DotLevelEntry* b_;
};

// The walk along a plane's level array and the detail bitmap, a pair at a time.
class LevelWalk {
 public:
  LevelWalk(const uint32_t* levels, const uint32_t* detail, const uint32_t* bitTable)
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

 private:
  const uint32_t* levels_;
  const uint32_t* detail_;
  const uint32_t* bitTable_;
  uint32_t index_ = 0;
  uint32_t word_ = 0;
  uint32_t bit_ = 0;
};

// Entry of the pixel packed at bits 8 (3 - i) of a detail word (p0 in bits 31-24).
inline uint32_t DetailEntryOf(uint32_t word, int32_t i) { return 2 * ((word >> (8 * (3 - i))) & 255u); }

// The largest end of the clipped zones (the column after the band's last pair).
inline int32_t FinalColumnOf(const LineWindow& window) {
  int32_t f = window.zone[0].end;
  for (int32_t k = 1; k < kZoneCount; ++k) {
    if (window.zone[k].end > f) f = window.zone[k].end;
  }
  return f;
}

// The regimes of the diffusion kernel by a block's sum of four dot levels:
// empty, light (one decision for the block), light guarded (a block test,
// then four pixel decisions), the pixel-by-pixel regimes low, middle, high
// and band, and full.
enum class OneBitRegime { kEmpty, kLight, kLightGuarded, kPixelLow, kPixelMiddle, kPixelHigh, kPixelBand, kFull };
OneBitRegime OneBitRegimeOf(int32_t sum);

// The threshold-matrix kernel: one plane's dots from its level array.
void Ht1Line1BitMatrix(const OneBitLineArgs& a);
// The error-diffusion kernel: one plane's dots by blocks of 2 x 2 pixels.
void Ht1Line1BitDiffusion(const OneBitLineArgs& a);

}  // namespace dithra
