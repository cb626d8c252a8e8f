// The 4 : 1 rungs in lanes (ht2_line_2bit_ratio41.cpp ink after ink): the
// one-dot rung, the wide shapes Q1 to Q4 and Q6 on their own, the third
// per-pixel shape from the walk.
#pragma once

#include <cstdint>

#include "render/halftone/engine2/kernels/ht2_rungs.h"
#include "render/halftone/engine2/kernels/lanes/ht2_lanes_walk.h"

namespace dithra {
namespace ht2_lanes {
namespace DITHRA_LANES_ISA {

// Settles one pixel pair per lane for the most uneven of the three ratios, with seven rungs. The
// lowest places one dot and has seven spreads chosen by the pair's sum; the Q shapes count dots
// pixel by pixel, each with its own weights, against a limit that recent hits can raise. Error
// reaches later pairs through the row E, through carry and carryLow, and through the pending
// fields that the next call stores. The Q shapes also shift their hits into the history that
// WideLimit reads, so a line's pairs must be taken in order.
struct Ratio41 : Ht2Rungs41 {
  // Four shares of three sixteenths go to offsets -4, -2 and 4 and to carry, two of an eighth to
  // pendLeft and pendNext: T = 160 gives 30 four times and 20 twice.
  HT2_LANES_FN static void Quiet(State& s, const Row& E, V T, V m) {
    const V a = (T >> 4) + (T >> 3);
    State n = s;
    E.Add(-4, m, a);
    E.Set(-2, m, s.pendLeft + a);
    E.Set(-1, m, s.pendRight);
    E.Add(4, m, a);
    n.pendLeft = (T >> 3) + s.pendNext;
    n.pendNext = T >> 3;
    n.carry = a;
    n.carryLow = Set<V>(0);
    n.pendRight = Set<V>(0);
    Commit(s, n, m);
  }

