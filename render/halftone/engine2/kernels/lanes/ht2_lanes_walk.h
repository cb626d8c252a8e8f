// The walks of the two-bit lines in lanes (see ../ht2_lane_forms.h): the
// inks of a band side by side, one ink a 32-bit lane. Each ink's level sets
// are laid side by side once per band (LaneTables), so that a pixel's
// values come in one load for every lane; the cells are read lane by lane.
//
// The diffused inks decide each pair's medium pass and then its small pass
// in every lane at once. A rung runs when any lane's block sum falls in it
// and commits its values only in those lanes, so each lane goes through
// the plain routine's steps (ht2_line_2bit_ratio*.cpp) on its own ink. The
// error rows come through a window of columns in lane order, one value a
// column: a column comes in before the first pair that reaches it and goes
// back once no later pair can. The matrix inks compare in every lane.
//
// This header holds what the ratios share: the lane operations, the window,
// the pass state and pixel decisions, the per-pixel shapes more than one
// ratio takes, the ladder and the walk of a band's lines. Each ratio's own
// rungs are in ht2_lanes_ratio11.h, ht2_lanes_ratio21.h and
// ht2_lanes_ratio41.h, which include it.
//
// Built once per instruction set on the lane operations both engines share
// (render/halftone/kernels/lanes): the including file includes the
// four-lane operations header of its set first (ops_sse41.h,
// ops_avx2_four.h, ops_avx512_four.h), which names the namespace
// (DITHRA_LANES_ISA) and the target of every function here (LANES_FN), so
// that only this walk is built for that set. The walk's values are the
// compiler's vector types of those operations (VecI, VecU), so that its
// sums and shifts read as the plain routines'; where the set has mask
// registers, a pick of lanes is left to the compiler (see Pick).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <initializer_list>

#include "render/halftone/engine2/kernels/ht2_rungs.h"
#include "render/halftone/engine2/kernels/ht2_two_bit_diffusion.h"
#include "render/halftone/engine2/kernels/ht2_two_bit_walk.h"
#include "render/halftone/support/random_state.h"

#ifndef DITHRA_LANES_ISA
#error "include a four-lane operations header (render/halftone/kernels/lanes) before the lanes walk"
#endif

// Every function of the walk: built for the set, and inlined into the
// band's walk.
#define HT2_LANES_FN LANES_FN __attribute__((always_inline)) inline

