// The windows through which the two-bit lanes walk (two_bit_lanes.h) reads
// and writes its planes' lines in lane order, one register a column: the
// two stages' error lines (ErrorWindows) and the level words
// (LevelColumns). Each lane's line is turned into columns a batch of kLanes
// at a time (one transpose a batch), so that a block reads or writes a
// column with one load or store instead of a gather or a scatter.
//
// Built once per instruction set: a lane operations header
// (two_bit_lane_ops_*.h) comes first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/halftone/engine1/kernels/two_bit_line.h"

#ifndef DITHRA_LANES_ISA
#error "include a lane operations header (two_bit_lane_ops_*.h) before two_bit_lane_windows.h"
#endif

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

// Room for the 40 or so columns in use at once, and for as many again
// before they have to slide back.
constexpr int32_t kWindowColumns = 96;
// The columns a block at x reaches: x - 9 .. x + 10.
constexpr int32_t kReachBack = 9;
constexpr int32_t kReachAhead = 10;

// The error lines of both stages of every lane, as two windows of columns
// in lane order. The columns in use follow each other in memory, so that
// the columns a block reaches are fixed offsets from its own; when the
// windows' end is reached, the columns still in use slide back to their
// start. A block reaches the same columns in both stages, so both windows
// move together: one count of columns in, one of columns back.
class ErrorWindows {
 public:
  static constexpr int32_t kStages = 2;  // 0 the medium stage, 1 the small one

  // The error lines of `count` planes, from column `first` on. Lanes from
  // `count` on have no line: they read plane 0's (their columns are never
  // stored back).
  ErrorWindows(const TwoBitLineArgs* planes, int32_t count, int32_t first)
      : count_(count), origin_(first), loaded_(first), stored_(first) {
    for (int32_t l = 0; l < kLanes; ++l) {
      lines_[0][l] = planes[l < count ? l : 0].mediumErrors;
      lines_[1][l] = planes[l < count ? l : 0].smallErrors;
    }
  }
  // In pointer-sized arithmetic, so that the columns a block reaches are
  // addressed from one base.
  int32_t* At(int32_t stage, int32_t x) { return columns_[stage][static_cast<intptr_t>(x) - origin_]; }
  // Before the block at x: what it reaches is in the windows. Three blocks
  // in four find it there already.
  LANES_FN void Reach(int32_t x) {
    if (loaded_ > x + kReachAhead) return;
    Advance(x);
  }
  LANES_FN void StoreAll() {
    while (stored_ < loaded_) StoreBatch();
  }

 private:
  // Columns go back when the next batch comes in (the windows have room
  // for them till then).
  LANES_FN void Advance(int32_t x) {
    while (stored_ + kLanes <= x - kReachBack && stored_ < loaded_) StoreBatch();
    while (loaded_ <= x + kReachAhead) {
      if (loaded_ - stored_ + kLanes > kWindowColumns) StoreBatch();
      if (loaded_ - origin_ + kLanes > kWindowColumns) Slide();
      LoadBatch();
    }
  }
  // The counts and the columns' places are read once into locals: the
  // stores could otherwise be taken to change them.
  LANES_FN void LoadBatch() {
    const int32_t at = loaded_;
    int32_t* const to[kStages] = {At(0, at), At(1, at)};
#pragma GCC unroll 2
    for (int32_t s = 0; s < kStages; ++s) {
      V r[kLanes];
#pragma GCC unroll 8
      for (int32_t l = 0; l < kLanes; ++l) r[l] = Load(lines_[s][l] + at);
      Transpose(r);
      int32_t* const columns = to[s];
#pragma GCC unroll 8
      for (int32_t j = 0; j < kLanes; ++j) Store(columns + j * kLanes, r[j]);
    }
    loaded_ = at + kLanes;
  }
  LANES_FN void StoreBatch() {
    const int32_t at = stored_;
    const int32_t count = count_;
    const int32_t* const from[kStages] = {At(0, at), At(1, at)};
#pragma GCC unroll 2
    for (int32_t s = 0; s < kStages; ++s) {
      V r[kLanes];
      const int32_t* const columns = from[s];
#pragma GCC unroll 8
      for (int32_t j = 0; j < kLanes; ++j) r[j] = Load(columns + j * kLanes);
      Transpose(r);
      if (count == kLanes) {
#pragma GCC unroll 8
        for (int32_t l = 0; l < kLanes; ++l) Store(lines_[s][l] + at, r[l]);
      } else {
        // Through memory, so that the full batches keep theirs in registers.
        alignas(32) int32_t part[kLanes][kLanes];
#pragma GCC unroll 8
        for (int32_t l = 0; l < kLanes; ++l) Store(part[l], r[l]);
        for (int32_t l = 0; l < count; ++l) std::memcpy(lines_[s][l] + at, part[l], sizeof(part[l]));
      }
    }
    stored_ = at + kLanes;
  }
  void Slide() {
    const size_t bytes = sizeof(columns_[0][0]) * static_cast<size_t>(loaded_ - stored_);
    for (int32_t s = 0; s < kStages; ++s) std::memmove(columns_[s][0], At(s, stored_), bytes);
    origin_ = stored_;
  }

  int32_t* lines_[kStages][kLanes];
  int32_t count_;
  int32_t origin_;  // the column at the windows' start
  int32_t loaded_;  // columns before it are in the windows (or stored back)
  int32_t stored_;  // columns before it are back in the lines
  alignas(32) int32_t columns_[kStages][kWindowColumns][kLanes] = {};
};

// The level words of every lane, read a batch of kLanes pairs at a time
// (a run of each lane's words turned into one column a pair), so that a
// block reads its levels with one load instead of a gather.
class LevelColumns {
 public:
  // `pairs`: how many pairs the walk reads from each level array.
  LevelColumns(const uint32_t* const levels[kLanes], int32_t pairs) : pairs_(pairs) {
    for (int32_t l = 0; l < kLanes; ++l) levels_[l] = reinterpret_cast<const int32_t*>(levels[l]);
  }
  // The pairs come in order from 0.
  LANES_FN V At(int32_t pair) {
    const int32_t j = pair & (kLanes - 1);
    if (j == 0) Fill(pair);
    return Load(columns_[j]);
  }

 private:
  LANES_FN void Fill(int32_t pair) {
    V r[kLanes];
    const int32_t n = std::min(kLanes, pairs_ - pair);
    if (n == kLanes) {
#pragma GCC unroll 8
      for (int32_t l = 0; l < kLanes; ++l) r[l] = Load(levels_[l] + pair);
    } else {
      // The last batch reads no further than the walk does.
      for (int32_t l = 0; l < kLanes; ++l) {
        alignas(32) int32_t tail[kLanes] = {};
        for (int32_t j = 0; j < n; ++j) tail[j] = levels_[l][pair + j];
        r[l] = Load(tail);
      }
    }
    Transpose(r);
#pragma GCC unroll 8
    for (int32_t j = 0; j < kLanes; ++j) Store(columns_[j], r[j]);
  }

  const int32_t* levels_[kLanes];
  int32_t pairs_;
  alignas(32) int32_t columns_[kLanes][kLanes];
};

}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra
