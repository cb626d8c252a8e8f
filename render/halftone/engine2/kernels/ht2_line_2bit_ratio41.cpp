// Two-bit error diffusion at 4 : 1: pixels a quarter as wide as tall; a
// lone dot spreads its error over up to eighteen entries on either side,
// and the per-pixel shapes raise their limits by history alone.
#include "render/halftone/engine2/kernels/ht2_rungs.h"
#include "render/halftone/engine2/kernels/ht2_two_bit_diffusion.h"

namespace dithra {
namespace {

// The shapes of a pass at this ratio. s holds what a pair owes to the ones after it, and E points
// at the pair's place in the error row. Entries before E[-2] were stored by earlier pairs and are
// added to, while E[-2] and E[-1] are replaced, because they still hold incoming error that the
// previous pair has used.
struct Ratio41 : Ht2Rungs41 {
  // With no dot placed, three sixteenths go to each of E[-4], E[-2], E[4] and the carry, and an
  // eighth each to pendLeft and pendNext. T = 1600 gives 4 * 300 + 2 * 200.
  static void Quiet(Ht2PassState& s, int32_t* E, int32_t T) {
    const int32_t a = (T >> 4) + (T >> 3);
    const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
    E[-4] += a;
    E[-2] = s.pendLeft + a;
    E[-1] = oldPendRight;
    E[4] += a;
    s.pendLeft = (T >> 3) + oldPendNext;
    s.pendNext = T >> 3;
    s.carry = a;
    s.carryLow = 0;
    s.pendRight = 0;
  }

  template <bool kSmall>
  static void OneDot(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    Ht2Pixels<kSmall> px{q.codes};
    int32_t T = Ht2PairTotal(s, q, px, kSmall);
    if (!Ht2OneDotPlaces(q, T)) {
      Quiet(s, E, T);
      return;
    }
    px.Give(static_cast<int32_t>(q.noise & 3u));
    T -= kHt2Dot;
    // T has given up a dot and is often negative. The shifts round down, so -100 >> 3 is -13, and
    // the shares can differ from T by a few units.
    const int32_t t3 = T >> 3, t4 = T >> 4, t5 = T >> 5, t6 = T >> 6, t7 = T >> 7;
    const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
    s.pendNext = t4;
    s.carryLow = t4;
    s.carry = t3;
    E[-2] = s.pendLeft;
    E[-1] = oldPendRight + t4;
    const int32_t sum = q.sum;
    // The widest spread reaches from E[-17] to E[18], so the row must have room there around the
    // pair. T = -2560 gives six entries -80, two -160, four -120 and four -100; with -120 in
    // pendRight and carryLow and -160 in pendLeft, carry, pendNext and E[-1], that is the whole of
    // T.
    if (sum <= kOneDotBounds[0]) {
      for (int32_t d : {-17, -15, -13, 14, 16, 18}) E[d] += t5;
      E[4] += t4;
      E[6] += t4;
      for (int32_t d : {-7, -5, -3, 8}) E[d] += t6 + t5;
      for (int32_t d : {-11, -9, 10, 12}) E[d] += (t5 + t3) >> 2;
      s.pendRight = t4 - t6;
      s.carryLow = t4 - t6;
      s.pendLeft = t4 + oldPendNext;
      s.carry = t4;
    } else if (sum <= kOneDotBounds[1]) {
      for (int32_t d : {-15, -13, 14, 16}) E[d] += t5;
      E[4] += t4;
      E[6] += t4;
      for (int32_t d : {-11, -9, -7, -5, -3, 8, 10, 12}) E[d] += t6 + t5;
      s.pendRight = t4;
      s.pendLeft = t4 + oldPendNext;
      s.carry = t4;
    } else if (sum <= kOneDotBounds[2]) {
      E[-13] += t5;
      E[14] += t5;
      E[8] += t4;
      E[10] += t4;
      for (int32_t d : {-11, -9, -7, -5, -3, 12}) E[d] += t6 + t5;
      E[4] += t6 + t4;
      E[6] += t6 + t4;
      s.pendRight = t4;
      s.pendLeft = t4 + oldPendNext;
      s.carry = t4;
    } else if (sum <= kOneDotBounds[3]) {
      // In 128ths of T the ten entries of this case take 80, and E[-1] with the five carried
      // values the other 48, so changing one share means changing another.
      E[-3] += t4;
      E[10] += t4;
      E[-11] += (t6 + t4) >> 1;
      E[-9] += t4 - t6;
      E[-7] += t4 - t6;
      E[-5] += t4 - t7;
      E[12] += t4 - t7;
      E[4] += t5 + t4;
      E[6] += t7 + t6 + t4;
      E[8] += t6 + t4;
      s.pendRight = t4;
      s.pendLeft = t4 + oldPendNext;
      s.carry = t4;
    } else if (sum <= kOneDotBounds[4]) {
      E[-5] += t4;
      E[10] += t4;
      E[-9] += t4 - t6;
      E[-7] += t4 - t7;
      E[-3] += t7 + t4;
      E[4] += t5 + t4;
      E[6] += t5 + t4;
      E[8] += t6 + t4;
      s.pendRight = t4;
      s.pendLeft = t6 + t4 + oldPendNext;
      s.carry = t3 - t6;
    } else if (sum <= kOneDotBounds[5]) {
      E[-3] += t4;
      E[-7] += t5;
      E[-5] += t4 - t6;
      E[8] += t6 + t4;
      E[4] += t6 + t3;
      E[6] += t3 - t6;
      // Replaces the store made before the cases, which had a share of t4 only; oldPendRight is
      // added again because that first sum is lost.
      E[-1] = oldPendRight + t6 + t4;
      s.pendRight = s.carryLow = s.pendNext = t6 + t4;
      s.pendLeft = t5 + t4 + oldPendNext;
    } else {
      E[-5] += t5;
      E[-3] += t4;
      E[6] += t3;
      E[4] += t5 + t3;
      E[8] += t4;
      E[-1] = oldPendRight + t5 + t4;
      s.pendRight = s.carryLow = s.pendNext = t6 + t4;
      s.pendLeft = t6 + t4 + oldPendNext;
      s.carry = t6 + t3;
    }
  }

