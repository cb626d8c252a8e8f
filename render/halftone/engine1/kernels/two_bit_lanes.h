// What the two-bit diffusion kernels in lanes share (two_bit_mode0_lanes.h,
// two_bit_mode1_lanes.h): planes side by side, one plane in each 32-bit
// lane of a register. Each lane follows its own plane's regime: every
// regime's result is worked out for the lanes (a regime no lane is in is
// skipped) and each lane keeps the one its block sum picks, so the lanes
// never branch apart.
//
// The error lines are read and written through a small window of columns in
// lane order (one register a column): a column comes in a batch (as many
// columns as lanes) just before the first block that reaches it and goes
// back once no later block can reach it. Cells and dot values are gathered
// lane by lane from each plane's own; the level words come in batches too
// (LevelColumns).
//
// The walk is built once per instruction set: a lane operations header
// (two_bit_lane_ops_avx2.h, two_bit_lane_ops_sse41.h) comes first and names
// the namespace and the target of every function here, so that only the
// files that include them are built for that set (per function) and the
// rest of the library keeps the build's flags; callers check that the
// processor runs it first.
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "render/halftone/engine1/kernels/two_bit_diffusion.h"
#include "render/halftone/engine1/kernels/two_bit_line.h"

#ifndef DITHRA_LANES_ISA
#error "include a lane operations header (two_bit_lane_ops_*.h) before two_bit_lanes.h"
#endif

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

constexpr int32_t kDot = static_cast<int32_t>(kOneDot);
// Room for the 40 or so columns in use at once, and for as many again
// before they have to slide back.
constexpr int32_t kWindowColumns = 96;
// The columns a block at x reaches: x - 9 .. x + 10.
constexpr int32_t kReachBack = 9;
constexpr int32_t kReachAhead = 10;

// `value` in the lanes where (a & bits) != 0, else 0.
LANES_FN inline V IfAny(V a, V bits, V value) { return And(AnyOf(a, bits), value); }

// One stage's error line of every lane, as a window of columns in lane
// order. The columns in use follow each other in memory, so that the
// columns a block reaches are fixed offsets from its own; when the window's
// end is reached, the columns still in use slide back to its start.
class ErrorRing {
 public:
  // Lanes from `count` on have no line: they read lane 0's (their columns
  // are never stored back).
  ErrorRing(int32_t* const lines[kLanes], int32_t count, int32_t first)
      : count_(count), origin_(first), loaded_(first), stored_(first) {
    for (int32_t l = 0; l < kLanes; ++l) lines_[l] = l < count ? lines[l] : lines[0];
  }
  // In pointer-sized arithmetic, so that the columns a block reaches are
  // addressed from one base.
  int32_t* At(int32_t x) { return columns_[static_cast<intptr_t>(x) - origin_]; }
  // Before the block at x: what it reaches is in the window. Columns go
  // back when the next batch comes in (the window has room for them till
  // then).
  LANES_FN void Reach(int32_t x) {
    if (loaded_ > x + kReachAhead) return;
    while (stored_ + kLanes <= x - kReachBack && stored_ < loaded_) StoreBatch();
    while (loaded_ <= x + kReachAhead) {
      if (loaded_ - stored_ + kLanes > kWindowColumns) StoreBatch();
      if (loaded_ - origin_ + kLanes > kWindowColumns) Slide();
      LoadBatch();
    }
  }
  LANES_FN void StoreAll() {
    while (stored_ < loaded_) StoreBatch();
  }

 private:
  LANES_FN void LoadBatch() {
    V r[kLanes];
#pragma GCC unroll 8
    for (int32_t l = 0; l < kLanes; ++l) r[l] = Load(lines_[l] + loaded_);
    Transpose(r);
    int32_t* const columns = At(loaded_);
#pragma GCC unroll 8
    for (int32_t j = 0; j < kLanes; ++j) Store(columns + j * kLanes, r[j]);
    loaded_ += kLanes;
  }
  LANES_FN void StoreBatch() {
    V r[kLanes];
    const int32_t* const columns = At(stored_);
#pragma GCC unroll 8
    for (int32_t j = 0; j < kLanes; ++j) r[j] = Load(columns + j * kLanes);
    Transpose(r);
    if (count_ == kLanes) {
#pragma GCC unroll 8
      for (int32_t l = 0; l < kLanes; ++l) Store(lines_[l] + stored_, r[l]);
    } else {
      for (int32_t l = 0; l < count_; ++l) Store(lines_[l] + stored_, r[l]);
    }
    stored_ += kLanes;
  }
  void Slide() {
    std::memmove(columns_[0], At(stored_), sizeof(columns_[0]) * static_cast<size_t>(loaded_ - stored_));
    origin_ = stored_;
  }

