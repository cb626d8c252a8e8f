// Two-bit error diffusion at 4 : 1: pixels a quarter as wide as tall; a
// lone dot spreads its error over up to eighteen entries on either side,
// and the per-pixel forms raise their limits by history alone.
#include "render/halftone/engine2/kernels/ht2_two_bit_diffusion.h"

namespace dithra {
namespace {

struct Ratio41 {
  static constexpr int32_t kIdle = 12;

  static void Quiet(Ht2PassState& s, int32_t* E, int32_t T) {
    const int32_t a = (T >> 4) + (T >> 3);
    const int32_t oldP1 = s.p1, oldP2 = s.p2;
    E[-4] += a;
    E[-2] = s.p0 + a;
    E[-1] = oldP1;
    E[4] += a;
    s.p0 = (T >> 3) + oldP2;
    s.p2 = T >> 3;
    s.cy = a;
    s.ah = 0;
    s.p1 = 0;
  }

  template <bool kSmall>
  static void OneDot(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    Ht2Pixels<kSmall> px{q.codes};
    s.id = kIdle;
    int32_t T = Ht2PairTotal(s, q, px, kSmall);
    if (!Ht2OneDotPlaces(q, T)) {
      Quiet(s, E, T);
      return;
    }
    px.Give(static_cast<int32_t>(q.noise & 3u));
    T -= kHt2Dot;
    const int32_t t3 = T >> 3, t4 = T >> 4, t5 = T >> 5, t6 = T >> 6, t7 = T >> 7;
    const int32_t oldP1 = s.p1, oldP2 = s.p2;
    s.p2 = t4;
    s.ah = t4;
    s.cy = t3;
    E[-2] = s.p0;
    E[-1] = oldP1 + t4;
    const int32_t sum = q.sum;
    if (sum <= 64) {
      for (int32_t d : {-17, -15, -13, 14, 16, 18}) E[d] += t5;
      E[4] += t4;
      E[6] += t4;
      for (int32_t d : {-7, -5, -3, 8}) E[d] += t6 + t5;
      for (int32_t d : {-11, -9, 10, 12}) E[d] += (t5 + t3) >> 2;
      s.p1 = t4 - t6;
      s.ah = t4 - t6;
      s.p0 = t4 + oldP2;
      s.cy = t4;
    } else if (sum <= 128) {
      for (int32_t d : {-15, -13, 14, 16}) E[d] += t5;
      E[4] += t4;
      E[6] += t4;
      for (int32_t d : {-11, -9, -7, -5, -3, 8, 10, 12}) E[d] += t6 + t5;
      s.p1 = t4;
      s.p0 = t4 + oldP2;
      s.cy = t4;
    } else if (sum <= 192) {
      E[-13] += t5;
      E[14] += t5;
      E[8] += t4;
      E[10] += t4;
      for (int32_t d : {-11, -9, -7, -5, -3, 12}) E[d] += t6 + t5;
      E[4] += t6 + t4;
      E[6] += t6 + t4;
      s.p1 = t4;
      s.p0 = t4 + oldP2;
      s.cy = t4;
    } else if (sum <= 256) {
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
      s.p1 = t4;
      s.p0 = t4 + oldP2;
      s.cy = t4;
    } else if (sum <= 320) {
      E[-5] += t4;
      E[10] += t4;
      E[-9] += t4 - t6;
      E[-7] += t4 - t7;
      E[-3] += t7 + t4;
      E[4] += t5 + t4;
      E[6] += t5 + t4;
      E[8] += t6 + t4;
      s.p1 = t4;
      s.p0 = t6 + t4 + oldP2;
      s.cy = t3 - t6;
    } else if (sum <= 448) {
      E[-3] += t4;
      E[-7] += t5;
      E[-5] += t4 - t6;
      E[8] += t6 + t4;
      E[4] += t6 + t3;
      E[6] += t3 - t6;
      E[-1] = oldP1 + t6 + t4;
      s.p1 = s.ah = s.p2 = t6 + t4;
      s.p0 = t5 + t4 + oldP2;
    } else {
      E[-5] += t5;
      E[-3] += t4;
      E[6] += t3;
      E[4] += t5 + t3;
      E[8] += t4;
      E[-1] = oldP1 + t5 + t4;
      s.p1 = s.ah = s.p2 = t6 + t4;
      s.p0 = t6 + t4 + oldP2;
      s.cy = t6 + t3;
    }
  }

  // The limit of pixel j: raised by r after a dot in the last recorded pair
  // (Q1-Q4, Q6), or at the same pixel in the last two (Q5).
  static int32_t Limit(const Ht2PassState& s, const Ht2PassPair& q, uint32_t mask) {
    return (s.hi & mask) != 0 ? q.t + q.r : q.t;
  }
  static constexpr uint32_t kWideMasks[4] = {0x1F, 0x3F, 0x4F, 0xCF};

  // The common frame of Q1..Q4 and Q6: z1, z2 and z3 by the form, then its stores.
  template <bool kSmall, typename Values, typename Spread>
  static void WideForm(Ht2PassState& s, const Ht2PassPair& q, Values&& values, Spread&& spread) {
    int32_t* E = q.e;
    Ht2Pixels<kSmall> px{q.codes};
    s.id = kIdle;
    int32_t z[4];
    z[0] = E[0] + s.cy + q.v[0];
    px.Count(0, z[0], Limit(s, q, kWideMasks[0]));
    for (int32_t j = 1; j < 4; ++j) {
      z[j] = values(j, z, px);
      px.Count(j, z[j], Limit(s, q, kWideMasks[j]));
    }
    s.hi = s.hi << 4 | px.bits;
    spread(z, px);
  }

  template <bool kSmall>
  static void Q1(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    WideForm<kSmall>(
        s, q,
        [&](int32_t j, const int32_t* z, const Ht2Pixels<kSmall>&) {
          if (j == 1) return E[1] + (z[0] >> 2) + (z[0] >> 4) + (z[0] >> 5) + q.v[1];
          if (j == 2) return (z[1] >> 2) + (z[0] >> 3) + s.ah + q.v[2];
          return (z[2] >> 3) + (z[2] >> 4) + (z[1] >> 2) + (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 4) + (z[0] >> 5) +
                 q.v[3];
        },
        [&](const int32_t* z, const Ht2Pixels<kSmall>&) { StoresQ12(s, E, z, false); });
  }

  template <bool kSmall>
  static void Q2(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    WideForm<kSmall>(
        s, q,
        [&](int32_t j, const int32_t* z, const Ht2Pixels<kSmall>&) {
          if (j == 1) return E[1] + (z[0] >> 2) + (z[0] >> 4) + (z[0] >> 5) + q.v[1];
          if (j == 2) return (z[1] >> 3) + (z[1] >> 4) + (z[0] >> 4) + s.ah + q.v[2];
          return (z[0] >> 1) + (z[0] >> 5) + (z[1] >> 2) + (z[1] >> 4) + (z[1] >> 5) + (z[2] >> 3) + (z[2] >> 4) +
                 q.v[3];
        },
        [&](const int32_t* z, const Ht2Pixels<kSmall>&) { StoresQ12(s, E, z, true); });
  }

  // The stores and carries of Q1; Q2 has its own carry.
  static void StoresQ12(Ht2PassState& s, int32_t* E, const int32_t* z, bool q2) {
    const int32_t f = z[3] >> 4;
    const int32_t oldP1 = s.p1, oldP2 = s.p2;
    E[-2] = s.p0 + f;
    E[-1] = oldP1 + f + (z[2] >> 3);
    E[3] += f + (z[2] >> 4) + (z[2] >> 3) + (z[1] >> 4) + (z[0] >> 4);
    E[4] += (z[1] >> 3) + f;
    s.p1 = z[3] >> 3;
    s.p0 = (z[3] >> 3) + (z[2] >> 3) + oldP2;
    s.ah = (z[2] >> 3) + (z[3] >> 2) + (z[1] >> 4) + (z[1] >> 3);
    s.cy = q2 ? (z[1] >> 5) + (z[3] >> 2) + (z[2] >> 4) + (z[2] >> 3) + (z[1] >> 4)
              : (z[2] >> 4) + (z[3] >> 2) + (z[2] >> 3) + (z[1] >> 3);
    s.p2 = z[2] >> 4;
  }

  template <bool kSmall>
  static void Q3(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    WideForm<kSmall>(
        s, q,
        [&](int32_t j, const int32_t* z, const Ht2Pixels<kSmall>&) {
          if (j == 1) return E[1] + (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 5) + q.v[1];
          if (j == 2) return (z[0] >> 4) + (z[0] >> 5) + (z[1] >> 4) + s.ah + q.v[2];
          return (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 4) + (z[1] >> 2) + (z[1] >> 3) + (z[1] >> 5) + (z[2] >> 3) +
                 q.v[3];
        },
        [&](const int32_t* z, const Ht2Pixels<kSmall>&) {
          const int32_t f = z[3] >> 4, g = z[3] >> 3;
          const int32_t oldP1 = s.p1, oldP2 = s.p2;
          E[-2] = s.p0 + f;
          E[-1] = oldP1 + f + (z[2] >> 4) + (z[2] >> 3);
          E[3] += (z[2] >> 2) + g + (z[1] >> 4) + (z[0] >> 4);
          E[4] += (z[1] >> 5) + f + (z[1] >> 3);
          s.p0 = oldP2 + f;
          s.p1 = (z[2] >> 5) + f + g + (z[2] >> 4);
          s.ah = (z[3] >> 2) + (z[2] >> 5) + (z[1] >> 5) + (z[2] >> 4) + (z[1] >> 3);
          s.cy = (z[1] >> 5) + f + g + (z[2] >> 4) + (z[2] >> 3) + (z[1] >> 3);
          s.p2 = z[2] >> 4;
        });
  }

