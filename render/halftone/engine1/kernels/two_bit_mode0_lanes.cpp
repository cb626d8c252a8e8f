// The eight-ink ratio-0 diffusion kernel (two_bit_mode0.cpp) with up to
// eight planes side by side, one plane in each 32-bit lane of an AVX2
// register. Each lane follows its own plane's regime: every regime's result
// is worked out for all lanes and the lane keeps the one its block sum
// picks, so the lanes never branch apart. Pixel-by-pixel regimes share one
// chain of four decisions whose terms are picked per lane.
//
// The error lines are read and written through a small ring of columns in
// lane order (one register a column): a column comes in eight at a time
// just before the first block that reaches it and goes back once no later
// block can reach it. Level arrays, dot values and cells are read plane by
// plane, as the one-plane walk reads them.
//
// Only this file is built for AVX2 (per function), so the rest of the
// library keeps the build's flags; the caller checks LanesSupported() first.
#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "render/halftone/engine1/kernels/two_bit_diffusion.h"
#include "render/halftone/engine1/kernels/two_bit_kernels.h"
#include "render/halftone/engine1/kernels/two_bit_lockstep.h"

#define LANES_FN __attribute__((target("avx2")))

namespace dithra {
namespace {

constexpr int32_t kLanes = kPlaneCount;
constexpr int32_t kIdleBlocks = 5;
constexpr int32_t kDot = static_cast<int32_t>(kOneDot);
constexpr int32_t kRingColumns = 64;  // a power of two above the 40 columns in use at once
// The columns a block at x reaches: x - 9 .. x + 10.
constexpr int32_t kReachBack = 9;
constexpr int32_t kReachAhead = 10;

using V = __m256i;

LANES_FN inline V Set(int32_t v) { return _mm256_set1_epi32(v); }
LANES_FN inline V Add(V a, V b) { return _mm256_add_epi32(a, b); }
LANES_FN inline V Sub(V a, V b) { return _mm256_sub_epi32(a, b); }
LANES_FN inline V And(V a, V b) { return _mm256_and_si256(a, b); }
LANES_FN inline V AndNot(V notA, V b) { return _mm256_andnot_si256(notA, b); }
LANES_FN inline V Or(V a, V b) { return _mm256_or_si256(a, b); }
LANES_FN inline V Gt(V a, V b) { return _mm256_cmpgt_epi32(a, b); }
LANES_FN inline V Eq(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
// b where m is set, else a.
LANES_FN inline V Pick(V m, V a, V b) { return _mm256_blendv_epi8(a, b, m); }
template <int N>
LANES_FN inline V Sra(V a) {
  return _mm256_srai_epi32(a, N);
}
LANES_FN inline V Load(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
LANES_FN inline void Store(int32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
// Lanes where (a & bits) != 0.
LANES_FN inline V AnyOf(V a, V bits) { return AndNot(Eq(And(a, bits), _mm256_setzero_si256()), Set(-1)); }

// Eight rows of eight values become eight columns (and back).
LANES_FN void Transpose8(V r[8]) {
  V t[8], u[8];
  for (int32_t k = 0; k < 4; ++k) {
    t[2 * k] = _mm256_unpacklo_epi32(r[2 * k], r[2 * k + 1]);
    t[2 * k + 1] = _mm256_unpackhi_epi32(r[2 * k], r[2 * k + 1]);
  }
  for (int32_t k = 0; k < 2; ++k) {
    u[4 * k + 0] = _mm256_unpacklo_epi64(t[4 * k + 0], t[4 * k + 2]);
    u[4 * k + 1] = _mm256_unpackhi_epi64(t[4 * k + 0], t[4 * k + 2]);
    u[4 * k + 2] = _mm256_unpacklo_epi64(t[4 * k + 1], t[4 * k + 3]);
    u[4 * k + 3] = _mm256_unpackhi_epi64(t[4 * k + 1], t[4 * k + 3]);
  }
  for (int32_t k = 0; k < 4; ++k) {
    r[k] = _mm256_permute2x128_si256(u[k], u[k + 4], 0x20);
    r[k + 4] = _mm256_permute2x128_si256(u[k], u[k + 4], 0x31);
  }
}

// One stage's error line of every lane, as a ring of columns in lane order.
class ErrorRing {
 public:
  ErrorRing(int32_t* const lines[kLanes], int32_t count, int32_t first)
      : count_(count), first_(first), loaded_(first), stored_(first) {
    for (int32_t l = 0; l < kLanes; ++l) lines_[l] = lines[l];
  }
  int32_t* At(int32_t x) { return ring_[(x - first_) & (kRingColumns - 1)]; }
  LANES_FN void AddTo(int32_t x, V amount) {
    int32_t* c = At(x);
    Store(c, Add(Load(c), amount));
  }
  // Before the block at x: what it reaches is in the ring.
  LANES_FN void Reach(int32_t x) {
    while (stored_ + 8 <= x - kReachBack && stored_ < loaded_) StoreBatch();
    while (loaded_ <= x + kReachAhead) {
      if (loaded_ - stored_ + 8 > kRingColumns) StoreBatch();
      LoadBatch();
    }
  }
  LANES_FN void StoreAll() {
    while (stored_ < loaded_) StoreBatch();
  }

 private:
  LANES_FN void LoadBatch() {
    V r[8];
    for (int32_t l = 0; l < kLanes; ++l) r[l] = l < count_ ? Load(lines_[l] + loaded_) : _mm256_setzero_si256();
    Transpose8(r);
    for (int32_t j = 0; j < 8; ++j) Store(At(loaded_ + j), r[j]);
    loaded_ += 8;
  }
  LANES_FN void StoreBatch() {
    V r[8];
    for (int32_t j = 0; j < 8; ++j) r[j] = Load(At(stored_ + j));
    Transpose8(r);
    for (int32_t l = 0; l < count_; ++l) Store(lines_[l] + stored_, r[l]);
    stored_ += 8;
  }

  int32_t* lines_[kLanes];
  int32_t count_;
  int32_t first_;
  int32_t loaded_;  // columns before it are in the ring (or stored back)
  int32_t stored_;  // columns before it are back in the lines
  alignas(32) int32_t ring_[kRingColumns][kLanes] = {};
};

// One stage of every lane (DiffusionStage in lanes).
struct LaneStage {
  V carry, carryLow, pendLeft, pendNext, pendRight, idle, history;
};

// A block's inputs, lane by lane.
struct LaneBlock {
  alignas(32) int32_t value[3][4][kLanes];  // slot, pixel, lane
  alignas(32) int32_t cell[4][kLanes];
  alignas(32) int32_t blank[kLanes];        // -1 for a blank block (and for lanes without a plane)
};

// Bit of pixel k's code in a block's code value (BlockCodeShift, per lane).
LANES_FN inline V CodeShift(V k) {
  return Add(_mm256_slli_epi32(_mm256_srli_epi32(k, 1), 2), _mm256_slli_epi32(AndNot(k, Set(1)), 1));
}

// The pixel-by-pixel decision of pixel k (as BlockCodeBits::Decide) in the
// lanes of a pixel-by-pixel regime: a pixel with the medium bit counts as
// dotted; any other is dotted (the stage's code set) when its input is
// above the threshold, raised by the bonus where the gate finds a recent dot.
struct Decision {
  V pixel, threshold, bonus, history, code;
  LANES_FN V Decide(int32_t k, V gate, V* codes, V* bits, V in) const {
    const int32_t shift = BlockCodeShift(k);
    const V has = Sub(_mm256_setzero_si256(), And(_mm256_srli_epi32(*codes, shift + 1), Set(1)));
    const V limit = Add(threshold, And(bonus, AnyOf(history, gate)));
    const V above = Gt(in, limit);
    const V fire = And(pixel, AndNot(has, above));
    *codes = Or(*codes, And(fire, _mm256_slli_epi32(code, shift)));
    const V dotted = Or(has, above);
    *bits = Or(*bits, And(dotted, Set(1 << k)));
    return Sub(in, And(dotted, Set(kDot)));
  }
};

class LanesKernel {
 public:
  LANES_FN LanesKernel(const TwoBitLineArgs* planes, int32_t count) : p_(planes), count_(count) {}

  LANES_FN void Run();

 private:
  LANES_FN void Block(int32_t x, const LaneBlock& b, ErrorRing& medium, ErrorRing& small);
  template <DiffusionPass kStage>
  LANES_FN void RunStage(LaneStage& st, ErrorRing& ring, int32_t x, const V a[4], V live);
  LANES_FN void StepNoise(V live, uint32_t multiplier);
  LANES_FN void Values(V entry, V setA, V setB, bool flat, int32_t step, LaneBlock& b, int32_t from, int32_t to);

  const TwoBitLineArgs* p_;
  int32_t count_;
  const HtEngine1Work* w_ = nullptr;
  V noiseN_, noiseX_;
  V codes_;  // the block's codes (BlockCodeShift layout) per lane
  LaneStage stage_[2];
};

// The three values of ink byte `entry` (entry 2v of the set) for pixels
// from .. to - 1: set B in a flag-1 zone, else the blend of A and B at the
// column's step (BlendZoneValue: truncated toward zero).
LANES_FN void LanesKernel::Values(V entry, V setA, V setB, bool flat, int32_t step, LaneBlock& b, int32_t from,
                                  int32_t to) {
  const int* const base = reinterpret_cast<const int*>(&w_->dotLevels[0]);
  const V offset = _mm256_mullo_epi32(entry, Set(2 * static_cast<int32_t>(sizeof(DotLevelEntry))));
  const V atB = Add(setB, offset);
  const V atA = Add(setA, offset);
  for (int32_t s = 0; s < 3; ++s) {
    V value = _mm256_i32gather_epi32(base, Add(atB, Set(4 * s)), 1);
    if (!flat) {
      const V a = _mm256_i32gather_epi32(base, Add(atA, Set(4 * s)), 1);
      const V m = Add(_mm256_mullo_epi32(value, Set(32 - step)), _mm256_mullo_epi32(a, Set(step)));
      value = Sra<5>(Add(m, _mm256_srli_epi32(Sra<31>(m), 27)));
    }
    for (int32_t k = from; k < to; ++k) Store(b.value[s][k], value);
  }
}

LANES_FN void LanesKernel::StepNoise(V live, uint32_t multiplier) {
  const V n = _mm256_srli_epi32(noiseN_, 4);
  const V refill = And(live, Eq(n, _mm256_setzero_si256()));
  const V x = Sub(_mm256_mullo_epi32(noiseX_, Set(static_cast<int32_t>(multiplier))), Set(1));
  noiseX_ = Pick(refill, noiseX_, x);
  noiseN_ = Pick(live, noiseN_, Pick(refill, n, _mm256_srli_epi32(x, 16)));
}

template <DiffusionPass kStage>
LANES_FN void LanesKernel::RunStage(LaneStage& st, ErrorRing& ring, int32_t x, const V a[4], V live) {
  constexpr bool kMedium = kStage == DiffusionPass::kMedium;
  const V zero = _mm256_setzero_si256();
  const V ones = Set(-1);
  const V s = Add(Add(a[0], a[1]), Add(a[2], a[3]));
  StepNoise(live, kMedium ? 17u : 9u);
  const V n = noiseN_;

  // The regime of each lane by its sum.
  const V emptySum = And(live, Gt(Set(1), s));
  const V run = AndNot(emptySum, live);
  const V empty = AndNot(run, ones);
  const V single = AndNot(Gt(s, Set(384)), run);
  const V near = And(run, AndNot(Gt(s, Set(768)), Gt(s, Set(384))));
  const V light = And(run, AndNot(Gt(s, Set(1536)), Gt(s, Set(768))));
  const V perPixel = And(run, AndNot(Gt(s, Set(3392)), Gt(s, Set(1536))));
  const V full = And(run, Gt(s, Set(16319)));
  const V mid = And(run, AndNot(Gt(s, Set(10240)), Gt(s, Set(6528))));
  const V dark = AndNot(full, And(run, Gt(s, Set(3392))));  // mid lanes included
  const V pixel = Or(Or(light, perPixel), dark);

  int32_t* e0 = ring.At(x);
  int32_t* e1 = ring.At(x + 1);
  const V d0 = Load(e0), d1 = Load(e1);
  const V v0 = Add(Add(d0, d1), Add(st.carry, st.carryLow));

  // Empty: the idle count decides between handing on a quarter and dropping.
  const V idleLeft = And(empty, Gt(st.idle, zero));
  const V drop = AndNot(idleLeft, empty);

  // Single and SingleNear: one dot at the noise's pixel when v passes.
  const V anyMedium = AnyOf(codes_, Set(0xAA));
  const V lessDot = And(anyMedium, kMedium ? near : Or(near, single));
  const V v = Sub(Add(v0, s), And(lessDot, Set(kDot)));
  const V index = _mm256_min_epu32(_mm256_srli_epi32(s, 6), Set(255));
  const V t = _mm256_i32gather_epi32(reinterpret_cast<const int*>(w_->thresholds), index, 4);
  const V passes = Gt(v, Add(t, _mm256_slli_epi32(And(n, Set(15)), 2)));
  const V singleDot = And(single, passes);
  const V nearDot = And(near, passes);
  const V noDot = AndNot(passes, Or(single, near));
  const V k = And(n, Set(3));
  const V d = Sub(v, Set(kDot));
  const V d3 = Sra<3>(d), d4 = Sra<4>(d), d5 = Sra<5>(d), d2 = Sra<2>(d);

  // The dot of Single and SingleNear, and Full's four.
  const V dotShift = CodeShift(k);
  const V oneDot = Or(singleDot, nearDot);
  if (kMedium) {
    codes_ = Or(codes_, And(oneDot, _mm256_sllv_epi32(Set(2), dotShift)));
    codes_ = Or(codes_, And(full, Set(0xAA)));
  } else {
    const V hasMedium = And(_mm256_srlv_epi32(codes_, Add(dotShift, Set(1))), Set(1));
    codes_ = Or(codes_, And(oneDot, _mm256_sllv_epi32(AndNot(hasMedium, Set(1)), dotShift)));
    codes_ = Or(codes_, And(full, AndNot(_mm256_srli_epi32(codes_, 1), Set(0x55))));
  }

  const V h = st.history;
  V history = h;
  // What each lane stores at x - 2 and x - 1 and hands on, regime by regime.
  // Quarter (idle empty, Full, Single/SingleNear without a dot).
  const V q = Sra<2>(Pick(noDot, v0, v));
  V left = st.pendLeft;
  V right = Add(st.pendRight, q);
  V pendLeft = Add(st.pendNext, q);
  V pendNext = q;
  V pendRight = zero;
  V carry = q;
  V carryLow = zero;
  // Dropped.
  left = AndNot(drop, left);
  right = AndNot(drop, right);
  pendLeft = AndNot(drop, pendLeft);
  pendNext = AndNot(drop, pendNext);
  carry = AndNot(drop, carry);
  pendRight = Pick(drop, pendRight, st.pendRight);
  carryLow = Pick(drop, carryLow, st.carryLow);
  // Single with its dot: the spread by the sum.
  const V widest = AndNot(Gt(s, Set(64)), singleDot);
  const V wideOnly = And(singleDot, AndNot(Gt(s, Set(128)), Gt(s, Set(64))));
  const V normal = And(singleDot, Gt(s, Set(128)));
  right = Pick(oneDot, right, Add(st.pendRight, d3));
  pendLeft = Pick(singleDot, pendLeft, Add(st.pendNext, d3));
  pendNext = Pick(oneDot, pendNext, d3);
  carry = Pick(singleDot, carry, d3);
  pendRight = Pick(normal, Pick(wideOnly, Pick(singleDot, pendRight, zero), d4), d3);
  carryLow = Pick(normal, Pick(singleDot, carryLow, zero), d4);
  // SingleNear with its dot.
  const V nearFar = And(nearDot, AndNot(Or(AndNot(Gt(s, Set(576)), ones), Eq(k, zero)), ones));
  pendLeft = Pick(nearDot, pendLeft, Add(Add(st.pendNext, d2), And(nearFar, d4)));
  pendRight = AndNot(nearDot, pendRight);
  carry = Pick(nearDot, carry, d2);
  carryLow = AndNot(nearDot, carryLow);
  // Pixel by pixel, in the lanes of such a regime (if any).
  if (!_mm256_testz_si256(pixel, pixel)) {
    // One chain, its terms and gates picked by regime.
    const V bonus = Add(_mm256_slli_epi32(And(n, Set(31)), 5), Set(192));
    const V wide = Or(light, perPixel);
    const V gate0 = Pick(light, Pick(mid, Set(0x111), Set(0x11)), Set(0x333));
    const V gate1 = Pick(wide, Set(0x22), Set(0x222));
    const V gate2 = Pick(wide, Set(0x44), Set(0x444));
    const V gate3 = Pick(wide, Set(0x88), Set(0x888));
    const V code = Set(kMedium ? 2 : 1);
    V bits = zero;
    V u[4];
    const V in0 = Add(Add(d0, a[0]), st.carry);
    const V gates[4] = {gate0, gate1, gate2, gate3};
    const Decision decision{pixel, t, bonus, h, code};
    u[0] = decision.Decide(0, gates[0], &codes_, &bits, in0);
    const V u0_2 = Sra<2>(u[0]), u0_3 = Sra<3>(u[0]);
    u[1] = decision.Decide(1, gates[1], &codes_, &bits, Add(Add(d1, a[1]), Pick(perPixel, Add(u0_2, u0_3), Sra<1>(u[0]))));
    const V u1_2 = Sra<2>(u[1]), u1_3 = Sra<3>(u[1]);
    u[2] = decision.Decide(2, gates[2], &codes_, &bits, Add(Add(Add(u0_2, u1_2), Add(a[2], st.carryLow)), And(dark, u0_3)));
    const V u2_1 = Sra<1>(u[2]), u2_2 = Sra<2>(u[2]), u2_3 = Sra<3>(u[2]), u2_5 = Sra<5>(u[2]);
    // PerPixel: f and g by p2's dot and noise bit 1.
    const V split = And(AnyOf(bits, Set(4)), AnyOf(n, Set(2)));
    const V f = Pick(split, u2_1, Add(u2_2, u2_3));
    const V g = Pick(split, u2_2, Add(u2_2, u2_3));
    const V in3PerPixel = Add(Add(u0_3, u1_3), Add(f, a[3]));
    const V in3Light = Add(Add(Add(u0_2, u0_3), Add(u1_3, u2_2)), Add(u2_3, a[3]));
    const V in3Dark = Add(Add(Add(u0_2, u1_2), Add(u2_2, u2_5)), a[3]);
    u[3] = decision.Decide(3, gates[3], &codes_, &bits, Pick(perPixel, Pick(light, in3Dark, in3Light), in3PerPixel));
    const V u3_2 = Sra<2>(u[3]), u3_3 = Sra<3>(u[3]), u3_4 = Sra<4>(u[3]);

    const V lightLeft = Add(st.pendLeft, u2_3);
    left = Pick(light, left, lightLeft);
    const V rightPerPixel = Add(Add(st.pendRight, u0_3), g);
    const V rightLight = Add(st.pendRight, u3_3);
    const V rightDark = Add(st.pendRight, Sub(u2_2, u2_5));
    right = Pick(pixel, right, Pick(perPixel, Pick(light, rightDark, rightLight), rightPerPixel));
    const V plPerPixel = Add(st.pendNext, Add(u2_3, u3_2));
    const V plLight = Add(st.pendNext, Add(u2_3, u3_3));
    const V plDark = Add(Add(st.pendNext, Add(u2_2, u2_5)), u3_3);
    pendLeft = Pick(pixel, pendLeft, Pick(perPixel, Pick(light, plDark, plLight), plPerPixel));
    pendNext = Pick(pixel, pendNext, Pick(perPixel, Pick(light, u3_2, Add(u3_3, u3_4)), u3_3));
    const V prPerPixel = Add(u2_3, u3_3);
    const V prLight = Add(u2_2, u3_3);
    const V prDark = Add(Sub(u2_2, u2_5), u3_2);
    pendRight = Pick(pixel, pendRight, Pick(perPixel, Pick(light, prDark, prLight), prPerPixel));
    const V cPerPixel = Add(Add(u1_2, u1_3), u3_2);
    const V cLight = Add(Add(u1_2, u1_3), Add(u2_3, u3_3));
    const V cDark = Add(u1_2, u3_3);
    carry = Pick(pixel, carry, Pick(perPixel, Pick(light, cDark, cLight), cPerPixel));
    const V clPerPixel = Add(u1_2, u3_2);
    const V clLight = Add(Add(u1_2, u3_3), u3_4);
    carryLow = Pick(pixel, carryLow, Pick(light, clPerPixel, clLight));  // PerPixel and dark agree

    ring.AddTo(x + 3, And(light, u3_3));
    history = Pick(pixel, h, Or(_mm256_slli_epi32(h, 4), bits));
  }

  Store(ring.At(x - 2), left);
  Store(ring.At(x - 1), right);
  // The wider spreads of a single dot.
  if (!_mm256_testz_si256(oneDot, oneDot)) {
    ring.AddTo(x - 3, Or(And(singleDot, d3), And(nearDot, d4)));
    ring.AddTo(x - 5, And(singleDot, d4));
    ring.AddTo(x + 4, Or(And(singleDot, d4), And(nearDot, d3)));
    ring.AddTo(x + 6, And(Or(singleDot, AndNot(nearFar, nearDot)), d4));
    const V wider = Or(widest, wideOnly);
    ring.AddTo(x - 7, And(wider, d4));
    ring.AddTo(x + 8, And(wider, d4));
    ring.AddTo(x - 9, And(widest, d5));
    ring.AddTo(x + 10, And(widest, d5));
  }

  st.pendLeft = pendLeft;
  st.pendNext = pendNext;
  st.pendRight = pendRight;
  st.carry = carry;
  st.carryLow = carryLow;
  st.history = history;
  st.idle = Pick(run, Sub(st.idle, And(idleLeft, Set(1))), Set(kIdleBlocks));
}

LANES_FN void LanesKernel::Block(int32_t x, const LaneBlock& b, ErrorRing& medium, ErrorRing& small) {
  const V live = AndNot(Load(b.blank), Set(-1));
  V codes = _mm256_setzero_si256();
  for (int32_t k = 0; k < 4; ++k) {
    const V large = Gt(Load(b.value[2][k]), Load(b.cell[k]));
    codes = Or(codes, And(large, Set(3 << BlockCodeShift(k))));
  }
  codes_ = And(live, codes);
  V a[4];
  for (int32_t k = 0; k < 4; ++k) a[k] = Load(b.value[1][k]);
  RunStage<DiffusionPass::kMedium>(stage_[0], medium, x, a, live);
  for (int32_t k = 0; k < 4; ++k) a[k] = Load(b.value[0][k]);
  RunStage<DiffusionPass::kSmall>(stage_[1], small, x, a, live);
}

LANES_FN void LanesKernel::Run() {
  const TwoBitLineArgs& a0 = p_[0];
  const HtEngine1Work& w = *a0.work;
  w_ = &w;
  alignas(32) int32_t seeds[kLanes] = {};
  for (int32_t l = 0; l < count_; ++l) seeds[l] = static_cast<int32_t>(NextRandom(&a0.work->randomState));
  noiseX_ = Load(seeds);
  noiseN_ = _mm256_setzero_si256();
  for (LaneStage& st : stage_) {
    st.carry = st.carryLow = st.pendLeft = st.pendNext = st.pendRight = st.history = _mm256_setzero_si256();
    st.idle = Set(kIdleBlocks);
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
  // The ring starts a batch back from the first reach (inside the line's margin).
  const int32_t from = std::max(first - kReachBack - 7, -kErrorLineMargin);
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
  alignas(32) int64_t levelOffsets[kLanes] = {};
  alignas(32) int32_t matrixIndex[kLanes] = {};
  const char* const tableBase = reinterpret_cast<const char*>(&w.dotLevels[0]);
  for (int32_t l = 0; l < kLanes; ++l) {
    const int32_t from = l < count_ ? l : 0;
    activeLanes[l] = l < count_ ? -1 : 0;
    levelOffsets[l] = reinterpret_cast<const char*>(p_[from].levels) - reinterpret_cast<const char*>(a0.levels);
    matrixIndex[l] = static_cast<int32_t>(p_[from].matrixIndex);
  }
  const V active = Load(activeLanes);
  const __m256i levelLow = _mm256_load_si256(reinterpret_cast<const __m256i*>(levelOffsets));
  const __m256i levelHigh = _mm256_load_si256(reinterpret_cast<const __m256i*>(levelOffsets + 4));
  const int* const levelBase = reinterpret_cast<const int*>(a0.levels);
  const int* const cellBase = reinterpret_cast<const int*>(w.matrix.cells);
  const int* const cellBase2 = reinterpret_cast<const int*>(w.matrix.cells + 2);
  V cellIndex = Load(matrixIndex);
  const V wrapMask = Set(static_cast<int32_t>(wrap));
  uint32_t pair = 0;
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
      const V near = _mm256_i32gather_epi32(cellBase, cellIndex, 2);
      const V far = _mm256_i32gather_epi32(cellBase2, cellIndex, 2);
      Store(b.cell[0], Sra<16>(_mm256_slli_epi32(near, 16)));
      Store(b.cell[2], Sra<16>(near));
      Store(b.cell[1], Sra<16>(_mm256_slli_epi32(far, 16)));
      Store(b.cell[3], Sra<16>(far));
      const __m256i at = _mm256_set1_epi64x(static_cast<int64_t>(pair) * 4);
      const V level = _mm256_set_m128i(_mm256_i64gather_epi32(levelBase, _mm256_add_epi64(levelHigh, at), 1),
                                       _mm256_i64gather_epi32(levelBase, _mm256_add_epi64(levelLow, at), 1));
      const int32_t step = flat ? 0 : ZoneBlendStep(w, z, x);
      if (walk.detail()) {
        Store(b.blank, AndNot(active, Set(-1)));
        for (int32_t k = 0; k < 4; ++k) {
          const V entry = And(_mm256_srli_epi32(level, 8 * (3 - k)), Set(255));
          Values(entry, setA, setB, flat, step, b, k, k + 1);
        }
      } else {
        const V entry = And(level, Set(255));
        Store(b.blank, Or(Eq(entry, _mm256_setzero_si256()), AndNot(active, Set(-1))));
        Values(entry, setA, setB, flat, step, b, 0, 4);
      }
      walk.Next();
      ++pair;
      medium.Reach(x);
      small.Reach(x);
      Block(x, b, medium, small);
      const __m128i shift = _mm_cvtsi32_si128(TwoBitWords::PairShift(position));
      lineWords[0] = Or(lineWords[0], _mm256_sll_epi32(And(codes_, Set(15)), shift));
      lineWords[1] = Or(lineWords[1], _mm256_sll_epi32(_mm256_srli_epi32(codes_, 4), shift));
      position += 2;
      if (position == kTwoBitPositions) {
        alignas(32) int32_t word0[kLanes], word1[kLanes];
        Store(word0, lineWords[0]);
        Store(word1, lineWords[1]);
        for (int32_t l = 0; l < count_; ++l) {
          words[l]->StoreWords(static_cast<uint32_t>(word0[l]), static_cast<uint32_t>(word1[l]));
        }
        lineWords[0] = lineWords[1] = _mm256_setzero_si256();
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
bool OneBand(const TwoBitLineArgs* planes, int32_t count) {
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

// The ring follows the blocks forward only: zones must come in column order.
bool ZonesInOrder(const LineWindow& window) {
  int32_t last = INT32_MIN;
  for (const ZoneRecord& z : window.zone) {
    if (z.start >= z.end) continue;
    if (z.start < last) return false;
    last = z.end;
  }
  return true;
}

}  // namespace

bool LanesSupported() { return __builtin_cpu_supports("avx2"); }

void Ht1Lines2BitMode0Ink8Lanes(const TwoBitLineArgs* planes, int32_t count) {
  if (count <= 0) return;
  if (count > kLanes || !OneBand(planes, count) || !ZonesInOrder(*planes[0].window)) {
    for (int32_t c = 0; c < count; ++c) Ht1Line2BitMode0Ink8(planes[c]);
    return;
  }
  LanesKernel(planes, count).Run();
}

}  // namespace dithra