  int32_t* lines_[kLanes];
  int32_t count_;
  int32_t origin_;  // the column at the window's start
  int32_t loaded_;  // columns before it are in the window (or stored back)
  int32_t stored_;  // columns before it are back in the lines
  alignas(32) int32_t columns_[kWindowColumns][kLanes] = {};
};

// The columns around a block's own (offsets from -kReachBack to kReachAhead).
struct Columns {
  int32_t* at;  // the block's column
  int32_t* At(int32_t offset) const { return at + offset * kLanes; }
  LANES_FN void AddTo(int32_t offset, V amount) const {
    int32_t* const c = At(offset);
    Store(c, Add(Load(c), amount));
  }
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
    for (int32_t l = 0; l < kLanes; ++l) {
      if (n == kLanes) {
        r[l] = Load(levels_[l] + pair);
      } else {
        // The last batch reads no further than the walk does.
        alignas(32) int32_t tail[kLanes] = {};
        for (int32_t j = 0; j < n; ++j) tail[j] = levels_[l][pair + j];
        r[l] = Load(tail);
      }
    }
    Transpose(r);
    for (int32_t j = 0; j < kLanes; ++j) Store(columns_[j], r[j]);
  }

  const int32_t* levels_[kLanes];
  int32_t pairs_;
  alignas(32) int32_t columns_[kLanes][kLanes];
};

// One stage of every lane (DiffusionStage in lanes).
struct LaneStage {
  V carry, carryLow, pendLeft, pendNext, pendRight, idle, history;
};

// A block's inputs, lane by lane.
struct LaneBlock {
  alignas(32) int32_t value[3][4][kLanes];  // slot, pixel, lane
  alignas(32) int32_t cell[4][kLanes];
};

// Bit of pixel k's code in a block's code value (BlockCodeShift, per lane).
LANES_FN inline V CodeShift(V k) {
  return Add(Sll(Srl(k, 1), 2), Sll(AndNot(k, Set(1)), 1));
}

// The constants the stages compare, mask and add with (C<value>()). Where
// the lane operations header asks for it (kConstantsFromMemory), a stage
// reads them from the walk's copy as memory operands: there a constant
// built in place costs two or three instructions at every use.
constexpr int32_t kLaneConstants[] = {
    1,    2,     3,     4,     5,     6,     8,     9,     12,    15,    17,    31,   32,   64,   128,
    192,  255,   384,   576,   768,   832,   1280,  1536,  1920,  2048,  2688,  3392, 6528, 10240,
    11520, 16319, kDot, 0x11, 0x22, 0x44, 0x88, 0x111, 0x222, 0x333, 0x444, 0x888, 0x55, 0xAA,
};
constexpr int32_t kLaneConstantCount = sizeof(kLaneConstants) / sizeof(kLaneConstants[0]);

constexpr int32_t LaneConstantIndex(int32_t value) {
  for (int32_t i = 0; i < kLaneConstantCount; ++i) {
    if (kLaneConstants[i] == value) return i;
  }
  return -1;
}

// The running state of a block walk that a stage reads and changes: the
// noise of every lane and the codes of the current block.
struct LanesState {
  const HtEngine1Work* w = nullptr;
  V noiseN, noiseX;
  V codes;  // the block's codes (BlockCodeShift layout) per lane
  alignas(32) int32_t constants[kLaneConstantCount][kLanes];

  LANES_FN void FillConstants() {
    if (!kConstantsFromMemory) return;
    for (int32_t i = 0; i < kLaneConstantCount; ++i) Store(constants[i], Set(kLaneConstants[i]));
  }
  template <int32_t kValue>
  LANES_FN V C() const {
    constexpr int32_t kIndex = LaneConstantIndex(kValue);
    static_assert(kIndex >= 0, "add the value to kLaneConstants");
    if constexpr (kConstantsFromMemory) {
      return Load(constants[kIndex]);
    } else {
      return Set(kValue);
    }
  }