  // The limit of pixel j: raised by r after a dot in the last recorded pair
  // (Q1-Q4, Q6), or at the same pixel in the last two (Q5).
  static int32_t Limit(const Ht2PassState& s, const Ht2PassPair& q, uint32_t mask) {
    return (s.history & mask) != 0 ? q.t + q.r : q.t;
  }
  // The low four bits are the last recorded pair, the next four the pair before it. Any dot in the
  // last pair counts; in the older one pixel 0 looks at pixel 0, pixel 1 at 0 and 1 (0x3F), pixel
  // 2 at 2 (0x4F) and pixel 3 at 2 and 3 (0xCF).
  static constexpr uint32_t kWideMasks[4] = {0x1F, 0x3F, 0x4F, 0xCF};

  // The common frame of Q1..Q4 and Q6: z1, z2 and z3 by the shape, then its stores.
  template <bool kSmall, typename Values, typename Spread>
  static void WideShape(Ht2PassState& s, const Ht2PassPair& q, Values&& values, Spread&& spread) {
    int32_t* E = q.e;
    Ht2Pixels<kSmall> px{q.codes};
    // Not filled in advance: values(j) may read only z[0] to z[j - 1], whose pixels are counted by
    // then.
    int32_t z[4];
    z[0] = E[0] + s.carry + q.v[0];
    px.Count(0, z[0], Limit(s, q, kWideMasks[0]));
    for (int32_t j = 1; j < 4; ++j) {
      z[j] = values(j, z, px);
      px.Count(j, z[j], Limit(s, q, kWideMasks[j]));
    }
    // Recorded after all four tests, so no pixel's limit sees a dot of its own pair.
    s.history = s.history << 4 | px.bits;
    spread(z, px);
  }

  template <bool kSmall>
  static void Q1(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    WideShape<kSmall>(
        s, q,
        [&](int32_t j, const int32_t* z, const Ht2Pixels<kSmall>&) {
          // Of z[0], 11/32 go to pixel 1, 4/32 to pixel 2 and 15/32 to pixel 3; the last 2/32 go
          // to E[3] in StoresQ12.
          if (j == 1) return E[1] + (z[0] >> 2) + (z[0] >> 4) + (z[0] >> 5) + q.v[1];
          if (j == 2) return (z[1] >> 2) + (z[0] >> 3) + s.carryLow + q.v[2];
          return (z[2] >> 3) + (z[2] >> 4) + (z[1] >> 2) + (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 4) + (z[0] >> 5) +
                 q.v[3];
        },
        [&](const int32_t* z, const Ht2Pixels<kSmall>&) { StoresQ12(s, E, z, false); });
  }

