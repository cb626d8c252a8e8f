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
// back once no later block can reach it; the level words come in batches
// too (two_bit_lane_windows.h), and the output words go out a pair at a
// time (two_bit_lane_words.h). Cells and dot values are gathered lane by
// lane from each plane's own.
//
// The walk is built once per instruction set: a lane operations header
// (two_bit_lane_ops_avx512.h, _avx2.h or _sse41.h) comes first and names
// the namespace and the target of every function here, so that only the
// files that include them are built for that set (per function) and the
// rest of the library keeps the build's flags; callers check that the
// processor runs it first.
#pragma once

#include <algorithm>
#include <climits>

#include "render/halftone/engine1/kernels/two_bit_diffusion.h"
#include "render/halftone/engine1/kernels/two_bit_lane_windows.h"
#include "render/halftone/engine1/kernels/two_bit_lane_words.h"
#include "render/halftone/engine1/kernels/two_bit_line.h"

#ifndef DITHRA_LANES_ISA
#error "include a lane operations header (two_bit_lane_ops_*.h) before two_bit_lanes.h"
#endif

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

constexpr int32_t kDot = static_cast<int32_t>(kOneDot);
// `value` in the lanes where (a & bits) != 0, else 0.
LANES_FN inline V IfAny(V a, V bits, V value) { return And(AnyOf(a, bits), value); }

// The columns around a block's own (offsets from -kReachBack to kReachAhead).
struct Columns {
  int32_t* at;  // the block's column
  int32_t* At(int32_t offset) const { return at + offset * kLanes; }
  LANES_FN void AddTo(int32_t offset, V amount) const {
    int32_t* const c = At(offset);
    Store(c, Add(Load(c), amount));
  }
};

// One stage of every lane (DiffusionStage in lanes).
struct LaneStage {
  V carry, carryLow, pendLeft, pendNext, pendRight, idle, history;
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

// The running lanes whose sum is above kLow and at most kHigh (a regime's range).
template <int32_t kLow, int32_t kHigh>
LANES_FN inline M SumIn(const LanesState& k, V s, M run) {
  return And(run, AndNot(Gt(s, k.C<kHigh>()), Gt(s, k.C<kLow>())));
}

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

// A block's values for the two stages, pixel by pixel: each stage reads its
// four where they lie (its `a`).
struct StageValues {
  V medium[4];
  V small[4];
};

// Where a zone's blocks find their dot values in every lane. A lane's sets
// A and B are counted in steps of 8 bytes from the first level table, so
// that entry 2v of a set lies 3v steps on (the gather scales by 8, the walk
// multiplies by 3) and its three values are read from three bases.
struct ZoneValues {
  static_assert(sizeof(DotLevelEntry) == 12 && sizeof(DotLevelTable) % 8 == 0 &&
                    sizeof(DotLevelTable::set[0]) % 8 == 0,
                "every set starts on an 8-byte step from the first table");
  static constexpr int32_t kStep = 8;

  const char* tables;  // the first level table
  V setA, setB;        // each lane's sets, in steps
  bool flat;           // a flag-1 zone: set B alone

  // The three values (small, medium, large) of ink byte `entry` in every
  // lane: set B in a flag-1 zone, else the blend of A and B at the
  // column's step t (BlendZoneValue, truncated toward zero).
  LANES_FN void Of(V entry, V t, V value[3]) const {
    const V at = Add(Add(entry, entry), entry);
    const V atB = Add(at, setB);
#pragma GCC unroll 3
    for (int32_t s = 0; s < 3; ++s) value[s] = Gather<kStep>(tables + 4 * s, atB);
    if (flat) return;
    const V atA = Add(at, setA);
#pragma GCC unroll 3
    for (int32_t s = 0; s < 3; ++s) {
      const V a = Gather<kStep>(tables + 4 * s, atA);
      // b (32 - t) + a t, as 32 b + (a - b) t: the same in wrapping
      // arithmetic, with one multiply.
      const V m = Add(Sll(value[s], 5), MulLo(Sub(a, value[s]), t));
      value[s] = Sra<5>(Add(m, Srl(Sra<31>(m), 27)));
    }
  }
};

// The codes the large values give a block: 3 where a pixel's large value
// is above its cell. `near` holds the cells of pixels 0 and 2 (low and high
// halves), `far` those of pixels 1 and 3. (A free function: as a member
// of the walk, a template, its vector return is taken for one without the
// target's registers.)
LANES_FN inline V LargeCodes(const LanesState& k, const V large[4], V near, V far) {
  // A multiply-add of the halves by 1 and 0 sign-extends a low half.
  const V cell[4] = {MulAddHalves(near, k.C<1>()), MulAddHalves(far, k.C<1>()), Sra<16>(near), Sra<16>(far)};
  // Pixels 2 and 3 sit four bits above pixels 0 and 1: both pairs are
  // masked with the same constants and the second one shifted up.
  static_assert(BlockCodeShift(2) == BlockCodeShift(0) + 4 && BlockCodeShift(3) == BlockCodeShift(1) + 4);
  V pair[2];
#pragma GCC unroll 2
  for (int32_t h = 0; h < 2; ++h) {
    pair[h] = Or(And(Gt(large[2 * h], cell[2 * h]), k.C<(3 << BlockCodeShift(0))>()),
                 And(Gt(large[2 * h + 1], cell[2 * h + 1]), k.C<(3 << BlockCodeShift(1))>()));
  }
  return Or(pair[0], Sll(pair[1], 4));
}

// The walk of a kernel's planes in lanes. Stages supplies, by template:
//   static constexpr int32_t kIdleBlocks;
//   template <DiffusionPass> static void Run(LanesState&, LaneStage&,
//       Columns, const V a[4], M live);
// (live: the lanes whose block is not blank; a blank block empties both
// stages, as the one-plane frame's Empty does).
//
// The walk reads its constants as memory operands (C<>) rather than build
// them again at every block, and hands each stage its values where the
// block left them.
template <typename Stages>
class LanesKernel : LanesState {
 public:
  // `seeds`: the noise seed each plane drew, in plane order.
  LANES_FN LanesKernel(const TwoBitLineArgs* planes, int32_t count, const uint32_t* seeds)
      : p_(planes), count_(count), seeds_(seeds) {}

  LANES_FN void Run();

 private:
  LANES_FN void Block(int32_t x, const StageValues& in, M live, ErrorWindows& errors);

  const TwoBitLineArgs* p_;
  int32_t count_;
  const uint32_t* seeds_;
  LaneStage stage_[2];
};

template <typename Stages>
LANES_FN void LanesKernel<Stages>::Block(int32_t x, const StageValues& in, M live, ErrorWindows& errors) {
  // Both places first: the windows do not move during a block.
  const Columns medium{errors.At(0, x)}, small{errors.At(1, x)};
  Stages::template Run<DiffusionPass::kMedium>(*this, stage_[0], medium, in.medium, live);
  Stages::template Run<DiffusionPass::kSmall>(*this, stage_[1], small, in.small, live);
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
  int32_t* mediumLines[kLanes] = {};
  int32_t* smallLines[kLanes] = {};
  for (int32_t l = 0; l < count_; ++l) {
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
  // The windows start a batch back from the first reach (inside the line's margin).
  const int32_t from = std::max(first - kReachBack - (kLanes - 1), -kErrorLineMargin);
  ErrorWindows errors(mediumLines, smallLines, count_, from);

  // The two output words of each lane (the lead-in's codes to begin with).
  LaneWords lineWords(p_, count_);
  const uint32_t wrap = MatrixWrapMask(w.matrix);
  // The detail bitmap is the band's: bit i of a word for pair i of its 32
  // (the kernels' bit tables, as PairWalk reads them).
  const uint32_t* const detail = a0.detail;
  uint32_t detailBits = 0;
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
  StageValues in;
  for (int32_t z = 0; z < kZoneCount; ++z) {
    const ZoneRecord& zone = window.zone[z];
    if (zone.start >= zone.end) continue;
    const ZoneSets sets = ZoneSetsOf(z, a0.bandSet);
    alignas(32) int32_t stepsA[kLanes], stepsB[kLanes];
    for (int32_t l = 0; l < kLanes; ++l) {
      const DotLevelTable& table = *p_[l < count_ ? l : 0].table;
      stepsA[l] = static_cast<int32_t>((reinterpret_cast<const char*>(&table.set[sets.a][0]) - tableBase) /
                                       ZoneValues::kStep);
      stepsB[l] = static_cast<int32_t>((reinterpret_cast<const char*>(&table.set[sets.b][0]) - tableBase) /
                                       ZoneValues::kStep);
    }
    const ZoneValues values{tableBase, Load(stepsA), Load(stepsB), zone.flag != 0};
    for (int32_t x = zone.start; x < zone.end; x += 2) {
      cellIndex = And(Add(cellIndex, C<4>()), wrapMask);
      // Cells p0, p2 at the index and p1, p3 two cells on.
      const V near = Gather<2>(cellBase, cellIndex);
      const V far = Gather<2>(cellBase2, cellIndex);
      const V level = levels.At(pair);
      const V step = values.flat ? Zero() : Set(ZoneBlendStep(w, z, x));
      M live = active;  // the lanes whose block is not blank
      V large[4];
      if ((pair & 31) == 0) detailBits = detail[pair / 32];
      const bool detailed = (detailBits & 1u) != 0;
      detailBits >>= 1;
      if (detailed) {
        // Pixel k's ink byte at bits 8 (3 - k) of the level word.
        const V entry[4] = {Srl(level, 24), And(Srl(level, 16), C<255>()), And(Srl(level, 8), C<255>()),
                            And(level, C<255>())};
#pragma GCC unroll 4
        for (int32_t k = 0; k < 4; ++k) {
          V value[3];
          values.Of(entry[k], step, value);
          in.small[k] = value[0];
          in.medium[k] = value[1];
          large[k] = value[2];
        }
      } else {
        const V entry = And(level, C<255>());
        live = AndNot(Eq(entry, Zero()), active);
        V value[3];
        values.Of(entry, step, value);
#pragma GCC unroll 4
        for (int32_t k = 0; k < 4; ++k) {
          in.small[k] = value[0];
          in.medium[k] = value[1];
          large[k] = value[2];
        }
      }
      ++pair;
      codes = And(live, LargeCodes(*this, large, near, far));
      errors.Reach(x);
      Block(x, in, live, errors);
      lineWords.Put(codes);
    }
  }
  errors.StoreAll();
  lineWords.Finish(w);

  // The stages' pending values go to the error lines at the final column.
  alignas(32) int32_t pend[2][2][kLanes];
  for (int32_t s = 0; s < 2; ++s) {
    Store(pend[s][0], stage_[s].pendLeft);
    Store(pend[s][1], stage_[s].pendRight);
  }
  const int32_t end = FinalColumn(window);
  for (int32_t l = 0; l < count_; ++l) {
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