  template <bool kSmall>
  static void Q4(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    WideForm<kSmall>(
        s, q,
        [&](int32_t j, const int32_t* z, const Ht2Pixels<kSmall>&) {
          if (j == 1) return E[1] + (z[0] >> 2) + (z[0] >> 4) + (z[0] >> 5) + q.v[1];
          if (j == 2) return (z[1] >> 2) + (z[1] >> 3) + (z[1] >> 5) + (z[0] >> 3) + (z[0] >> 5) + s.ah + q.v[2];
          return (z[0] >> 2) + (z[0] >> 3) + (z[0] >> 4) + (z[1] >> 2) + (z[1] >> 5) + (z[2] >> 3) + (z[2] >> 4) +
                 q.v[3];
        },
        [&](const int32_t* z, const Ht2Pixels<kSmall>&) {
          const int32_t f = z[3] >> 4;
          const int32_t oldP1 = s.p1, oldP2 = s.p2;
          E[-2] = s.p0 + f + (z[2] >> 4);
          E[-1] = oldP1 + (z[2] >> 2) + f + (z[2] >> 4);
          E[3] += (z[1] >> 4) + (z[2] >> 3);
          E[4] += z[1] >> 3;
          s.p0 = (z[3] >> 3) + (z[2] >> 3) + oldP2;
          s.p1 = (z[2] >> 4) + f + (z[3] >> 3);
          s.ah = (z[3] >> 2) + (z[2] >> 3) + (z[0] >> 4);
          s.cy = (z[1] >> 3) + f + (z[3] >> 3);
          s.p2 = z[3] >> 3;
        });
  }

  template <bool kSmall>
  static void Q6(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    int32_t h2 = 0, g = 0;
    WideForm<kSmall>(
        s, q,
        [&](int32_t j, const int32_t* z, const Ht2Pixels<kSmall>& px) {
          if (j == 1) return E[1] + (z[0] >> 1) + q.v[1];
          if (j == 2) return (z[1] >> 2) + (z[0] >> 2) + s.ah + q.v[2];
          // Pixel 2 is decided by now: its dot with noise bit 1 narrows its shares.
          h2 = z[2] >> 2;
          g = z[2] >> 1;
          if (px.Has(2) && (q.noise & 2u) != 0) h2 = g = (z[2] >> 2) + (z[2] >> 3);
          return g + (z[1] >> 3) + (z[0] >> 2) + q.v[3];
        },
        [&](const int32_t* z, const Ht2Pixels<kSmall>&) {
          const int32_t oldP1 = s.p1, oldP2 = s.p2;
          E[-2] = s.p0;
          E[-1] = oldP1 + h2;
          s.p0 = (z[3] >> 2) + (z[2] >> 3) + oldP2;
          s.p1 = (z[3] >> 3) + (z[2] >> 3);
          s.ah = (z[3] >> 2) + (z[1] >> 2);
          s.cy = (z[3] >> 2) + (z[1] >> 3) + (z[1] >> 2);
          s.p2 = z[3] >> 3;
        });
  }

  template <bool kSmall>
  static void Pass(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    const int32_t sum = q.sum;
    if (sum == 0) {
      if (!Ht2IdleSpent(s, E)) Quiet(s, E, E[0] + E[1] + s.ah + s.cy);
    } else if (sum <= 640) {
      OneDot<kSmall>(s, q);
    } else if (sum <= 1472) {
      Q1<kSmall>(s, q);
    } else if (sum <= 1792) {
      Q2<kSmall>(s, q);
    } else if (sum <= 2880) {
      Q3<kSmall>(s, q);
    } else if (sum <= 5440) {
      Q4<kSmall>(s, q);
    } else if (sum <= 11520) {
      s.id = kIdle;
      Ht2ThirdForm<kSmall>(s, q, [&](int32_t j) { return Limit(s, q, 0x11u << j); });
    } else if (sum != 4 * kHt2Dot) {
      Q6<kSmall>(s, q);
    } else {
      s.id = kIdle;
      Ht2GiveAll<kSmall>(q);
      Quiet(s, E, E[0] + E[1] + s.ah + s.cy);
    }
  }
};

}  // namespace

void Ht2Line2BitRatio41(HtEngine2& e, const Ht2InkLine& a) { Ht2DiffuseInkLine<Ratio41>(e, a); }

}  // namespace dithra
