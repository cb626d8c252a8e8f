// The 1 : 1 rungs in lanes (ht2_line_2bit_ratio11.cpp ink after ink): the
// one-dot rungs on their own, the per-pixel shapes from the walk.
#pragma once

#include <cstdint>

#include "render/halftone/engine2/kernels/ht2_rungs.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_walk.h"

namespace dithra {
namespace ht2_lanes {
namespace DITHRA_LANES_ISA {

// Settles one pixel pair per lane and diffuses the error it leaves. Rung picks one body at build
// time; the two one-dot bodies total the pair, send lanes that earn no dot through Quiet and place
// one dot in the rest. The mask m names the lanes a call works on, so a choice between spreads
// becomes a masked write. Shares go to the row E at once or wait in State: the next pair stores
// pendLeft and pendRight and moves pendNext into pendLeft, so pairs must come in line order.
struct Ratio11 : Ht2Rungs11 {
  // Splits a dotless total into four quarters: carry, offset -1, pendLeft and pendNext. With T =
  // 103 each gets 25, and the shift drops the last 3.
  HT2_LANES_FN static void Quiet(State& s, const Row& E, V T, V m) {
    const V cy = T >> 2;
    State n = s;
    n.carry = cy;
    E.Set(-2, m, s.pendLeft);
    E.Set(-1, m, s.pendRight + cy);
    n.pendLeft = s.pendNext + cy;
    n.pendNext = cy;
    // n began as a copy of s, so fields without a share must be cleared or their old values would
    // be used again.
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
    const V c = t >> 3, l = t >> 4;
    State n = s;
    E.Set(-2, mp, s.pendLeft);
    n.carry = c;
    E.Add(-3, mp, c);
    n.carryLow = l;
    E.Add(-5, mp, l);
    E.Add(4, mp, l);
    E.Add(6, mp, l);
    E.Set(-1, mp, s.pendRight + c);
    n.pendLeft = s.pendNext + c;
    n.pendRight = c;
    n.pendNext = c;
    // A lower sum spreads wider, and pick 0 borrows the spread of the next lower range. What wide
    // adds at -7 and 8 it takes from pendRight and carryLow, so t = 160 still hands on 160.
    const V low = q.sum <= kOneDotBounds[1];
    const V first = pick == 0u;
    const V wide = mp & (low | first);
    E.Add(-7, wide, l);
    E.Add(8, wide, l);
    n.pendRight = Pick(wide, n.pendRight, l);
    n.carryLow = Pick(wide, n.carryLow, Set<V>(0));
    const V widest = mp & low & ((q.sum <= kOneDotBounds[0]) | first);
    n.pendRight = Pick(widest, n.pendRight, Set<V>(0));
    E.Add(-9, widest, t >> 5);
    E.Add(10, widest, t >> 5);
    Commit(s, n, mp);
  }

  template <bool kSmall>
  HT2_LANES_FN static void OneDotOccupied(State& s, const Pair& q, const Row& E, U& codes, V m) {
    Pixels<kSmall> px{codes, m};
    const V T = PairTotal(s, q, E, px, true);
    const V places = OneDotPlaces(q, T);
    if (AnyBut(places, m)) Quiet(s, E, T, Clear(places, m));
    const V mp = m & places;
    if (None(mp)) return;
    const U pick = q.noise & 3u;
    px.GiveAt(pick, mp);
    const V t = T - kHt2Dot;
    State n = s;
    n.carryLow = Set<V>(0);
    E.Set(-2, mp, s.pendLeft);
    E.Add(-3, mp, t >> 4);
    E.Add(4, mp, t >> 3);
    E.Set(-1, mp, s.pendRight + (t >> 3));
    n.pendRight = Set<V>(0);
    n.pendLeft = (t >> 2) + (t >> 4) + s.pendNext;
    n.pendNext = t >> 3;
    n.carry = t >> 2;
    // A far lane moves a sixteenth from pendLeft to offset 6: with t = 160, pendLeft's share falls
    // from 50 to 40 and offset 6 gets 10.
    const V far = mp & ((q.sum <= kOccupiedFarBound) | (pick == 0u));
    E.Add(6, far, t >> 4);
    n.pendLeft = Pick(far, n.pendLeft, n.pendLeft - (t >> 4));
    Commit(s, n, mp);
  }

  template <bool kSmall, size_t kRung>
  HT2_LANES_FN static void Rung(State& s, const Pair& q, const Row& E, U& codes, V m) {
    if constexpr (kRung == 0) {
      OneDot<kSmall>(s, q, E, codes, m);
    } else if constexpr (kRung == 1) {
      OneDotOccupied<kSmall>(s, q, E, codes, m);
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
