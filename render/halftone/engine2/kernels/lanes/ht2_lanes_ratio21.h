// The 2 : 1 rungs in lanes (ht2_line_2bit_ratio21.cpp ink after ink): the
// one-dot rung and the block test on their own, the per-pixel shapes
// from the walk.
#pragma once

#include <cstdint>

#include "render/halftone/engine2/kernels/ht2_rungs.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_walk.h"

namespace dithra {
namespace ht2_lanes {
namespace DITHRA_LANES_ISA {

// Settles one pixel pair per lane where the error is shared unevenly between the band lines.
// OneDot places a single dot and picks its spread by the pair's sum, while BlockTest first asks
// whether the whole pair earns anything and then tests its four pixels in turn. Both give the
// lanes that fail to Quiet and go on with the others, so the two masks never overlap. All bodies
// read the old State s, build the new one in n and commit it last, because the row stores still
// need the old pending values.
struct Ratio21 : Ht2Rungs21 {
  // Offset -1 and carry get three eighths each, pendLeft and pendNext one eighth each: T = 64
  // gives 24, 24, 8 and 8.
  HT2_LANES_FN static void Quiet(State& s, const Row& E, V T, V m) {
    State n = s;
    E.Set(-2, m, s.pendLeft);
    E.Set(-1, m, s.pendRight + (T >> 3) + (T >> 2));
    n.pendLeft = (T >> 3) + s.pendNext;
    n.pendNext = T >> 3;
    n.carry = (T >> 3) + (T >> 2);
    n.carryLow = Set<V>(0);
    n.pendRight = Set<V>(0);
    Commit(s, n, m);
  }

  template <bool kSmall>
  HT2_LANES_FN static void OneDot(State& s, const Pair& q, const Row& E, U& codes, V m) {
    Pixels<kSmall> px{codes, m};
    const V T = PairTotal(s, q, E, px, kSmall);
    const V places = OneDotPlaces(q, T);
    if (AnyBut(places, m)) Quiet(s, E, T, Clear(places, m));
    const V mp = m & places;
    if (None(mp)) return;
    const U pick = q.noise & 3u;
    px.GiveAt(pick, mp);
    const V t = T - kHt2Dot;
    const V t3 = t >> 3, t4 = t >> 4;
    const V first = pick == 0u;
    // The three fields set next are defaults for every range; a range below overrides only what
    // differs. The history is not advanced by a placed dot here.
    State n = s;
    n.pendNext = t4;
    n.carryLow = t4;
    n.carry = t3;
    E.Set(-2, mp, s.pendLeft);
    // The four masks are disjoint and together cover mp, so each lane gets exactly one spread. A
    // sum equal to a bound belongs to the lower range.
    const V b1 = mp & (q.sum <= kOneDotBounds[0]);
    const V b2 = mp & ~b1 & (q.sum <= kOneDotBounds[1]);
    const V b3 = mp & ~b1 & ~b2 & (q.sum <= kOneDotBounds[2]);
    const V b4 = mp & ~b1 & ~b2 & ~b3;
    // Twelve offsets, offset -1, pendLeft, carry and pendNext make sixteen shares of t / 16.
    // pendRight and carryLow must drop to zero, or more than t would be handed on.
    if (!None(b1)) {
      E.AddEach({-11, -9, -7, -5, -3, 4, 6, 8, 10, 12, 14, 16}, b1, t4);
      E.Set(-1, b1, s.pendRight + t4);
      n.pendLeft = Pick(b1, n.pendLeft, t4 + s.pendNext);
      n.pendRight = Pick(b1, n.pendRight, Set<V>(0));
      n.carryLow = Pick(b1, n.carryLow, Set<V>(0));
      n.carry = Pick(b1, n.carry, t4);
    }
    if (!None(b2)) {
      E.AddEach({-11, -9, -7, -5, -3, 4, 6, 8, 10, 12}, b2, t4);
      E.Set(-1, b2, s.pendRight + t4);
      n.pendLeft = Pick(b2, n.pendLeft, t4 + s.pendNext);
      n.carry = Pick(b2, n.carry, t4);
      // Pick 0 takes the spread of the range below: two more offsets, paid for by pendRight and
      // carryLow. The inner Pick sets the whole range first, then the outer one clears the pick 0
      // lanes.
      const V f = b2 & first;
      E.Add(14, f, t4);
      E.Add(16, f, t4);
      n.pendRight = Pick(f, Pick(b2, n.pendRight, t4), Set<V>(0));
      n.carryLow = Pick(f, n.carryLow, Set<V>(0));
    }
    if (!None(b3)) {
      E.AddEach({-7, -3, 6, 8}, b3, t4);
      const V f = b3 & first, o = b3 & ~first;
      E.AddEach({-11, -9, -5, 4, 10, 12}, f, t4);
      E.Set(-1, f, s.pendRight + t4);
      n.carry = Pick(f, n.carry, t4);
      E.Add(-5, o, t3);
      E.Add(4, o, t3);
      E.Set(-1, o, s.pendRight + t3);
      n.pendRight = Pick(b3, n.pendRight, t4);
      n.pendLeft = Pick(b3, n.pendLeft, t4 + s.pendNext);
    }
    if (!None(b4)) {
      E.Set(-1, b4, s.pendRight + t3);
      const V f = b4 & first, o = b4 & ~first;
      E.AddEach({-7, -3, 6, 8}, f, t4);
      E.Add(-5, f, t3);
      E.Add(4, f, t3);
      n.pendLeft = Pick(f, n.pendLeft, t4 + s.pendNext);
      n.pendRight = Pick(f, n.pendRight, t4);
      // The narrowest spread puts half of t at offset 4 and clears pendRight, pendNext and
      // carryLow: t = 160 gives 80 there, 20 each to -3, -1 and pendLeft, and 10 each to -5 and
      // carry.
      E.Add(4, o, t >> 1);
      E.Add(-5, o, t4);
      E.Add(-3, o, t3);
      n.pendLeft = Pick(o, n.pendLeft, t3 + s.pendNext);
      n.pendRight = Pick(o, n.pendRight, Set<V>(0));
      n.pendNext = Pick(o, n.pendNext, Set<V>(0));
      n.carryLow = Pick(o, n.carryLow, Set<V>(0));
      n.carry = Pick(o, n.carry, t4);
    }
    Commit(s, n, mp);
  }