  template <int32_t kMultiplier>
  LANES_FN void StepNoise(M live) {
    const V n = Srl(noiseN, 4);
    const M refill = And(live, Eq(n, Zero()));
    const V x = Sub(MulLo(noiseX, C<kMultiplier>()), C<1>());
    noiseX = Pick(refill, noiseX, x);
    noiseN = Pick(live, noiseN, Pick(refill, n, Srl(x, 16)));
  }
  // Entry of the threshold table for each lane's sum (sums past 16383 read the last entry).
  LANES_FN V Threshold(V s) const {
    const V index = MinU(Srl(s, 6), C<255>());
    return Gather<4>(w->thresholds, index);
  }
};

// The pixel-by-pixel decision of pixel k (as BlockCodeBits::Decide) in the
// lanes of a pixel-by-pixel regime: a pixel with the medium bit counts as
// dotted; any other is dotted (the stage's code set) when its input is
// above the threshold, raised by the bonus where the gate finds a recent dot.
struct Decision {
  const LanesState& lanes;
  M pixel;
  V threshold, bonus, history, code;
  template <int32_t k>
  LANES_FN V Decide(V gate, V* codes, V* bits, V in) const {
    const int32_t shift = BlockCodeShift(k);
    const M has = AnyOf(*codes, lanes.C<(2 << shift)>());  // the medium bit
    const V limit = AddIf(threshold, AnyOf(history, gate), bonus);
    const M above = Gt(in, limit);
    const M fire = And(pixel, AndNot(has, above));
    *codes = OrIf(*codes, fire, Sll(code, shift));
    const M dotted = Or(has, above);
    *bits = OrIf(*bits, dotted, lanes.C<(1 << k)>());
    return SubIf(in, dotted, lanes.C<kDot>());
  }
};

// What a stage starts from in every lane: the noise stepped (blank lanes
// keep theirs), the sum, the lanes that run and the empty ones (blank
// blocks included), the error at x and x + 1, their total with the
// carries, the idle split of the empty lanes and the sum's threshold.
struct StageStart {
  V s, n;
  M run, empty;
  V d0, d1, v0;
  M idleLeft, drop;
  V threshold;
};

template <int32_t kMultiplier>
LANES_FN inline StageStart BeginStage(LanesState& k, const LaneStage& st, Columns columns, const V a[4],
                                      M live) {
  StageStart b;
  b.s = Add(Add(a[0], a[1]), Add(a[2], a[3]));
  k.StepNoise<kMultiplier>(live);
  b.n = k.noiseN;
  b.run = AndNot(And(live, Gt(k.C<1>(), b.s)), live);
  b.empty = Not(b.run);
  b.d0 = Load(columns.At(0));
  b.d1 = Load(columns.At(1));
  b.v0 = Add(Add(b.d0, b.d1), Add(st.carry, st.carryLow));
  b.idleLeft = And(b.empty, Gt(st.idle, Zero()));
  b.drop = AndNot(b.idleLeft, b.empty);
  b.threshold = k.Threshold(b.s);
  return b;
}

// What a stage hands on in every lane: its stores at x - 2 and x - 1 and
// the stage's next state.
struct StageEnd {
  V left, right, pendLeft, pendNext, pendRight, carry, carryLow, history;

  // From the sixth (ratio 0) or fifth (ratio 1) empty block in a row on,
  // the handed-down error is dropped.
  LANES_FN void Drop(M drop, const LaneStage& st) {
    left = AndNot(drop, left);
    right = AndNot(drop, right);
    pendLeft = AndNot(drop, pendLeft);
    pendNext = AndNot(drop, pendNext);
    carry = AndNot(drop, carry);
    pendRight = Pick(drop, pendRight, st.pendRight);
    carryLow = Pick(drop, carryLow, st.carryLow);
  }
  // The stores, and the state with the idle count: reset where the stage
  // ran, one less where an empty block handed its error on.
  template <int32_t kIdleBlocks>
  LANES_FN void Finish(const LanesState& k, LaneStage& st, Columns columns, const StageStart& b) const {
    Store(columns.At(-2), left);
    Store(columns.At(-1), right);
    st.pendLeft = pendLeft;
    st.pendNext = pendNext;
    st.pendRight = pendRight;
    st.carry = carry;
    st.carryLow = carryLow;
    st.history = history;
    st.idle = Pick(b.run, SubIf(st.idle, b.idleLeft, k.C<1>()), k.C<kIdleBlocks>());
  }
};