namespace dithra {
namespace ht2_lanes {
namespace DITHRA_LANES_ISA {

using namespace ::dithra::lanes::DITHRA_LANES_ISA;
namespace ops = ::dithra::lanes::DITHRA_LANES_ISA;

// One ink a lane. A lane mask is a V with every bit of a lane set or
// clear; the masks go through the lane operations (Pick, Clear, None)
// rather than ~ and the plain operators: without mask registers the
// compiler builds each ~ as its own XOR, and a selection as three or four
// operations where one blend does.
using V = VecI;
using U = VecU;
static_assert(kLanes == 4, "the walk's lanes are four inks");

// Whether any lane of v is outside the mask m.
HT2_LANES_FN bool AnyBut(V m, V v) { return _mm_testc_si128((__m128i)m, (__m128i)v) == 0; }
// Every bit of a lane from bit b of that lane of v.
HT2_LANES_FN V BitMask(U v, uint32_t b) { return (V)(v << (31u - b)) >> 31; }

// Constants in every lane, read from memory. GCC 12 builds each splat of a
// constant anew wherever it is used, as mov, vmovd and vpshufd (three
// instructions, two of them on the shuffle port), where an operand read
// from memory costs none. They all sit in one table (kSplatValues, each
// list the walk reads by index in a run of its own), whose address an empty
// asm hides, so that the compiler cannot see the values and rebuild them
// and keeps one register for every constant. SplatOf<c...>(i) is the i-th
// value of the run c... in every lane.
constexpr uint32_t kSplatValues[] = {
    kHt2Dot, 4 * kHt2Dot, 1u, 2u, 4u, 8u, 2u, 8u, 32u, 128u, 1u, 4u, 16u, 64u, 3u, 12u, 48u, 192u,
    0x111u, 0x222u, 0x444u, 0x888u, 0x11u, 0x22u, 0x44u, 0x88u, 0x11111u, 0x22222u, 0x44444u, 0x88888u,
    0x1Fu, 0x3Fu, 0x4Fu, 0xCFu, 6u, 14u, 31u, 17u, 9u,
    // The rungs' bounds, as the climbs compare them.
    Ht2Rungs11::kRungBounds[0], Ht2Rungs11::kRungBounds[1], Ht2Rungs11::kRungBounds[2], Ht2Rungs11::kRungBounds[3],
    Ht2Rungs21::kRungBounds[0], Ht2Rungs21::kRungBounds[1], Ht2Rungs21::kRungBounds[2], Ht2Rungs21::kRungBounds[3],
    Ht2Rungs41::kRungBounds[0], Ht2Rungs41::kRungBounds[1], Ht2Rungs41::kRungBounds[2], Ht2Rungs41::kRungBounds[3],
    Ht2Rungs41::kRungBounds[4], Ht2Rungs41::kRungBounds[5]};
constexpr int32_t kSplatCount = sizeof(kSplatValues) / sizeof(kSplatValues[0]);
struct SplatRows {
  uint32_t v[kSplatCount][4];
};
constexpr SplatRows MakeSplatRows() {
  SplatRows r{};
  for (int32_t i = 0; i < kSplatCount; ++i) {
    for (int32_t l = 0; l < 4; ++l) r.v[i][l] = kSplatValues[i];
  }
  return r;
}
alignas(16) constexpr SplatRows kSplatRows = MakeSplatRows();
// Where the run c... starts in kSplatValues, or -1.
template <uint32_t... c>
constexpr int32_t SplatRun() {
  constexpr uint32_t run[] = {c...};
  constexpr int32_t n = sizeof...(c);
  for (int32_t i = 0; i + n <= kSplatCount; ++i) {
    bool same = true;
    for (int32_t k = 0; k < n; ++k) same = same && kSplatValues[i + k] == run[k];
    if (same) return i;
  }
  return -1;
}
template <uint32_t... c>
HT2_LANES_FN U SplatOf(int32_t i = 0) {
  constexpr int32_t kStart = SplatRun<c...>();
  static_assert(kStart >= 0, "a splat constant missing from kSplatValues");
  const uint32_t(*p)[4] = kSplatRows.v;
  asm("" : "+r"(p));
  return (U)_mm_load_si128(reinterpret_cast<const __m128i*>(p[kStart + i]));
}
template <int32_t c>
HT2_LANES_FN V SplatV() {
  return (V)SplatOf<static_cast<uint32_t>(c)>();
}

// The error rows' columns around the walk's pair, one V a column (lane l
// from rows[l]), moved in blocks of four columns: four reads of four
// entries, turned into columns, and back the same way. Lanes from `count`
// on read the first lane's row and write nothing.
class Window {
 public:
  static constexpr int32_t kColumns = 64;  // a power of two above kBack + kAhead + 8
  static constexpr int32_t kBack = 17;     // the furthest column behind a pair that a rung writes
  static constexpr int32_t kAhead = 18;    // the furthest column ahead

  HT2_LANES_FN Window(int32_t* const rows[kLanes], int32_t count) : count_(count) {
    for (int32_t l = 0; l < kLanes; ++l) rows_[l] = rows[l < count ? l : 0];
  }
  HT2_LANES_FN V& At(int32_t c) { return col_[c & (kColumns - 1)]; }
  // Makes the columns a pair at x reaches the window's, sending back the
  // blocks no pair from x on reaches. (A block may reach three columns past
  // the last pair's furthest: they go back as they came.)
  HT2_LANES_FN void MoveTo(int32_t x) {
    const int32_t back = x - kBack;
    if (!started_) {
      loaded_ = flushed_ = back;
      started_ = true;
    }
    if (loaded_ <= back) {
      Finish();
      loaded_ = flushed_ = back;
    }
    for (; flushed_ + 4 <= back; flushed_ += 4) Store(flushed_);
    for (; loaded_ <= x + kAhead; loaded_ += 4) Load(loaded_);
  }
  HT2_LANES_FN void Finish() {
    for (; flushed_ < loaded_; flushed_ += 4) Store(flushed_);
  }

 private:
  HT2_LANES_FN void Load(int32_t c) {
    V v[kLanes];
    for (int32_t l = 0; l < kLanes; ++l) v[l] = (V)ops::Load(rows_[l] + c);
    Transpose(v[0], v[1], v[2], v[3]);
    for (int32_t i = 0; i < 4; ++i) At(c + i) = v[i];
  }
  HT2_LANES_FN void Store(int32_t c) {
    V v[4] = {At(c), At(c + 1), At(c + 2), At(c + 3)};
    Transpose(v[0], v[1], v[2], v[3]);
    for (int32_t l = 0; l < count_; ++l) ops::Store(rows_[l] + c, (__m128i)v[l]);
  }

