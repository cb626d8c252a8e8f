// The windows through which the two-bit lanes walks (two_bit_lanes.h,
// paired_walk.h) read and write their planes' lines in lane order,
// one register a column: the two stages' error lines (ErrorWindows) and the
// level words
// (LevelColumns). Each lane's line is turned into columns a batch of kLanes
// at a time (one transpose a batch), so that a block reads or writes a
// column with one load or store instead of a gather or a scatter.
//
// Built once per instruction set: a lane operations header
// (ops_*.h) comes first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/halftone/engine1/kernels/two_bit/two_bit_line.h"

#ifndef DITHRA_LANES_ISA
#error "include a lane operations header (ops_*.h) before lane_windows.h"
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

// The error lines of both stages of every lane in one window of paired
// columns, one slot a column: the small stage's column c in the lower half
// of a slot and the medium stage's column c + kShift in the upper half. A
// walk that runs a block's two stages one after the other has them side by
// side (kShift 0); a paired walk (paired_walk.h), which runs a
// block's small stage beside the next block's medium stage, has the medium
// column a block on (kShift 2), so that its stage reads and writes each
// column it reaches with one access.
//
// The columns in use follow each other in memory, so that the columns a
// block reaches are fixed offsets from its own; when the window's end is
// reached, the columns still in use slide back to its start.
template <int32_t kShift>
class ErrorWindows {
 public:
  static constexpr int32_t kSlot = 2 * kLanes;  // values a slot

  // The error lines of `count` planes, from column `first` on. Lanes from
  // `count` on have no line: they read plane 0's (their columns are never
  // stored back).
  ErrorWindows(const TwoBitLineArgs* planes, int32_t count, int32_t first)
      : count_(count), origin_(first), loaded_(first), stored_(first) {
    for (int32_t l = 0; l < kLanes; ++l) {
      medium_[l] = planes[l < count ? l : 0].mediumErrors;
      small_[l] = planes[l < count ? l : 0].smallErrors;
    }
  }
  // The slot of the small stage's column x (and the medium stage's column
  // x + kShift), and each stage's column x alone: kSlot values apart.
  int32_t* Paired(int32_t x) { return slots_[Slot(x)]; }
  int32_t* Small(int32_t x) { return slots_[Slot(x)]; }
  int32_t* Medium(int32_t x) { return slots_[Slot(x) - kShift] + kLanes; }
  // Before the stages at x (the small stage at x, the medium stage at x or
  // x + kShift): what they reach is in the window. Three blocks in four
  // find it there already: the test is built into the walk, the batches'
  // moves are called (so that the walk's values stay in registers through
  // the test, and the moves' code stays out of the walk).
  LANES_FN __attribute__((always_inline)) void Reach(int32_t x) {
    if (loaded_ > x + kShift + kReachAhead) return;
    Advance(x);
  }
  LANES_FN void StoreAll() {
    while (stored_ < loaded_) StoreBatch();
  }

 private:
  // In pointer-sized arithmetic, so that the columns a block reaches are
  // addressed from one base.
  intptr_t Slot(int32_t x) const { return static_cast<intptr_t>(x) - origin_ + kShift; }

  // Columns go back when the next batch comes in (the window has room for
  // them till then).
  LANES_FN __attribute__((noinline)) void Advance(int32_t x) {
    while (stored_ + kLanes <= x - kReachBack && stored_ < loaded_) StoreBatch();
    while (loaded_ <= x + kShift + kReachAhead) {
      if (loaded_ - stored_ + kLanes > kWindowColumns) StoreBatch();
      if (loaded_ - origin_ + kLanes > kWindowColumns) Slide();
      LoadBatch();
    }
  }
  LANES_FN void LoadBatch() {
    const int32_t at = loaded_;
    LoadLines(small_, Small(at), at);
    LoadLines(medium_, Medium(at), at);
    loaded_ = at + kLanes;
  }
  LANES_FN void LoadLines(int32_t* const lines[kLanes], int32_t* columns, int32_t at) const {
    V r[kLanes];
#pragma GCC unroll 8
    for (int32_t l = 0; l < kLanes; ++l) r[l] = Load(lines[l] + at);
    Transpose(r);
#pragma GCC unroll 8
    for (int32_t j = 0; j < kLanes; ++j) Store(columns + j * kSlot, r[j]);
  }
  LANES_FN void StoreBatch() {
    const int32_t at = stored_;
    StoreLines(small_, Small(at), at);
    StoreLines(medium_, Medium(at), at);
    stored_ = at + kLanes;
  }
  LANES_FN void StoreLines(int32_t* const lines[kLanes], const int32_t* columns, int32_t at) const {
    V r[kLanes];
#pragma GCC unroll 8
    for (int32_t j = 0; j < kLanes; ++j) r[j] = Load(columns + j * kSlot);
    Transpose(r);
    if (count_ == kLanes) {
#pragma GCC unroll 8
      for (int32_t l = 0; l < kLanes; ++l) Store(lines[l] + at, r[l]);
    } else {
      // Through memory, so that the full batches keep theirs in registers.
      alignas(32) int32_t part[kLanes][kLanes];
#pragma GCC unroll 8
      for (int32_t l = 0; l < kLanes; ++l) Store(part[l], r[l]);
      for (int32_t l = 0; l < count_; ++l) std::memcpy(lines[l] + at, part[l], sizeof(part[l]));
    }
  }
  // The slots in use go back to the window's start: from the medium
  // stage's first column still held (kShift slots before the small one's).
  void Slide() {
    const intptr_t from = Slot(stored_) - kShift;
    const size_t bytes = sizeof(slots_[0]) * static_cast<size_t>(Slot(loaded_) - from);
    std::memmove(slots_[0], slots_[from], bytes);
    origin_ = stored_;
  }

  int32_t* medium_[kLanes];
  int32_t* small_[kLanes];
  int32_t count_;
  int32_t origin_;  // the column at slot kShift
  int32_t loaded_;  // columns before it are in the window (or stored back)
  int32_t stored_;  // columns before it are back in the lines
  alignas(64) int32_t slots_[kShift + kWindowColumns][kSlot] = {};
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