// The walk of a kernel's planes in lanes. Stages supplies, by template:
//   static constexpr int32_t kIdleBlocks;
//   template <DiffusionPass> static void Run(LanesState&, LaneStage&,
//       Columns, const V a[4], M live);
// (live: the lanes whose block is not blank; a blank block empties both
// stages, as the one-plane frame's Empty does).
template <typename Stages>
class LanesKernel : LanesState {
 public:
  // `seeds`: the noise seed each plane drew, in plane order.
  LANES_FN LanesKernel(const TwoBitLineArgs* planes, int32_t count, const uint32_t* seeds)
      : p_(planes), count_(count), seeds_(seeds) {}

  LANES_FN void Run();

 private:
  LANES_FN void Block(int32_t x, const LaneBlock& b, M live, ErrorRing& medium, ErrorRing& small);
  LANES_FN void Values(V entry, V setA, V setB, bool flat, int32_t step, LaneBlock& b, int32_t from, int32_t to);

  const TwoBitLineArgs* p_;
  int32_t count_;
  const uint32_t* seeds_;
  LaneStage stage_[2];
};

// The three values of ink byte `entry` (entry 2v of the set) for pixels
// from .. to - 1: set B in a flag-1 zone, else the blend of A and B at the
// column's step (BlendZoneValue: truncated toward zero).
template <typename Stages>
LANES_FN void LanesKernel<Stages>::Values(V entry, V setA, V setB, bool flat, int32_t step, LaneBlock& b, int32_t from,
                                  int32_t to) {
  const void* const base = &w->dotLevels[0];
  const V offset = MulLo(entry, Set(2 * static_cast<int32_t>(sizeof(DotLevelEntry))));
  const V atB = Add(setB, offset);
  const V atA = Add(setA, offset);
#pragma GCC unroll 3
  for (int32_t s = 0; s < 3; ++s) {
    V value = Gather<1>(base, Add(atB, Set(4 * s)));
    if (!flat) {
      const V a = Gather<1>(base, Add(atA, Set(4 * s)));
      const V m = Add(MulLo(value, Set(32 - step)), MulLo(a, Set(step)));
      value = Sra<5>(Add(m, Srl(Sra<31>(m), 27)));
    }
#pragma GCC unroll 4
    for (int32_t k = from; k < to; ++k) Store(b.value[s][k], value);
  }
}

template <typename Stages>
LANES_FN void LanesKernel<Stages>::Block(int32_t x, const LaneBlock& b, M live, ErrorRing& medium,
                                         ErrorRing& small) {
  V large = Zero();
#pragma GCC unroll 4
  for (int32_t k = 0; k < 4; ++k) {
    const M above = Gt(Load(b.value[2][k]), Load(b.cell[k]));
    large = OrIf(large, above, Set(3 << BlockCodeShift(k)));
  }
  codes = And(live, large);
  V a[4];
#pragma GCC unroll 4
  for (int32_t k = 0; k < 4; ++k) a[k] = Load(b.value[1][k]);
  Stages::template Run<DiffusionPass::kMedium>(*this, stage_[0], Columns{medium.At(x)}, a, live);
#pragma GCC unroll 4
  for (int32_t k = 0; k < 4; ++k) a[k] = Load(b.value[0][k]);
  Stages::template Run<DiffusionPass::kSmall>(*this, stage_[1], Columns{small.At(x)}, a, live);
}