  V col_[kColumns];
  int32_t* rows_[kLanes];
  int32_t count_;
  int32_t loaded_ = 0;   // columns below this have come in
  int32_t flushed_ = 0;  // columns below this have gone back
  bool started_ = false;
};

// A pass's row at the pair's x, with masked stores.
struct Row {
  Window& w;
  int32_t x;
  HT2_LANES_FN V Get(int32_t d) const { return w.At(x + d); }
  HT2_LANES_FN void Set(int32_t d, V m, V v) const {
    V& c = w.At(x + d);
    c = Pick(m, c, v);
  }
  HT2_LANES_FN void Add(int32_t d, V m, V v) const { w.At(x + d) += v & m; }
  // The same share added at several places of the row.
  HT2_LANES_FN void AddEach(std::initializer_list<int32_t> ds, V m, V v) const {
    for (int32_t d : ds) Add(d, m, v);
  }
};

// Ht2PassState in lanes.
struct State {
  V carry, carryLow, pendLeft, pendRight, pendNext;
  U history;
  V idleCount;
};
HT2_LANES_FN void Commit(State& s, const State& n, V m) {
  s.carry = Pick(m, s.carry, n.carry);
  s.carryLow = Pick(m, s.carryLow, n.carryLow);
  s.pendLeft = Pick(m, s.pendLeft, n.pendLeft);
  s.pendRight = Pick(m, s.pendRight, n.pendRight);
  s.pendNext = Pick(m, s.pendNext, n.pendNext);
  s.history = Pick(m, s.history, n.history);
  s.idleCount = Pick(m, s.idleCount, n.idleCount);
}

// Ht2PassPair in lanes.
struct Pair {
  // Pixel j's value, read where the pair's values are (see PairValues)
  // rather than copied for each pass.
  HT2_LANES_FN V v(int32_t j) const { return th[j][k]; }
  const V* const* th;
  int32_t k;
  V sum;
  V t;
  U noise;
  V r;
};

// Ht2Pixels in lanes: dots go only to the lanes of `m`.
template <bool kSmall>
struct Pixels {
  U& codes;
  V m;
  U bits = {0, 0, 0, 0};