  template <bool kSmall>
  static void Q2(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    WideShape<kSmall>(
        s, q,
        [&](int32_t j, const int32_t* z, const Ht2Pixels<kSmall>&) {
          // Pixel 3 takes more than in Q1: 17/32 of z[0] and 11/32 of z[1]. z[1] now gives 17/32
          // inside the pair instead of 16/32, so StoresQ12 puts 3/32 of it in the carry instead of
          // 4/32.
          if (j == 1) return E[1] + (z[0] >> 2) + (z[0] >> 4) + (z[0] >> 5) + q.v[1];
          if (j == 2) return (z[1] >> 3) + (z[1] >> 4) + (z[0] >> 4) + s.carryLow + q.v[2];
          return (z[0] >> 1) + (z[0] >> 5) + (z[1] >> 2) + (z[1] >> 4) + (z[1] >> 5) + (z[2] >> 3) + (z[2] >> 4) +
                 q.v[3];
        },
        [&](const int32_t* z, const Ht2Pixels<kSmall>&) { StoresQ12(s, E, z, true); });
  }

  // The stores and carries of Q1; Q2 has its own carry.
  static void StoresQ12(Ht2PassState& s, int32_t* E, const int32_t* z, bool q2) {
    const int32_t f = z[3] >> 4;
    const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
    E[-2] = s.pendLeft + f;
    E[-1] = oldPendRight + f + (z[2] >> 3);
    // These entries lie ahead: the next pair reads this one as its E[1], and the pair after that
    // reads E[4] as its E[0]. Both are added to, to keep the error already waiting there.
    E[3] += f + (z[2] >> 4) + (z[2] >> 3) + (z[1] >> 4) + (z[0] >> 4);
    E[4] += (z[1] >> 3) + f;
    s.pendRight = z[3] >> 3;
    s.pendLeft = (z[3] >> 3) + (z[2] >> 3) + oldPendNext;
    s.carryLow = (z[2] >> 3) + (z[3] >> 2) + (z[1] >> 4) + (z[1] >> 3);
    s.carry = q2 ? (z[1] >> 5) + (z[3] >> 2) + (z[2] >> 4) + (z[2] >> 3) + (z[1] >> 4)
                 : (z[2] >> 4) + (z[3] >> 2) + (z[2] >> 3) + (z[1] >> 3);
    s.pendNext = z[2] >> 4;
  }

  template <bool kSmall>
  static void Q3(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    WideShape<kSmall>(
        s, q,
        [&](int32_t j, const int32_t* z, const Ht2Pixels<kSmall>&) {
          if (j == 1) return E[1] + (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 5) + q.v[1];
          if (j == 2) return (z[0] >> 4) + (z[0] >> 5) + (z[1] >> 4) + s.carryLow + q.v[2];
          return (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 4) + (z[1] >> 2) + (z[1] >> 3) + (z[1] >> 5) + (z[2] >> 3) +
                 q.v[3];
        },
        [&](const int32_t* z, const Ht2Pixels<kSmall>&) {
          // Pixel 3 is the last, so all of z[3] leaves the pair. In sixteenths: one each to E[-2],
          // E[-1], E[4] and pendLeft, two to E[3], three each to pendRight and the carry, and four
          // to carryLow.
          const int32_t f = z[3] >> 4, g = z[3] >> 3;
          const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
          E[-2] = s.pendLeft + f;
          E[-1] = oldPendRight + f + (z[2] >> 4) + (z[2] >> 3);
          E[3] += (z[2] >> 2) + g + (z[1] >> 4) + (z[0] >> 4);
          E[4] += (z[1] >> 5) + f + (z[1] >> 3);
          s.pendLeft = oldPendNext + f;
          s.pendRight = (z[2] >> 5) + f + g + (z[2] >> 4);
          s.carryLow = (z[3] >> 2) + (z[2] >> 5) + (z[1] >> 5) + (z[2] >> 4) + (z[1] >> 3);
          s.carry = (z[1] >> 5) + f + g + (z[2] >> 4) + (z[2] >> 3) + (z[1] >> 3);
          s.pendNext = z[2] >> 4;
        });
  }