  // Lanes whose total earns no dot go to Quiet first; the rest give one dot at the pixel named by
  // the two low noise bits and spread t, what remains after the dot. Unlike the one-dot rungs of
  // the other ratios, the pick does not alter the spread.
  template <bool kSmall>
  HT2_LANES_FN static void OneDot(State& s, const Pair& q, const Row& E, U& codes, V m) {
    Pixels<kSmall> px{codes, m};
    const V T = PairTotal(s, q, E, px, kSmall);
    const V places = OneDotPlaces(q, T);
    if (AnyBut(places, m)) Quiet(s, E, T, Clear(places, m));
    const V mp = m & places;
    if (None(mp)) return;
    px.GiveAt(q.noise & 3u, mp);
    const V t = T - kHt2Dot;
    const V t3 = t >> 3, t4 = t >> 4, t5 = t >> 5, t6 = t >> 6, t7 = t >> 7;
    State n = s;
    // Defaults shared by the seven spreads; pendRight has none, so each spread has to set it, or
    // the value just stored at offset -1 would be stored again by the next pair.
    n.pendNext = t4;
    n.carryLow = t4;
    n.carry = t3;
    E.Set(-2, mp, s.pendLeft);
    E.Set(-1, mp, s.pendRight + t4);
    static_assert(sizeof(kOneDotBounds) / sizeof(kOneDotBounds[0]) == 6, "the spreads below are seven");
    V b[7];
    // rest holds the lanes not yet claimed, so the first bound that is not below the sum wins and
    // the seven masks cannot overlap. Lanes above all six bounds are left for b[6].
    V rest = mp;
    for (int32_t i = 0; i < 6; ++i) {
      b[i] = rest & (q.sum <= kOneDotBounds[i]);
      rest &= ~b[i];
    }
    b[6] = rest;
    // The widest spread, from -17 to 18. With t = 1280 the outer six offsets get 40 each, 4 and 6
    // get 80, the next four 60 and the last four 50, 840 in all; the other 440 goes to offset -1
    // and the State fields.
    if (!None(b[0])) {
      const V m0 = b[0];
      E.AddEach({-17, -15, -13, 14, 16, 18}, m0, t5);
      E.Add(4, m0, t4);
      E.Add(6, m0, t4);
      E.AddEach({-7, -5, -3, 8}, m0, t6 + t5);
      E.AddEach({-11, -9, 10, 12}, m0, (t5 + t3) >> 2);
      n.pendRight = Pick(m0, n.pendRight, t4 - t6);
      n.carryLow = Pick(m0, n.carryLow, t4 - t6);
      n.pendLeft = Pick(m0, n.pendLeft, t4 + s.pendNext);
      n.carry = Pick(m0, n.carry, t4);
    }
    // In this range and the next two, offset -1 and the five State fields take a sixteenth each,
    // so the added offsets must make up ten sixteenths: 480 and 800 of t = 1280. A changed weight
    // needs a matching change within the same range.
    if (!None(b[1])) {
      const V m1 = b[1];
      E.AddEach({-15, -13, 14, 16}, m1, t5);
      E.Add(4, m1, t4);
      E.Add(6, m1, t4);
      E.AddEach({-11, -9, -7, -5, -3, 8, 10, 12}, m1, t6 + t5);
      n.pendRight = Pick(m1, n.pendRight, t4);
      n.pendLeft = Pick(m1, n.pendLeft, t4 + s.pendNext);
      n.carry = Pick(m1, n.carry, t4);
    }
    if (!None(b[2])) {
      const V m2 = b[2];
      E.Add(-13, m2, t5);
      E.Add(14, m2, t5);
      E.Add(8, m2, t4);
      E.Add(10, m2, t4);
      E.AddEach({-11, -9, -7, -5, -3, 12}, m2, t6 + t5);
      E.Add(4, m2, t6 + t4);
      E.Add(6, m2, t6 + t4);
      n.pendRight = Pick(m2, n.pendRight, t4);
      n.pendLeft = Pick(m2, n.pendLeft, t4 + s.pendNext);
      n.carry = Pick(m2, n.carry, t4);
    }
    if (!None(b[3])) {
      const V m3 = b[3];
      E.Add(-3, m3, t4);
      E.Add(10, m3, t4);
      E.Add(-11, m3, (t6 + t4) >> 1);
      E.Add(-9, m3, t4 - t6);
      E.Add(-7, m3, t4 - t6);
      E.Add(-5, m3, t4 - t7);
      E.Add(12, m3, t4 - t7);
      E.Add(4, m3, t5 + t4);
      E.Add(6, m3, t7 + t6 + t4);
      E.Add(8, m3, t6 + t4);
      n.pendRight = Pick(m3, n.pendRight, t4);
      n.pendLeft = Pick(m3, n.pendLeft, t4 + s.pendNext);
      n.carry = Pick(m3, n.carry, t4);
    }
    // From here on the spread draws in and more stays close: pendLeft and carry get more than a
    // sixteenth. With t = 1280 they take 100 and 140, against 80 each in the range before.
    if (!None(b[4])) {
      const V m4 = b[4];
      E.Add(-5, m4, t4);
      E.Add(10, m4, t4);
      E.Add(-9, m4, t4 - t6);
      E.Add(-7, m4, t4 - t7);
      E.Add(-3, m4, t7 + t4);
      E.Add(4, m4, t5 + t4);
      E.Add(6, m4, t5 + t4);
      E.Add(8, m4, t6 + t4);
      n.pendRight = Pick(m4, n.pendRight, t4);
      n.pendLeft = Pick(m4, n.pendLeft, t6 + t4 + s.pendNext);
      n.carry = Pick(m4, n.carry, t3 - t6);
    }
    // This range also replaces the defaults of offset -1, carryLow and pendNext, while carry keeps
    // its default of t / 8. The second Set at -1 must repeat s.pendRight, because it replaces the
    // value stored above.
    if (!None(b[5])) {
      const V m5 = b[5];
      E.Add(-3, m5, t4);
      E.Add(-7, m5, t5);
      E.Add(-5, m5, t4 - t6);
      E.Add(8, m5, t6 + t4);
      E.Add(4, m5, t6 + t3);
      E.Add(6, m5, t3 - t6);
      E.Set(-1, m5, s.pendRight + t6 + t4);
      n.pendRight = Pick(m5, n.pendRight, t6 + t4);
      n.carryLow = Pick(m5, n.carryLow, t6 + t4);
      n.pendNext = Pick(m5, n.pendNext, t6 + t4);
      n.pendLeft = Pick(m5, n.pendLeft, t5 + t4 + s.pendNext);
    }
    if (!None(b[6])) {
      const V m6 = b[6];
      E.Add(-5, m6, t5);
      E.Add(-3, m6, t4);
      E.Add(6, m6, t3);
      E.Add(4, m6, t5 + t3);
      E.Add(8, m6, t4);
      E.Set(-1, m6, s.pendRight + t5 + t4);
      n.pendRight = Pick(m6, n.pendRight, t6 + t4);
      n.carryLow = Pick(m6, n.carryLow, t6 + t4);
      n.pendNext = Pick(m6, n.pendNext, t6 + t4);
      n.pendLeft = Pick(m6, n.pendLeft, t6 + t4 + s.pendNext);
      n.carry = Pick(m6, n.carry, t6 + t3);
    }
    Commit(s, n, mp);
  }