  HT2_LANES_FN V Dotted(int32_t j) const { return BitMask(codes, 2 * j + 1); }
  HT2_LANES_FN V AnyDotted() const { return (codes & 0xAAu) != 0; }
  HT2_LANES_FN void Give(int32_t j, V g) {
    if (!kSmall) {
      codes |= (U)(g & m) & SplatOf<2u, 8u, 32u, 128u>(j);
    } else {
      codes |= Clear(Dotted(j), (U)(g & m)) & SplatOf<1u, 4u, 16u, 64u>(j);
    }
  }
  // The pass's dot at pixel j of each lane.
  HT2_LANES_FN void GiveAt(U j, V g) {
    const U shift = j + j;
    const U take = (U)(g & m);
    if (!kSmall) {
      codes |= take & (U{2, 2, 2, 2} << shift);
    } else {
      const V dotted = (V)((codes >> (shift + 1u)) << 31) >> 31;
      codes |= Clear(dotted, take) & (U{1, 1, 1, 1} << shift);
    }
  }
  HT2_LANES_FN void Count(int32_t j, V& z, V limit) {
    const V d = Dotted(j);
    const V g = Clear(d, z > limit);
    Give(j, g);
    const V hit = d | g;
    bits |= (U)hit & SplatOf<1u, 2u, 4u, 8u>(j);
    z -= hit & SplatV<kHt2Dot>();
  }
  HT2_LANES_FN void Test(int32_t j, V& z, V limit) {
    const V g = z > limit;
    Give(j, g);
    bits |= (U)g & SplatOf<1u, 2u, 4u, 8u>(j);
    z -= g & SplatV<kHt2Dot>();
  }
  HT2_LANES_FN V Has(int32_t j) const { return BitMask(bits, j); }
};

template <bool kSmall>
HT2_LANES_FN V PairTotal(const State& s, const Pair& q, const Row& E, const Pixels<kSmall>& px, bool lessDotted) {
  const V total = q.sum + E.Get(0) + E.Get(1) + s.carryLow + s.carry;
  return lessDotted ? total - (px.AnyDotted() & SplatV<kHt2Dot>()) : total;
}
HT2_LANES_FN V OneDotPlaces(const Pair& q, V total) { return total > q.t + (V)((q.noise & 15u) * 4u); }
// The limit raised in the lanes outside `plain` (the masks below are built
// as the lanes left plain, each a single compare).
HT2_LANES_FN V RaisedBut(const Pair& q, V plain) { return q.t + Clear(plain, q.r); }
HT2_LANES_FN V HistoryNone(const State& s, U mask) { return (s.history & mask) == 0u; }
HT2_LANES_FN V NoiseNone(const Pair& q, U mask) { return (q.noise & mask) == 0u; }

// Ht2PairLimit: the strict rule at `strictPixel` (raised on a hit with
// noise bits 1-2), else the usual one (raised on a hit or without noise
// bits 1-3).
HT2_LANES_FN V PairLimit(const State& s, const Pair& q, int32_t j, int32_t strictPixel) {
  const V none = HistoryNone(s, SplatOf<0x111u, 0x222u, 0x444u, 0x888u>(j));
  if (j == strictPixel) return RaisedBut(q, none | NoiseNone(q, SplatOf<6u>()));
  return RaisedBut(q, Clear(NoiseNone(q, SplatOf<14u>()), none));
}

template <bool kSmall>
HT2_LANES_FN void FirstShape(State& s, const Pair& q, const Row& E, U& codes, V m) {
  Pixels<kSmall> px{codes, m};
  V z0 = E.Get(0) + s.carry + q.v(0);
  px.Count(0, z0, PairLimit(s, q, 0, 1));
  V z1 = E.Get(1) + (z0 >> 3) + (z0 >> 2) + q.v(1);
  px.Count(1, z1, PairLimit(s, q, 1, 1));
  V z2 = (z0 >> 2) + (z1 >> 2) + s.carryLow + q.v(2);
  px.Count(2, z2, PairLimit(s, q, 2, 1));
  V z3 = (z2 >> 2) + (z2 >> 3) + (z1 >> 3) + (z0 >> 3) + (z0 >> 2) + q.v(3);
  px.Count(3, z3, PairLimit(s, q, 3, 1));
  State n = s;
  n.history = s.history << 4 | px.bits;
  E.Add(3, m, z3 >> 3);
  E.Set(-2, m, s.pendLeft + (z2 >> 3));
  E.Set(-1, m, s.pendRight + (z3 >> 3));
  n.pendLeft = s.pendNext + (z2 >> 3) + (z3 >> 3);
  n.pendRight = (z3 >> 3) + (z2 >> 2);
  n.carryLow = (z1 >> 2) + (z3 >> 4) + (z3 >> 3);
  n.carry = (z1 >> 3) + (z1 >> 2) + (z2 >> 3) + (z3 >> 3);
  n.pendNext = (z3 >> 4) + (z3 >> 3);
  Commit(s, n, m);
}

template <bool kSmall>
HT2_LANES_FN void SecondShape(State& s, const Pair& q, const Row& E, U& codes, V m) {
  Pixels<kSmall> px{codes, m};
  V z0 = E.Get(0) + s.carry + q.v(0);
  px.Count(0, z0, PairLimit(s, q, 0, 2));
  V z1 = E.Get(1) + (z0 >> 1) + q.v(1);
  px.Count(1, z1, PairLimit(s, q, 1, 2));
  V z2 = (z1 >> 2) + (z0 >> 2) + s.carryLow + q.v(2);
  px.Count(2, z2, PairLimit(s, q, 2, 2));
  const V narrow = px.Has(2) & ((q.noise & SplatOf<2u>()) != 0u);
  const V h2 = Pick(narrow, z2 >> 2, (z2 >> 2) + (z2 >> 3));
  const V g = Pick(narrow, z2 >> 1, (z2 >> 2) + (z2 >> 3));
  V z3 = g + (z1 >> 3) + (z0 >> 3) + q.v(3);
  px.Count(3, z3, PairLimit(s, q, 3, 2));
  State n = s;
  n.history = s.history << 4 | px.bits;
  E.Set(-2, m, s.pendLeft);
  E.Set(-1, m, h2 + (z0 >> 3) + s.pendRight);
  n.pendLeft = (z3 >> 2) + (z2 >> 3) + s.pendNext;
  n.pendRight = (z3 >> 3) + (z2 >> 3);
  n.carryLow = (z3 >> 2) + (z1 >> 2);
  n.carry = (z3 >> 2) + (z1 >> 3) + (z1 >> 2);
  n.pendNext = z3 >> 3;
  Commit(s, n, m);
}

// The third shape's limits: the usual rule over the last two recorded
// pairs, or (4:1) the history alone.
enum class ThirdLimit { kUsual, kHistory };

template <ThirdLimit kLimit>
HT2_LANES_FN V ThirdShapeLimit(const State& s, const Pair& q, int32_t j) {
  const V none = HistoryNone(s, SplatOf<0x11u, 0x22u, 0x44u, 0x88u>(j));
  if (kLimit == ThirdLimit::kHistory) return RaisedBut(q, none);
  return RaisedBut(q, Clear(NoiseNone(q, SplatOf<14u>()), none));
}

template <bool kSmall, ThirdLimit kLimit>
HT2_LANES_FN void ThirdShape(State& s, const Pair& q, const Row& E, U& codes, V m) {
  Pixels<kSmall> px{codes, m};
  V z0 = E.Get(0) + s.carry + q.v(0);
  px.Count(0, z0, ThirdShapeLimit<kLimit>(s, q, 0));
  V z1 = E.Get(1) + (z0 >> 3) + (z0 >> 2) + q.v(1);
  px.Count(1, z1, ThirdShapeLimit<kLimit>(s, q, 1));
  V z2 = (z1 >> 2) + (z0 >> 3) + (z0 >> 2) + s.carryLow + q.v(2);
  px.Count(2, z2, ThirdShapeLimit<kLimit>(s, q, 2));
  V z3 = (z2 >> 2) + (z2 >> 5) + (z1 >> 2) + (z0 >> 2) + q.v(3);
  px.Count(3, z3, ThirdShapeLimit<kLimit>(s, q, 3));
  State n = s;
  n.history = s.history << 4 | px.bits;
  E.Set(-2, m, s.pendLeft);
  E.Set(-1, m, (z2 >> 2) - (z2 >> 5) + s.pendRight);
  n.pendLeft = (z2 >> 5) + (z3 >> 3) + (z2 >> 2) + s.pendNext;
  n.pendRight = (z3 >> 2) - (z2 >> 5) + (z2 >> 2);
  n.carryLow = (z3 >> 2) + (z1 >> 2);
  n.carry = (z1 >> 2) + (z3 >> 3);
  n.pendNext = z3 >> 2;
  Commit(s, n, m);
}

// Ht2GiveAll in the lanes of m.
template <bool kSmall>
HT2_LANES_FN void GiveAll(U& codes, V m) {
  if (!kSmall) {
    codes |= (U)m & 0xAAu;
  } else {
    codes |= (U)m & (~codes >> 1) & 0x55u;
  }
}

// The rungs from kRung up for the lanes of m that no lower rung took.
template <typename Ratio, bool kSmall, size_t kRung = 0>
HT2_LANES_FN void Climb(State& s, const Pair& q, const Row& E, U& codes, V m) {
  constexpr size_t kBounds = sizeof(Ratio::kRungBounds) / sizeof(Ratio::kRungBounds[0]);
  if constexpr (kRung == kBounds) {
    if (!None(m)) Ratio::template Rung<kSmall, kRung>(s, q, E, codes, m);
  } else {
    const V over = q.sum > SplatV<Ratio::kRungBounds[kRung]>();
    const V here = Clear(over, m);
    if (!None(here)) Ratio::template Rung<kSmall, kRung>(s, q, E, codes, here);
    const V above = m & over;
    if (!None(above)) Climb<Ratio, kSmall, kRung + 1>(s, q, E, codes, above);
  }
}

// Ht2Ladder in lanes: blank pairs idle, full ones give all, the rest climb.
template <typename Ratio, bool kSmall>
HT2_LANES_FN void Ladder(State& s, const Pair& q, const Row& E, U& codes, V live) {
  const V blank = live & (q.sum == 0);
  const V full = live & (q.sum == SplatV<4 * kHt2Dot>());
  const V total = E.Get(0) + E.Get(1) + s.carryLow + s.carry;
  if (!None(blank)) {
    const V busy = blank & (s.idleCount != 0);
    const V spent = Clear(busy, blank);
    s.idleCount = Pick(busy, s.idleCount, s.idleCount - 1);
    E.Set(-2, spent, Set<V>(0));
    E.Set(-1, spent, Set<V>(0));
    s.pendLeft = Pick(spent, s.pendLeft, Set<V>(0));
    s.pendNext = Pick(spent, s.pendNext, Set<V>(0));
    s.carry = Pick(spent, s.carry, Set<V>(0));
    if (!None(busy)) Ratio::Quiet(s, E, total, busy);
  }
  const V dotted = Clear(blank, live);
  s.idleCount = Pick(dotted, s.idleCount, Set<V>(Ratio::kIdle));
  if (!None(full)) {
    GiveAll<kSmall>(codes, full);
    Ratio::Quiet(s, E, total, full);
  }
  const V rest = Clear(full, dotted);
  if (None(rest)) return;
  // Where every ink takes the top rung (the dark inks of the house levels,
  // pair after pair), the rung runs unmasked: the lanes outside `live`
  // carry nothing that is read back (their rows never go back, their
  // codes are replaced or dropped), so they may take the rung's values too.
  constexpr size_t kTop = sizeof(Ratio::kRungBounds) / sizeof(Ratio::kRungBounds[0]);
  const V top = rest & (q.sum > SplatV<Ratio::kRungBounds[kTop - 1]>());
  if (!AnyBut(top, live)) {
    Ratio::template Rung<kSmall, kTop>(s, q, E, codes, Set<V>(-1));
    return;
  }
  Climb<Ratio, kSmall>(s, q, E, codes, rest);
}

// Ht2Noise in lanes.
struct Noise {
  U seed;
  U bits = {0, 0, 0, 0};
  HT2_LANES_FN U Next(U multiplier) {
    bits >>= 4;
    const V refill = bits == 0u;
    seed = Pick(refill, seed, seed * multiplier - SplatOf<1u>());
    bits = Pick(refill, bits, seed >> 16);
    return bits;
  }
};

// Each lane's level sets side by side, so that one load gives a grey's
// value in every lane: entry[s][g][k] holds value k (small, medium, large)
// of grey g in set 0 (s 0) or in the line's set (s 1). Filled per band
// (the drivers rewrite the sets per band); lanes without an ink hold 0.
struct LaneTables {
  V entry[2][256][3];