  template <bool kSmall>
  HT2_LANES_FN static void BlockTest(State& s, const Pair& q, const Row& E, U& codes, V m) {
    Pixels<kSmall> probe{codes, m};
    const V T = PairTotal(s, q, E, probe, true);
    // The comparison is strict: a total equal to q.t goes to Quiet. T is not used after this, as
    // the passing lanes build their own z values from the row and the carries.
    const V passes = T > q.t;
    if (AnyBut(passes, m)) Quiet(s, E, T, Clear(passes, m));
    const V mp = m & passes;
    if (None(mp)) return;
    // A second Pixels on the narrower mask keeps the tests below from giving codes to lanes that
    // Quiet has already settled.
    Pixels<kSmall> px{codes, mp};
    // Raised on a hit in the last five pairs with noise bits 1-2.
    const V quiet = NoiseNone(q, SplatOf<6u>());
    // The pixels must go in the order 0 to 3, since each z takes shares of the ones before it.
    // Mask j picks bit j of five history nibbles: a history of 0x20 counts against pixel 1 only.
    V z0 = E.Get(0) + s.carry + q.v(0);
    px.Test(0, z0, RaisedBut(q, HistoryNone(s, SplatOf<0x11111u, 0x22222u, 0x44444u, 0x88888u>(0)) | quiet));
    V z1 = E.Get(1) + (z0 >> 3) + (z0 >> 2) + q.v(1);
    px.Test(1, z1, RaisedBut(q, HistoryNone(s, SplatOf<0x11111u, 0x22222u, 0x44444u, 0x88888u>(1)) | quiet));
    V z2 = (z0 >> 2) + (z1 >> 2) + s.carryLow + q.v(2);
    px.Test(2, z2, RaisedBut(q, HistoryNone(s, SplatOf<0x11111u, 0x22222u, 0x44444u, 0x88888u>(2)) | quiet));
    V z3 = (z2 >> 2) + (z2 >> 3) + (z1 >> 4) + (z1 >> 3) + (z0 >> 3) + (z0 >> 2) + q.v(3);
    px.Test(3, z3, RaisedBut(q, HistoryNone(s, SplatOf<0x11111u, 0x22222u, 0x44444u, 0x88888u>(3)) | quiet));
    State n = s;
    // Each pair pushes four bits in at the bottom, so the lowest nibble is the latest pair, as the
    // masks above expect.
    n.history = s.history << 4 | px.bits;
    E.Add(-4, mp, z2 >> 3);
    E.Set(-2, mp, s.pendLeft + (z2 >> 3));
    E.Add(3, mp, z3 >> 3);
    E.Set(-1, mp, s.pendRight + (z3 >> 3));
    n.pendRight = (z3 >> 3) + (z2 >> 2);
    n.carryLow = (z3 >> 2) + (z1 >> 4) + (z1 >> 3);
    n.pendLeft = (z3 >> 3) + s.pendNext;
    n.carry = (z2 >> 3) + (z3 >> 3) + (z1 >> 3) + (z1 >> 2);
    n.pendNext = z3 >> 3;
    Commit(s, n, mp);
  }

  template <bool kSmall, size_t kRung>
  HT2_LANES_FN static void Rung(State& s, const Pair& q, const Row& E, U& codes, V m) {
    if constexpr (kRung == 0) {
      OneDot<kSmall>(s, q, E, codes, m);
    } else if constexpr (kRung == 1) {
      BlockTest<kSmall>(s, q, E, codes, m);
    } else if constexpr (kRung == 2) {
      FirstShape<kSmall>(s, q, E, codes, m);
    } else if constexpr (kRung == 3) {
      SecondShape<kSmall>(s, q, E, codes, m);
    } else {
      ThirdShape<kSmall, ThirdLimit::kUsual>(s, q, E, codes, m);
    }
  }
};

}  // namespace DITHRA_LANES_ISA
}  // namespace ht2_lanes
}  // namespace dithra