template <typename Stages>
LANES_FN void LanesKernel<Stages>::Run() {
  const TwoBitLineArgs& a0 = p_[0];
  const HtEngine1Work& w = *a0.work;
  this->w = &w;
  FillConstants();
  alignas(32) int32_t seeds[kLanes] = {};
  for (int32_t l = 0; l < count_; ++l) seeds[l] = static_cast<int32_t>(seeds_[l]);
  noiseX = Load(seeds);
  noiseN = Zero();
  for (LaneStage& st : stage_) {
    st.carry = st.carryLow = st.pendLeft = st.pendNext = st.pendRight = st.history = Zero();
    st.idle = Set(Stages::kIdleBlocks);
  }
  const LineWindow& window = *a0.window;
  std::optional<TwoBitWords> words[kLanes];
  int32_t* mediumLines[kLanes] = {};
  int32_t* smallLines[kLanes] = {};
  for (int32_t l = 0; l < count_; ++l) {
    words[l].emplace(p_[l]);
    mediumLines[l] = p_[l].mediumErrors;
    smallLines[l] = p_[l].smallErrors;
  }
  int32_t first = 0;
  for (int32_t z = 0; z < kZoneCount; ++z) {
    if (window.zone[z].start < window.zone[z].end) {
      first = window.zone[z].start;
      break;
    }
  }
  // The window starts a batch back from the first reach (inside the line's margin).
  const int32_t from = std::max(first - kReachBack - (kLanes - 1), -kErrorLineMargin);
  ErrorRing medium(mediumLines, count_, from);
  ErrorRing small(smallLines, count_, from);

  // The two output words of each lane (the lead-in's codes to begin with).
  alignas(32) int32_t leadIn[2][kLanes] = {};
  for (int32_t l = 0; l < count_; ++l) {
    leadIn[0][l] = static_cast<int32_t>(words[l]->word(0));
    leadIn[1][l] = static_cast<int32_t>(words[l]->word(1));
  }
  V lineWords[2] = {Load(leadIn[0]), Load(leadIn[1])};
  int32_t position = count_ > 0 ? words[0]->position() : 0;
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  PairWalk walk(a0.levels, a0.detail, a0.bitTable);  // the detail bitmap is the band's
  // Lanes without a plane read lane 0's tables and levels and stay blank.
  alignas(32) int32_t activeLanes[kLanes] = {};
  const uint32_t* levelArrays[kLanes] = {};
  alignas(32) int32_t matrixIndex[kLanes] = {};
  const char* const tableBase = reinterpret_cast<const char*>(&w.dotLevels[0]);
  for (int32_t l = 0; l < kLanes; ++l) {
    const int32_t from = l < count_ ? l : 0;
    activeLanes[l] = l < count_ ? -1 : 0;
    levelArrays[l] = p_[from].levels;
    matrixIndex[l] = static_cast<int32_t>(p_[from].matrixIndex);
  }
  const M active = MaskOf(Load(activeLanes));
  const void* const cellBase = w.matrix.cells;
  const void* const cellBase2 = w.matrix.cells + 2;
  V cellIndex = Load(matrixIndex);
  const V wrapMask = Set(static_cast<int32_t>(wrap));
  int32_t pairs = 0;
  for (const ZoneRecord& zone : window.zone) {
    if (zone.start < zone.end) pairs += (zone.end - zone.start + 1) / 2;
  }
  LevelColumns levels(levelArrays, pairs);
  int32_t pair = 0;
  LaneBlock b = {};
  for (int32_t z = 0; z < kZoneCount; ++z) {
    const ZoneRecord& zone = window.zone[z];
    if (zone.start >= zone.end) continue;
    // Byte offsets of each lane's sets A and B from the first level table.
    const ZoneSets sets = ZoneSetsOf(z, a0.bandSet);
    alignas(32) int32_t offsetA[kLanes], offsetB[kLanes];
    for (int32_t l = 0; l < kLanes; ++l) {
      const DotLevelTable& table = *p_[l < count_ ? l : 0].table;
      offsetA[l] = static_cast<int32_t>(reinterpret_cast<const char*>(&table.set[sets.a][0]) - tableBase);
      offsetB[l] = static_cast<int32_t>(reinterpret_cast<const char*>(&table.set[sets.b][0]) - tableBase);
    }
    const V setA = Load(offsetA), setB = Load(offsetB);
    const bool flat = zone.flag != 0;
    for (int32_t x = zone.start; x < zone.end; x += 2) {
      cellIndex = And(Add(cellIndex, Set(4)), wrapMask);
      // Cells p0, p2 at the index and p1, p3 two cells on.
      const V near = Gather<2>(cellBase, cellIndex);
      const V far = Gather<2>(cellBase2, cellIndex);
      Store(b.cell[0], Sra<16>(Sll(near, 16)));
      Store(b.cell[2], Sra<16>(near));
      Store(b.cell[1], Sra<16>(Sll(far, 16)));
      Store(b.cell[3], Sra<16>(far));
      const V level = levels.At(pair);
      const int32_t step = flat ? 0 : ZoneBlendStep(w, z, x);
      M live = active;  // the lanes whose block is not blank
      if (walk.detail()) {
#pragma GCC unroll 4
        for (int32_t k = 0; k < 4; ++k) {
          const V entry = And(Srl(level, 8 * (3 - k)), Set(255));
          Values(entry, setA, setB, flat, step, b, k, k + 1);
        }
      } else {
        const V entry = And(level, Set(255));
        live = AndNot(Eq(entry, Zero()), active);
        Values(entry, setA, setB, flat, step, b, 0, 4);
      }
      walk.Next();
      ++pair;
      medium.Reach(x);
      small.Reach(x);
      Block(x, b, live, medium, small);
      const int32_t shift = TwoBitWords::PairShift(position);
      lineWords[0] = Or(lineWords[0], Sll(And(codes, Set(15)), shift));
      lineWords[1] = Or(lineWords[1], Sll(Srl(codes, 4), shift));
      position += 2;
      if (position == kTwoBitPositions) {
        alignas(32) int32_t word0[kLanes], word1[kLanes];
        Store(word0, lineWords[0]);
        Store(word1, lineWords[1]);
        for (int32_t l = 0; l < count_; ++l) {
          words[l]->StoreWords(static_cast<uint32_t>(word0[l]), static_cast<uint32_t>(word1[l]));
        }
        lineWords[0] = lineWords[1] = Zero();
        position = 0;
      }
    }
  }
  medium.StoreAll();
  small.StoreAll();

  // The stages' pending values go to the error lines at the final column.
  alignas(32) int32_t pend[2][3][kLanes], word0[kLanes], word1[kLanes];
  Store(word0, lineWords[0]);
  Store(word1, lineWords[1]);
  for (int32_t s = 0; s < 2; ++s) {
    Store(pend[s][0], stage_[s].pendLeft);
    Store(pend[s][1], stage_[s].pendRight);
  }
  const int32_t end = FinalColumn(window);
  for (int32_t l = 0; l < count_; ++l) {
    words[l]->Resume(static_cast<uint32_t>(word0[l]), static_cast<uint32_t>(word1[l]), position);
    words[l]->Finish(w.band.bitOffset, w.band.width);
    p_[l].mediumErrors[end - 2] = pend[0][0][l];
    p_[l].mediumErrors[end - 1] = pend[0][1][l];
    p_[l].smallErrors[end - 2] = pend[1][0][l];
    p_[l].smallErrors[end - 1] = pend[1][1][l];
  }
}
// What the lanes share: one band (work block, window, detail bitmap, band
// set, start position) and level tables in the work block, read by offset.
inline bool OneBand(const TwoBitLineArgs* planes, int32_t count) {
  const HtEngine1Work& w = *planes[0].work;
  for (int32_t c = 0; c < count; ++c) {
    const TwoBitLineArgs& a = planes[c];
    if (a.work != &w || a.window != planes[0].window || a.detail != planes[0].detail ||
        a.bandSet != planes[0].bandSet || a.startPosition != planes[0].startPosition ||
        a.table < &w.dotLevels[0] || a.table >= &w.dotLevels[kPlaneCount]) {
      return false;
    }
  }
  return true;
}

// The window follows the blocks forward only: zones must come in column order.
inline bool ZonesInOrder(const LineWindow& window) {
  int32_t last = INT32_MIN;
  for (const ZoneRecord& z : window.zone) {
    if (z.start >= z.end) continue;
    if (z.start < last) return false;
    last = z.end;
  }
  return true;
}

// The planes in lanes where they share one band, else plane after plane.
// Every plane draws its seed first, in order, so that planes walked in
// groups of kLanes get the seeds the one-plane kernel would.
template <typename Stages>
void RunInLanes(const TwoBitLineArgs* planes, int32_t count, TwoBitLineKernel onePlane) {
  if (count <= 0) return;
  if (count > kPlaneCount || !OneBand(planes, count) || !ZonesInOrder(*planes[0].window)) {
    for (int32_t c = 0; c < count; ++c) onePlane(planes[c]);
    return;
  }
  uint32_t seeds[kPlaneCount];
  for (int32_t c = 0; c < count; ++c) seeds[c] = NextRandom(&planes[0].work->randomState);
  for (int32_t c = 0; c < count; c += kLanes) {
    LanesKernel<Stages>(planes + c, std::min(kLanes, count - c), seeds + c).Run();
  }
}

}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra
