// The stage of the two-bit diffusion kernels in lanes that every walk
// shares (mode0_stages.h, mode1_stages.h): planes side by
// side, one plane in each 32-bit lane of a register. Each lane follows its
// own plane's regime: every regime's result is worked out for the lanes (a
// regime no lane is in is skipped) and each lane keeps the one its block
// sum picks, so the lanes never branch apart.
//
// A stage runs the medium pass or the small pass in every lane, or both at
// once (LanePass::kBoth): the small pass of one block in the lower half of
// the lanes beside the medium pass of the next block in the upper half
// (paired_walk.h).
//
// Built once per lane operations header that comes before it (each of
// those headers resets its guard, lane_builds.h).
#ifndef DITHRA_LANE_STAGE_BUILT
#define DITHRA_LANE_STAGE_BUILT

#include "render/halftone/engine1/kernels/two_bit/two_bit_diffusion.h"

#ifndef DITHRA_LANES_ISA
#error "include a lane operations header (ops_*.h) before stage.h"
#endif

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

constexpr int32_t kDot = static_cast<int32_t>(kOneDot);
// `value` in the lanes where (a & bits) != 0, else 0.
LANES_FN inline V IfAny(V a, V bits, V value) { return And(AnyOf(a, bits), value); }

// Which pass a stage runs: the medium one, the small one, or both (the
// small pass in the lower half of the lanes, the medium pass in the upper).
enum class LanePass { kMedium, kSmall, kBoth };

// The columns around a block's own (offsets from -kReachBack to
// kReachAhead), `stride` values apart.
struct Columns {
  int32_t* at;  // the block's column
  int32_t stride;  // values from one column to the next
  int32_t* At(int32_t offset) const { return at + offset * stride; }
  LANES_FN void AddTo(int32_t offset, V amount) const {
    int32_t* const c = At(offset);
    Store(c, Add(Load(c), amount));
  }
  // `amount` added in the lanes of m only.
  LANES_FN void AddTo(int32_t offset, M m, V amount) const {
    int32_t* const c = At(offset);
    Store(c, AddIf(Load(c), m, amount));
  }
  // `a` added in the lanes of ma, `b` in those of mb (no lane in both).
  LANES_FN void AddTo(int32_t offset, M ma, V a, M mb, V b) const {
    int32_t* const c = At(offset);
    Store(c, AddIf(AddIf(Load(c), ma, a), mb, b));
  }
};

// One stage of every lane (DiffusionStage in lanes).
struct LaneStage {
  V carry, carryLow, pendLeft, pendNext, pendRight, idle, history;
};
// A stage at a walk's start: nothing carried, `idleBlocks` to go.
LANES_FN inline LaneStage FreshStage(int32_t idleBlocks) {
  const V zero = Zero();
  return LaneStage{zero, zero, zero, zero, zero, Set(idleBlocks), zero};
}

// Bit of pixel k's code in a block's code value (BlockCodeShift, per lane).
LANES_FN inline V CodeShift(V k) {
  return Add(Sll(Srl(k, 1), 2), Sll(AndNot(k, Set(1)), 1));
}

// The constants the stages compare, mask and add with (C<value>()). Where
// the lane operations header asks for it (kConstantsFromMemory), a stage
// reads them from the walk's copy as memory operands: there a constant
// built in place costs two or three instructions at every use.
constexpr int32_t kLaneConstants[] = {
    1,    2,     3,     4,     5,     6,     8,     9,     12,    15,    16,    17,    31,   32,   64,   128,
    192,  255,   384,   576,   768,   832,   1280,  1536,  1920,  2048,  2688,  3392, 6528, 10240,
    11520, 16319, kDot, 0x11, 0x22, 0x44, 0x88, 0x111, 0x222, 0x333, 0x444, 0x888, 0x55, 0xAA,
    // Ranges of sums as one compare each (the regimes, SumIn; a single dot's spreads).
    385, 448, 769, 833, 1281, 1537, 1856, 3712, 4992, 6529, 65, 129,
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
  // A walk's start: its work block, the constants, and each lane's noise
  // from its plane's seed (lanes from `count` on: 0).
  LANES_FN void Begin(const HtEngine1Work* work, const uint32_t* seeds, int32_t count) {
    w = work;
    FillConstants();
    alignas(32) int32_t lanes[kLanes] = {};
    for (int32_t l = 0; l < count; ++l) lanes[l] = static_cast<int32_t>(seeds[l]);
    noiseX = Load(lanes);
    noiseN = Zero();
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
  // The medium pass's value or the small pass's, or each lane's own where
  // the stage runs both.
  template <LanePass kPass, typename T>
  LANES_FN static T ByPass(T medium, T small) {
    if constexpr (kPass == LanePass::kMedium) {
      return medium;
    } else if constexpr (kPass == LanePass::kSmall) {
      return small;
    } else {
      return ByHalf(small, medium);  // from the lane operations of a paired stage
    }
  }
  // Entry of the threshold table for each lane's sum (sums past 16383 read the last entry).
  LANES_FN V Threshold(V s) const {
    const V index = MinU(Srl(s, 6), C<255>());
    return Gather<4>(w->thresholds, index);
  }
};

// A pass's code (the medium bit, or the small one) at `kShift`, in each
// lane.
template <LanePass kPass, int32_t kShift>
LANES_FN inline V CodeAt(const LanesState& k) {
  return k.ByPass<kPass>(k.C<(2 << kShift)>(), k.C<(1 << kShift)>());
}

// The pixel-by-pixel decision of pixel k (as BlockCodeBits::Decide) in the
// lanes of a pixel-by-pixel regime: a pixel with the medium bit counts as
// dotted; any other is dotted (the stage's code set) when its input is
// above the threshold, raised by the bonus where the gate finds a recent dot.
// Lanes of other regimes are not compared: the stage keeps none of their
// results.
template <LanePass kPass>
struct Decision {
  const LanesState& lanes;
  M pixel;
  V threshold, bonus, history;
  template <int32_t k>
  LANES_FN V Decide(V gate, V* codes, V* bits, V in) const {
    constexpr int32_t kShift = BlockCodeShift(k);
    if constexpr (!kMaskRegisters) {
      // Masks as values: every complement taken inside an and-not (left to
      // itself, the compiler builds some of them apart, an operation each).
      const M noMedium = NoneOf(*codes, lanes.C<(2 << kShift)>());
      const V limit = Add(threshold, Clear(NoneOf(history, gate), bonus));
      const M above = GtIn(pixel, in, limit);
      // (The medium pass's code is the medium bit: set again where it is.)
      const M fire = kPass == LanePass::kMedium ? above : And(noMedium, above);
      *codes = Or(*codes, And(fire, CodeAt<kPass, kShift>(lanes)));
      const M undotted = Clear(above, noMedium);
      *bits = Or(*bits, Clear(undotted, lanes.C<(1 << k)>()));
      return Sub(in, Clear(undotted, lanes.C<kDot>()));
    }
    const M has = AnyOf(*codes, lanes.C<(2 << kShift)>());  // the medium bit
    const V limit = AddIf(threshold, AnyOf(history, gate), bonus);
    const M above = GtIn(pixel, in, limit);
    if constexpr (kPass == LanePass::kMedium) {
      // The medium pass's code is the medium bit: set again where it is.
      *codes = OrIf(*codes, above, lanes.C<(2 << kShift)>());
    } else {
      *codes = OrIf(*codes, AndNot(has, above), CodeAt<kPass, kShift>(lanes));
    }
    const M dotted = Or(has, above);
    *bits = OrIf(*bits, dotted, lanes.C<(1 << k)>());
    return SubIf(in, dotted, lanes.C<kDot>());
  }
};

// What a stage starts from in every lane: the noise stepped (blank lanes
// keep theirs; where a stage runs both passes, the walk steps it), the
// sum, the lanes that run (empty blocks, blank ones included, do not), the
// error at x and x + 1, their total with the carries, the empty lanes that
// drop the handed-down error, the sum's threshold and the next idle count
// (reset where the stage runs, one less where an empty block hands its
// error on; worked out here so that no mask is held through the stage for it).
struct StageStart {
  V s, n;
  M run;
  V sRun;  // without mask registers: the sum in the lanes that run, else 0
  V d0, d1, v0;
  M drop;
  V threshold, idle;
};

// The noise's multiplier in each pass.
constexpr int32_t kMediumNoise = 17;
constexpr int32_t kSmallNoise = 9;

template <LanePass kPass, int32_t kIdleBlocks>
LANES_FN inline StageStart BeginStage(LanesState& k, const LaneStage& st, Columns columns, const V a[4],
                                      M live) {
  StageStart b;
  b.s = Add(Add(a[0], a[1]), Add(a[2], a[3]));
  if constexpr (kPass != LanePass::kBoth) k.StepNoise<kPass == LanePass::kMedium ? kMediumNoise : kSmallNoise>(live);
  b.n = k.noiseN;
  b.run = GtIn(live, b.s, Zero());
  if constexpr (!kMaskRegisters) {
    b.sRun = And(b.run, b.s);
  } else {
    b.sRun = b.s;
  }
  const M empty = Not(b.run);
  b.d0 = Load(columns.At(0));
  b.d1 = Load(columns.At(1));
  b.v0 = Add(Add(b.d0, b.d1), Add(st.carry, st.carryLow));
  const M idleLeft = GtIn(empty, st.idle, Zero());
  b.drop = AndNot(idleLeft, empty);
  b.threshold = k.Threshold(b.s);
  b.idle = Pick(b.run, SubIf(st.idle, idleLeft, k.C<1>()), k.C<kIdleBlocks>());
  return b;
}

// The running lanes whose sum is above kLow, at most kHigh, or both (a
// regime's range). Without mask registers each bound is one compare of the
// sum in the running lanes (sRun: 0 in the others, below every bound), which
// the ranges that meet at it share: a range is where the compares of its
// two bounds differ (one operation, and no complement for the compiler to
// build apart). With mask registers a range is one compare: s - kLow - 1
// below kHigh - kLow as unsigned values (a sum at or under kLow wraps to a
// large one).
template <int32_t kLow>
LANES_FN inline M SumAbove(const LanesState& k, const StageStart& b) {
  static_assert(kLow >= 0, "a lane that does not run has no sum above 0");
  if constexpr (!kMaskRegisters) {
    return Gt(b.sRun, k.C<kLow>());
  } else {
    return GtIn(b.run, b.s, k.C<kLow>());
  }
}
template <int32_t kHigh>
LANES_FN inline M SumAtMost(const LanesState& k, const StageStart& b) {
  if constexpr (!kMaskRegisters) {
    return Differ(SumAbove<kHigh>(k, b), b.run);
  } else {
    return GtIn(b.run, k.C<kHigh + 1>(), b.s);
  }
}
template <int32_t kLow, int32_t kHigh>
LANES_FN inline M SumIn(const LanesState& k, const StageStart& b) {
  if constexpr (!kMaskRegisters) {
    return Differ(SumAbove<kHigh>(k, b), SumAbove<kLow>(k, b));
  } else {
    return BelowIn(b.run, Sub(b.s, k.C<kLow + 1>()), k.C<kHigh - kLow>());
  }
}

// The bonus a pixel-by-pixel decision adds to its threshold where its gate
// finds a recent dot: 32 (n & 31) + 192.
LANES_FN inline V GateBonus(const LanesState& k, V n) { return Add(Sll(And(n, k.C<31>()), 5), k.C<192>()); }

// Single and SingleNear, as both diffusions have them: one dot at the
// noise's pixel in the lanes of `single` and `near` whose v (the incoming
// total with the block's sum, less a dot where the kernel says) passes the
// threshold raised by the noise. `spread` is what a lane spreads where no
// dot is set: v in the lanes of `single` and `near` without their dot, the
// incoming total in the others.
struct SingleLanes {
  M singleDot, nearDot, oneDot;
  V v, spread;
};
LANES_FN inline __attribute__((always_inline)) SingleLanes SinglesOf(const LanesState& k, const StageStart& b,
                                                                     M single, M near, V v) {
  SingleLanes r;
  r.v = v;
  const M passes = Gt(v, Add(b.threshold, Sll(And(b.n, k.C<15>()), 2)));
  r.singleDot = And(single, passes);
  r.nearDot = And(near, passes);
  r.oneDot = Or(r.singleDot, r.nearDot);
  r.spread = Pick(AndNot(passes, Or(single, near)), b.v0, v);
  return r;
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
  // The stores, and the state with the stage's idle count.
  LANES_FN void Finish(LaneStage& st, Columns columns, const StageStart& b) const {
    Store(columns.At(-2), left);
    Store(columns.At(-1), right);
    st.pendLeft = pendLeft;
    st.pendNext = pendNext;
    st.pendRight = pendRight;
    st.carry = carry;
    st.carryLow = carryLow;
    st.history = history;
    st.idle = b.idle;
  }
};

// A block without a dot: `right` added at x - 1, `down` to the next
// block's store at x - 2 (through pendLeft), `next` to the next block and
// below it; the handed-down error dropped where `drop` is set.
LANES_FN inline StageEnd NoDotEnd(const LaneStage& st, V right, V down, V next, M drop) {
  StageEnd out{st.pendLeft, Add(st.pendRight, right), Add(st.pendNext, down), next, Zero(), next, Zero(),
               st.history};
  out.Drop(drop, st);
  return out;
}

// What a dark block hands on from its pixels' errors (u1 to u3, shifted
// right by the digit after the underscore), as DarkBlock of the one-plane
// kernels (../two_bit/two_bit_diffusion.h): the terms added at x - 1 and to pendLeft
// (to the handed-down values), and the next pendNext, pendRight, carry and
// carryLow. Each is worked out where it is read, so that the stage does not
// hold them all at once.
struct DarkTerms {
  V u1_2, u2_2, u2_5, u3_2, u3_3;
  LANES_FN V Right() const { return Sub(u2_2, u2_5); }
  LANES_FN V PendLeft() const { return Add(Add(u2_2, u2_5), u3_3); }
  LANES_FN V PendNext() const { return u3_2; }
  LANES_FN V PendRight() const { return Add(Sub(u2_2, u2_5), u3_2); }
  LANES_FN V Carry() const { return Add(u1_2, u3_3); }
  LANES_FN V CarryLow() const { return Add(u1_2, u3_2); }
};


}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra

#endif  // DITHRA_LANE_STAGE_BUILT