  HT2_LANES_FN void Fill(const Ht2InkLine* lines, int32_t count) {
    const int32_t sets[2] = {0, lines[0].set};
    V keep = {0, 0, 0, 0};
    for (int32_t l = 0; l < count; ++l) keep[l] = -1;
    for (int32_t s = 0; s < 2; ++s) {
      const int32_t* table[kLanes];
      for (int32_t l = 0; l < kLanes; ++l) table[l] = lines[l < count ? l : 0].slotTables + sets[s] * kHt2SetEntries;
      for (int32_t g = 0; g < 256; ++g) {
        for (int32_t k = 0; k < 3; ++k) {
          const int32_t i = 3 * g + k;
          entry[s][g][k] = V{table[0][i], table[1][i], table[2][i], table[3][i]} & keep;
        }
      }
    }
  }
};

// A pair's values in every lane: value k of pixel j at th[j][k], and the
// cells of its pixels. Where a zone reads one set, th points into the lane
// tables themselves (copying twelve values a pair cost more than the pair's
// passes read of them); on the ramps, into `blend`.
struct PairValues {
  const V* th[4];
  V cell[4];
  V blend[4][3];
};

// One pass's pair in lanes (k 0 for the small pass, 1 for the medium pass).
template <int32_t k>
HT2_LANES_FN Pair PassPair(const PairValues& pv, const int32_t* curve, U noise) {
  Pair q;
  q.th = pv.th;
  q.k = k;
  q.sum = q.v(0) + q.v(1) + q.v(2) + q.v(3);
  // Built from scalars: stores into a value's lanes in memory would each
  // have to land before the value could be read whole.
  q.t = V{Ht2LevelThreshold(curve, q.sum[0]), Ht2LevelThreshold(curve, q.sum[1]), Ht2LevelThreshold(curve, q.sum[2]),
          Ht2LevelThreshold(curve, q.sum[3])};
  q.noise = noise;
  q.r = (V)(((noise & SplatOf<31u>()) << 5) + SplatOf<192u>());
  return q;
}

// (b (32 - w) + a w) / 32, the division truncating toward zero.
HT2_LANES_FN V Blend(V b, V a, int32_t w) {
  const V m = b * (32 - w) + a * w;
  return (m + ((m >> 31) & 31)) >> 5;
}

// The plain walk (Ht2WalkInkLine) over the lines side by side:
// pair(x, values, &codes) decides each pair's codes in every lane (pixel j
// of a lane at bits 2j); the words are filled and stored as the plain walk
// does. Returns the x of the last pair, or -1.
template <typename PairFn>
HT2_LANES_FN int32_t WalkLines(const HtEngine2& e, const Ht2InkLine* lines, int32_t count, const LaneTables& tables,
                               PairFn& pair) {
  const Ht2InkLine& a = lines[0];
  const ThresholdMatrix& mx = e.tables.matrix;
  const uint32_t wrap = static_cast<uint32_t>(mx.width) * static_cast<uint32_t>(mx.height) - 1u;
  const int16_t* cells = reinterpret_cast<const int16_t*>(mx.cells);
  const uint32_t* small = a.small;
  uint8_t* out0[kLanes];
  uint8_t* out1[kLanes];
  V index;
  const V wrapMask = Set<V>(static_cast<int32_t>(wrap));
  U w0, w1;
  for (int32_t l = 0; l < kLanes; ++l) {
    const Ht2InkLine& line = lines[l < count ? l : 0];
    out0[l] = line.out[0];
    out1[l] = line.out[1];
    index[l] = static_cast<int32_t>(line.matrixIndex);
    w0[l] = line.words[0];
    w1[l] = line.words[1];
  }
  int32_t p = a.position;
  uint32_t n = 0;
  const uint32_t* grey = a.greyLine;
  int32_t lastX = -1;
  // The sets each zone reads, as entries of `tables`: a blend of A and B on the ramps.
  const int32_t setA[kZoneCount] = {0, 1, 1, 0, 0};
  const int32_t setB[kZoneCount] = {0, 0, 1, 1, 0};
  PairValues pv;
  for (int32_t z = 0; z < kZoneCount; ++z) {
    const ZoneRecord& cut = a.cutZones->zone[z];
    if (cut.start >= cut.end) continue;
    const ZoneRecord& whole = a.edgeZones->zone[z];
    const bool plain = cut.flag != 0;
    const V(*tableA)[3] = tables.entry[setA[z]];
    const V(*tableB)[3] = tables.entry[setB[z]];
    int32_t offset = cut.start - whole.start;
    for (int32_t x = cut.start; x < cut.end; x += 2, offset += 2) {
      const uint32_t g = *grey++;
      if (plain) {
        pv.th[0] = tableB[g >> 24];
        pv.th[1] = tableB[(g >> 16) & 255u];
        pv.th[2] = tableB[(g >> 8) & 255u];
        pv.th[3] = tableB[g & 255u];
      } else {
        const uint32_t greys[4] = {g >> 24, (g >> 16) & 255u, (g >> 8) & 255u, g & 255u};
        const int32_t w = offset * 32 / whole.length;
        for (int32_t j = 0; j < 4; ++j) {
          for (int32_t k = 0; k < 3; ++k) pv.blend[j][k] = Blend(tableB[greys[j]][k], tableA[greys[j]][k], w);
          pv.th[j] = pv.blend[j];
        }
      }
      // Cells: line 0's first pixel at the index, line 1's right after
      // it, the second pixels two cells on.
      index = (index + 4) & wrapMask;
      if constexpr (kGatherInstruction) {
        // Two cells a lane in each 32-bit read: the first pixels', then the second's.
        const V first = Gather<2>(cells, index);
        const V second = Gather<2>(cells, index + 2);
        pv.cell[0] = (V)((U)first << 16) >> 16;
        pv.cell[2] = first >> 16;
        pv.cell[1] = (V)((U)second << 16) >> 16;
        pv.cell[3] = second >> 16;
      } else {
        static constexpr int32_t kCellOf[4] = {0, 2, 1, 3};
        for (int32_t j = 0; j < 4; ++j) {
          const int32_t i = kCellOf[j];
          pv.cell[j] = V{cells[index[0] + i], cells[index[1] + i], cells[index[2] + i], cells[index[3] + i]};
        }
      }
      U codes;
      pair(x, pv, codes);
      w0 |= (codes & 3u) * small[p] | (codes >> 2 & 3u) * small[p + 1];
      w1 |= (codes >> 4 & 3u) * small[p] | (codes >> 6 & 3u) * small[p + 1];
      lastX = x;
      p += 2;
      if (small[p + 1] == 0) {
        for (int32_t l = 0; l < count; ++l) {
          Ht2StoreLe32(out1[l] + n, w1[l]);
          Ht2StoreLe32(out0[l] + n, w0[l]);
        }
        w0 = w1 = U{0, 0, 0, 0};
        n += 4;
        p = 0;
      }
    }
  }
  const uint32_t tail = ((e.band.width + e.band.bitOffset) % 16 + 3) / 4;
  if (tail >= 1 && p != 0) {
    for (int32_t l = 0; l < count; ++l) {
      for (uint32_t b = 0; b < tail; ++b) {
        out1[l][n + b] = static_cast<uint8_t>(w1[l] >> (8 * b));
        out0[l][n + b] = static_cast<uint8_t>(w0[l] >> (8 * b));
      }
    }
  }
  return lastX;
}

// Pixel j's code by the matrix: large, medium or small when its value is
// above the cell (the first of them that is), else none.
HT2_LANES_FN U MatrixCode(const PairValues& pv, int32_t j) {
  const V c = pv.cell[j];
  const V code = Pick(pv.th[j][2] > c, Pick(pv.th[j][1] > c, (pv.th[j][0] > c) & 1, Set<V>(2)), Set<V>(3));
  return (U)code << (2 * j);
}

// The two passes of a pair after the large dots by the matrix in the
// diffused inks' lanes (`live`); the lanes of `riders` take their codes by
// the matrix alone.
template <typename Ratio>
struct DiffusedPair {
  State medium, small;
  Noise noise;
  Window& rowA;
  Window& rowB;
  const int32_t* curve;
  V live;
  V riders;

  HT2_LANES_FN void operator()(int32_t x, const PairValues& pv, U& codes) {
    U large = {0, 0, 0, 0};
    for (int32_t j = 0; j < 4; ++j) large |= (U)(pv.th[j][2] > pv.cell[j]) & SplatOf<3u, 12u, 48u, 192u>(j);
    codes = large;
    rowA.MoveTo(x);
    rowB.MoveTo(x);
    const Pair qm = PassPair<1>(pv, curve, noise.Next(SplatOf<17u>()));
    Ladder<Ratio, false>(medium, qm, Row{rowA, x}, codes, live);
    const Pair qs = PassPair<0>(pv, curve, noise.Next(SplatOf<9u>()));
    Ladder<Ratio, true>(small, qs, Row{rowB, x}, codes, live);
    if (!None(riders)) {
      const U matrix = MatrixCode(pv, 0) | MatrixCode(pv, 1) | MatrixCode(pv, 2) | MatrixCode(pv, 3);
      codes = Pick(riders, codes, matrix);
    }
  }
};

struct MatrixPair {
  HT2_LANES_FN void operator()(int32_t, const PairValues& pv, U& codes) {
    codes = MatrixCode(pv, 0) | MatrixCode(pv, 1) | MatrixCode(pv, 2) | MatrixCode(pv, 3);
  }
};

// The matrix lines, kLanes at a time.
HT2_LANES_FN void MatrixLines(const HtEngine2& e, const Ht2InkLine* lines, int32_t count, LaneTables& tables) {
  for (int32_t from = 0; from < count; from += kLanes) {
    const int32_t n = count - from < kLanes ? count - from : kLanes;
    tables.Fill(lines + from, n);
    MatrixPair pair;
    WalkLines(e, lines + from, n, tables, pair);
  }
}

// The ink lines of a band at one ratio: the diffused inks (at most three)
// in one walk, with as many matrix inks as there are lanes left riding
// along, and the other matrix inks in walks of their own.
template <typename Ratio>
LANES_FN void BandLines(HtEngine2& e, const Ht2InkLine* diffused,
                                                         int32_t diffusedCount, const Ht2InkLine* matrix,
                                                         int32_t matrixCount) {
  LaneTables tables;
  if (diffusedCount == 0) {
    MatrixLines(e, matrix, matrixCount, tables);
    return;
  }
  const int32_t riding = kLanes - diffusedCount < matrixCount ? kLanes - diffusedCount : matrixCount;
  Ht2InkLine lines[kLanes];
  for (int32_t l = 0; l < diffusedCount; ++l) lines[l] = diffused[l];
  for (int32_t l = 0; l < riding; ++l) lines[diffusedCount + l] = matrix[l];
  const int32_t count = diffusedCount + riding;
  // Each diffused line draws its noise seed in turn, as the plain routines do.
  U seed = {0, 0, 0, 0};
  for (int32_t l = 0; l < diffusedCount; ++l) seed[l] = NextRandom(&e.random);
  int32_t* rowsA[kLanes];
  int32_t* rowsB[kLanes];
  V live = {0, 0, 0, 0}, riders = {0, 0, 0, 0};
  for (int32_t l = 0; l < kLanes; ++l) {
    rowsA[l] = lines[l < diffusedCount ? l : 0].rowA;
    rowsB[l] = lines[l < diffusedCount ? l : 0].rowB;
    if (l < diffusedCount) live[l] = -1;
    if (l >= diffusedCount && l < count) riders[l] = -1;
  }
  Window windowA(rowsA, diffusedCount), windowB(rowsB, diffusedCount);
  tables.Fill(lines, count);
  DiffusedPair<Ratio> pair{{}, {}, {seed}, windowA, windowB, e.tables.diffusionThresholds, live, riders};
  pair.medium.idleCount = pair.small.idleCount = Set<V>(Ratio::kIdle);
  const int32_t last = WalkLines(e, lines, count, tables, pair);
  if (last >= 0) {
    windowA.At(last) = pair.medium.pendLeft;
    windowA.At(last + 1) = pair.medium.pendRight;
    windowB.At(last) = pair.small.pendLeft;
    windowB.At(last + 1) = pair.small.pendRight;
    windowA.Finish();
    windowB.Finish();
  }
  MatrixLines(e, matrix + riding, matrixCount - riding, tables);
}

}  // namespace DITHRA_LANES_ISA
}  // namespace ht2_lanes
}  // namespace dithra