  // One mask for each pixel, over the last two pairs: the low nibble catches a hit anywhere in the
  // latest pair, the high nibble selected pixels of the pair before. A history of 0x20 matches
  // 0x3F alone, so it affects pixel 1 only.
  static constexpr uint32_t kWideMasks[4] = {0x1F, 0x3F, 0x4F, 0xCF};
  // Gives the raised limit unless the history under pixel j's mask is empty. It reads s, not n, so
  // hits within the current pair do not count until the pair is committed.
  HT2_LANES_FN static V WideLimit(const State& s, const Pair& q, int32_t j) {
    return RaisedBut(q, HistoryNone(s, SplatOf<kWideMasks[0], kWideMasks[1], kWideMasks[2], kWideMasks[3]>(j)));
  }

  // The stores and carries of Q1; Q2 has its own carry.
  HT2_LANES_FN static void StoresQ12(State& s, const Row& E, const V* z, bool q2, U bits, V m) {
    // The weights of z[2] and z[3] here complete those the callers have already used: z[2] has
    // given 6/32 to z[3] and the other 26/32 leaves here. A caller that changes its z[3] formula
    // must change these stores too.
    const V f = z[3] >> 4;
    State n = s;
    n.history = s.history << 4 | bits;
    E.Set(-2, m, s.pendLeft + f);
    E.Set(-1, m, s.pendRight + f + (z[2] >> 3));
    E.Add(3, m, f + (z[2] >> 4) + (z[2] >> 3) + (z[1] >> 4) + (z[0] >> 4));
    E.Add(4, m, (z[1] >> 3) + f);
    n.pendRight = z[3] >> 3;
    n.pendLeft = (z[3] >> 3) + (z[2] >> 3) + s.pendNext;
    n.carryLow = (z[2] >> 3) + (z[3] >> 2) + (z[1] >> 4) + (z[1] >> 3);
    // Q2 has given z[1] shares of 17/32 to pixels 2 and 3 where Q1 gives 16/32, so its carry takes
    // 3/32 of z[1] instead of 4/32 and the total stays whole.
    n.carry = q2 ? (z[1] >> 5) + (z[3] >> 2) + (z[2] >> 4) + (z[2] >> 3) + (z[1] >> 4)
                 : (z[2] >> 4) + (z[3] >> 2) + (z[2] >> 3) + (z[1] >> 3);
    n.pendNext = z[2] >> 4;
    Commit(s, n, m);
  }

  template <bool kSmall>
  HT2_LANES_FN static void Q1(State& s, const Pair& q, const Row& E, U& codes, V m) {
    Pixels<kSmall> px{codes, m};
    V z[4];
    // Pixel 0 takes the carry of its line and pixel 2 takes carryLow. The order is fixed, as each
    // z draws on the ones before it and all four are needed for the stores.
    z[0] = E.Get(0) + s.carry + q.v(0);
    px.Count(0, z[0], WideLimit(s, q, 0));
    z[1] = E.Get(1) + (z[0] >> 2) + (z[0] >> 4) + (z[0] >> 5) + q.v(1);
    px.Count(1, z[1], WideLimit(s, q, 1));
    z[2] = (z[1] >> 2) + (z[0] >> 3) + s.carryLow + q.v(2);
    px.Count(2, z[2], WideLimit(s, q, 2));
    z[3] = (z[2] >> 3) + (z[2] >> 4) + (z[1] >> 2) + (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 4) + (z[0] >> 5) + q.v(3);
    px.Count(3, z[3], WideLimit(s, q, 3));
    StoresQ12(s, E, z, false, px.bits, m);
  }