  template <bool kSmall>
  static void Q4(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    WideShape<kSmall>(
        s, q,
        [&](int32_t j, const int32_t* z, const Ht2Pixels<kSmall>&) {
          if (j == 1) return E[1] + (z[0] >> 2) + (z[0] >> 4) + (z[0] >> 5) + q.v[1];
          if (j == 2) return (z[1] >> 2) + (z[1] >> 3) + (z[1] >> 5) + (z[0] >> 3) + (z[0] >> 5) + s.carryLow + q.v[2];
          return (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 4) + (z[1] >> 2) + (z[1] >> 5) + (z[2] >> 3) + (z[2] >> 4) +
                 q.v[3];
        },
        [&](const int32_t* z, const Ht2Pixels<kSmall>&) {
          const int32_t f = z[3] >> 4;
          const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
          E[-2] = s.pendLeft + f + (z[2] >> 4);
          E[-1] = oldPendRight + (z[2] >> 2) + f + (z[2] >> 4);
          E[3] += (z[1] >> 4) + (z[2] >> 3);
          E[4] += z[1] >> 3;
          s.pendLeft = (z[3] >> 3) + (z[2] >> 3) + oldPendNext;
          s.pendRight = (z[2] >> 4) + f + (z[3] >> 3);
          // The last sixteenth of z[0] leaves through carryLow here, not through E[3] as in Q1 to
          // Q3; without this term it would be lost.
          s.carryLow = (z[3] >> 2) + (z[2] >> 3) + (z[0] >> 4);
          s.carry = (z[1] >> 3) + f + (z[3] >> 3);
          s.pendNext = z[3] >> 3;
        });
  }

  template <bool kSmall>
  static void Q6(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    // Set while pixel 3 is worked out and read again in the stores, which relies on WideShape
    // calling values(3) before spread.
    int32_t h2 = 0, g = 0;
    WideShape<kSmall>(
        s, q,
        [&](int32_t j, const int32_t* z, const Ht2Pixels<kSmall>& px) {
          if (j == 1) return E[1] + (z[0] >> 1) + q.v[1];
          if (j == 2) return (z[1] >> 2) + (z[0] >> 2) + s.carryLow + q.v[2];
          // Pixel 2 is decided by now: its dot with noise bit 1 narrows its shares.
          h2 = z[2] >> 2;
          g = z[2] >> 1;
          // The two shares go from 1/4 and 1/2 to 3/8 each, so their sum stays 3/4: z[2] = -1600
          // gives -400 and -800, or -600 twice.
          if (px.Has(2) && (q.noise & 2u) != 0) h2 = g = (z[2] >> 2) + (z[2] >> 3);
          return g + (z[1] >> 3) + (z[0] >> 2) + q.v[3];
        },
        [&](const int32_t* z, const Ht2Pixels<kSmall>&) {
          const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
          E[-2] = s.pendLeft;
          E[-1] = oldPendRight + h2;
          s.pendLeft = (z[3] >> 2) + (z[2] >> 3) + oldPendNext;
          s.pendRight = (z[3] >> 3) + (z[2] >> 3);
          s.carryLow = (z[3] >> 2) + (z[1] >> 2);
          s.carry = (z[3] >> 2) + (z[1] >> 3) + (z[1] >> 2);
          s.pendNext = z[3] >> 3;
        });
  }

  // The rungs in the order of kRungBounds (ht2_rungs.h).
  template <bool kSmall, size_t kRung>
  static void Rung(Ht2PassState& s, const Ht2PassPair& q) {
    if constexpr (kRung == 0) {
      OneDot<kSmall>(s, q);
    } else if constexpr (kRung == 1) {
      Q1<kSmall>(s, q);
    } else if constexpr (kRung == 2) {
      Q2<kSmall>(s, q);
    } else if constexpr (kRung == 3) {
      Q3<kSmall>(s, q);
    } else if constexpr (kRung == 4) {
      Q4<kSmall>(s, q);
    } else if constexpr (kRung == 5) {
      // Rung 5 uses the shared third shape with this ratio's limit, which takes no noise. For j =
      // 2 the mask is 0x44, pixel 2 of the last two recorded pairs.
      Ht2ThirdShape<kSmall>(s, q, [&](int32_t j) { return Limit(s, q, 0x11u << j); });
    } else {
      Q6<kSmall>(s, q);
    }
  }
};

}  // namespace

void Ht2Line2BitRatio41(HtEngine2& e, const Ht2InkLine& a) { Ht2DiffuseInkLine<Ratio41>(e, a); }

}  // namespace dithra