  // Differs from Q1 in the weights: pixel 3 takes 17/32 of z[0] instead of 15/32, and pixel 2 only
  // 2/32 instead of 4/32. The stores are shared, with q2 set for the matching carry.
  template <bool kSmall>
  HT2_LANES_FN static void Q2(State& s, const Pair& q, const Row& E, U& codes, V m) {
    Pixels<kSmall> px{codes, m};
    V z[4];
    z[0] = E.Get(0) + s.carry + q.v(0);
    px.Count(0, z[0], WideLimit(s, q, 0));
    z[1] = E.Get(1) + (z[0] >> 2) + (z[0] >> 4) + (z[0] >> 5) + q.v(1);
    px.Count(1, z[1], WideLimit(s, q, 1));
    z[2] = (z[1] >> 3) + (z[1] >> 4) + (z[0] >> 4) + s.carryLow + q.v(2);
    px.Count(2, z[2], WideLimit(s, q, 2));
    z[3] = (z[0] >> 1) + (z[0] >> 5) + (z[1] >> 2) + (z[1] >> 4) + (z[1] >> 5) + (z[2] >> 3) + (z[2] >> 4) + q.v(3);
    px.Count(3, z[3], WideLimit(s, q, 3));
    StoresQ12(s, E, z, true, px.bits, m);
  }

  template <bool kSmall>
  HT2_LANES_FN static void Q3(State& s, const Pair& q, const Row& E, U& codes, V m) {
    Pixels<kSmall> px{codes, m};
    V z[4];
    z[0] = E.Get(0) + s.carry + q.v(0);
    px.Count(0, z[0], WideLimit(s, q, 0));
    z[1] = E.Get(1) + (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 5) + q.v(1);
    px.Count(1, z[1], WideLimit(s, q, 1));
    z[2] = (z[0] >> 4) + (z[0] >> 5) + (z[1] >> 4) + s.carryLow + q.v(2);
    px.Count(2, z[2], WideLimit(s, q, 2));
    // Pixel 3 takes 14/32 of z[0], 13/32 of z[1] and 4/32 of z[2]. The stores below hand on what
    // is left of each, so this line and those belong together.
    z[3] = (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 4) + (z[1] >> 2) + (z[1] >> 3) + (z[1] >> 5) + (z[2] >> 3) + q.v(3);
    px.Count(3, z[3], WideLimit(s, q, 3));
    const V f = z[3] >> 4, g = z[3] >> 3;
    State n = s;
    n.history = s.history << 4 | px.bits;
    E.Set(-2, m, s.pendLeft + f);
    E.Set(-1, m, s.pendRight + f + (z[2] >> 4) + (z[2] >> 3));
    // z[2] gives its largest share, a quarter, to offset 3. Together with pixel 3, offset -1,
    // pendRight, the two carries and pendNext this uses up its 32 parts: 4 + 8 + 6 + 3 + 3 + 6 +
    // 2.
    E.Add(3, m, (z[2] >> 2) + g + (z[1] >> 4) + (z[0] >> 4));
    E.Add(4, m, (z[1] >> 5) + f + (z[1] >> 3));
    n.pendLeft = s.pendNext + f;
    n.pendRight = (z[2] >> 5) + f + g + (z[2] >> 4);
    n.carryLow = (z[3] >> 2) + (z[2] >> 5) + (z[1] >> 5) + (z[2] >> 4) + (z[1] >> 3);
    n.carry = (z[1] >> 5) + f + g + (z[2] >> 4) + (z[2] >> 3) + (z[1] >> 3);
    n.pendNext = z[2] >> 4;
    Commit(s, n, m);
  }

  template <bool kSmall>
  HT2_LANES_FN static void Q4(State& s, const Pair& q, const Row& E, U& codes, V m) {
    Pixels<kSmall> px{codes, m};
    V z[4];
    z[0] = E.Get(0) + s.carry + q.v(0);
    px.Count(0, z[0], WideLimit(s, q, 0));
    z[1] = E.Get(1) + (z[0] >> 2) + (z[0] >> 4) + (z[0] >> 5) + q.v(1);
    px.Count(1, z[1], WideLimit(s, q, 1));
    // Pixel 2 draws more from z[1] here than in the other Q shapes: 13/32, against 8/32 in Q1 and
    // Q6, 6/32 in Q2 and 2/32 in Q3.
    z[2] = (z[1] >> 2) + (z[1] >> 3) + (z[1] >> 5) + (z[0] >> 3) + (z[0] >> 5) + s.carryLow + q.v(2);
    px.Count(2, z[2], WideLimit(s, q, 2));
    z[3] = (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 4) + (z[1] >> 2) + (z[1] >> 5) + (z[2] >> 3) + (z[2] >> 4) + q.v(3);
    px.Count(3, z[3], WideLimit(s, q, 3));
    const V f = z[3] >> 4;
    State n = s;
    n.history = s.history << 4 | px.bits;
    E.Set(-2, m, s.pendLeft + f + (z[2] >> 4));
    E.Set(-1, m, s.pendRight + (z[2] >> 2) + f + (z[2] >> 4));
    E.Add(3, m, (z[1] >> 4) + (z[2] >> 3));
    E.Add(4, m, z[1] >> 3);
    n.pendLeft = (z[3] >> 3) + (z[2] >> 3) + s.pendNext;
    n.pendRight = (z[2] >> 4) + f + (z[3] >> 3);
    // The last sixteenth of z[0] goes to carryLow, not to offset 3 as in Q1 to Q3.
    n.carryLow = (z[3] >> 2) + (z[2] >> 3) + (z[0] >> 4);
    n.carry = (z[1] >> 3) + f + (z[3] >> 3);
    n.pendNext = z[3] >> 3;
    Commit(s, n, m);
  }

  // The most compact shape: nothing is added at offsets 3 or 4, and half of z[0] goes straight to
  // pixel 1. What leaves the pair goes to offset -1 and the State fields.
  template <bool kSmall>
  HT2_LANES_FN static void Q6(State& s, const Pair& q, const Row& E, U& codes, V m) {
    Pixels<kSmall> px{codes, m};
    V z[4];
    z[0] = E.Get(0) + s.carry + q.v(0);
    px.Count(0, z[0], WideLimit(s, q, 0));
    z[1] = E.Get(1) + (z[0] >> 1) + q.v(1);
    px.Count(1, z[1], WideLimit(s, q, 1));
    z[2] = (z[1] >> 2) + (z[0] >> 2) + s.carryLow + q.v(2);
    px.Count(2, z[2], WideLimit(s, q, 2));
    // Pixel 2 is decided by now: its dot with noise bit 1 narrows its shares.
    const V narrow = px.Has(2) & ((q.noise & SplatOf<2u>()) != 0u);
    // h2 goes to offset -1 and g to pixel 3; together they are three quarters of z[2] either way.
    // With z[2] = 80 a narrow lane gives 30 and 30, any other 20 and 40, and the remaining 20 goes
    // to pendLeft and pendRight.
    const V h2 = Pick(narrow, z[2] >> 2, (z[2] >> 2) + (z[2] >> 3));
    const V g = Pick(narrow, z[2] >> 1, (z[2] >> 2) + (z[2] >> 3));
    z[3] = g + (z[1] >> 3) + (z[0] >> 2) + q.v(3);
    px.Count(3, z[3], WideLimit(s, q, 3));
    State n = s;
    n.history = s.history << 4 | px.bits;
    E.Set(-2, m, s.pendLeft);
    E.Set(-1, m, s.pendRight + h2);
    n.pendLeft = (z[3] >> 2) + (z[2] >> 3) + s.pendNext;
    n.pendRight = (z[3] >> 3) + (z[2] >> 3);
    n.carryLow = (z[3] >> 2) + (z[1] >> 2);
    n.carry = (z[3] >> 2) + (z[1] >> 3) + (z[1] >> 2);
    n.pendNext = z[3] >> 3;
    Commit(s, n, m);
  }

  // The choice is made at build time, so each kRung holds one body. The last branch takes 6 and
  // anything above it.
  template <bool kSmall, size_t kRung>
  HT2_LANES_FN static void Rung(State& s, const Pair& q, const Row& E, U& codes, V m) {
    if constexpr (kRung == 0) {
      OneDot<kSmall>(s, q, E, codes, m);
    } else if constexpr (kRung == 1) {
      Q1<kSmall>(s, q, E, codes, m);
    } else if constexpr (kRung == 2) {
      Q2<kSmall>(s, q, E, codes, m);
    } else if constexpr (kRung == 3) {
      Q3<kSmall>(s, q, E, codes, m);
    } else if constexpr (kRung == 4) {
      Q4<kSmall>(s, q, E, codes, m);
    } else if constexpr (kRung == 5) {
      // This ratio asks for the kHistory limit, where the other two pass kUsual to the same shape.
      ThirdShape<kSmall, ThirdLimit::kHistory>(s, q, E, codes, m);
    } else {
      Q6<kSmall>(s, q, E, codes, m);
    }
  }
};

}  // namespace DITHRA_LANES_ISA
}  // namespace ht2_lanes
}  // namespace dithra
