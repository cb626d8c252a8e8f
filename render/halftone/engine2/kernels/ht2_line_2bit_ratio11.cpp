// Two-bit error diffusion at 1 : 1: the regimes of a pass by block sum.
#include "render/halftone/engine2/kernels/ht2_two_bit_diffusion.h"

namespace dithra {
namespace {

struct Ratio11 {
  static constexpr int32_t kIdle = 5;

  // No dot placed: the total goes a quarter to the next pair and to the
  // entry behind it.
  static void Quiet(Ht2PassState& s, int32_t* E, int32_t cy) {
    const int32_t oldP1 = s.p1, oldP2 = s.p2;
    s.cy = cy;
    E[-2] = s.p0;
    E[-1] = oldP1 + cy;
    s.p0 = oldP2 + cy;
    s.p2 = cy;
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
      Quiet(s, E, T >> 2);
      return;
    }
    const uint32_t pick = q.noise & 3u;
    px.Give(static_cast<int32_t>(pick));
    T -= kHt2Dot;
    const int32_t oldP1 = s.p1, oldP2 = s.p2;
    E[-2] = s.p0;
    s.cy = T >> 3;
    E[-3] += s.cy;
    s.ah = T >> 4;
    E[-5] += s.ah;
    E[4] += s.ah;
    E[6] += s.ah;
    E[-1] = oldP1 + s.cy;
    s.p0 = oldP2 + s.cy;
    s.p1 = s.cy;
    s.p2 = s.cy;
    if (q.sum <= 128) {
      E[-7] += s.ah;
      E[8] += s.ah;
      s.p1 = s.ah;
      s.ah = 0;
      if (q.sum <= 64 || pick == 0) {
        s.p1 = 0;
        E[-9] += T >> 5;
        E[10] += T >> 5;
      }
    } else if (pick == 0) {
      E[-7] += s.ah;
      E[8] += s.ah;
      s.p1 = s.ah;
      s.ah = 0;
    }
  }

  template <bool kSmall>
  static void OneDotOccupied(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    Ht2Pixels<kSmall> px{q.codes};
    s.id = kIdle;
    int32_t T = Ht2PairTotal(s, q, px, true);
    if (!Ht2OneDotPlaces(q, T)) {
      Quiet(s, E, T >> 2);
      return;
    }
    const int32_t oldP1 = s.p1, oldP2 = s.p2;
    const uint32_t pick = q.noise & 3u;
    px.Give(static_cast<int32_t>(pick));
    T -= kHt2Dot;
    s.ah = 0;
    E[-2] = s.p0;
    E[-3] += T >> 4;
    E[4] += T >> 3;
    E[-1] = oldP1 + (T >> 3);
    s.p1 = 0;
    s.p0 = (T >> 2) + (T >> 4) + oldP2;
    s.p2 = T >> 3;
    s.cy = T >> 2;
    if (q.sum <= 576 || pick == 0) {
      E[6] += T >> 4;
      s.p0 -= T >> 4;
    }
  }

  template <bool kSmall>
  static void Pass(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    const int32_t sum = q.sum;
    if (sum == 0) {
      if (!Ht2IdleSpent(s, E)) Quiet(s, E, (s.cy + E[0] + E[1] + s.ah) >> 2);
    } else if (sum <= 384) {
      OneDot<kSmall>(s, q);
    } else if (sum <= 768) {
      OneDotOccupied<kSmall>(s, q);
    } else if (sum <= 1536) {
      s.id = kIdle;
      Ht2FirstForm<kSmall>(s, q);
    } else if (sum <= 3392) {
      s.id = kIdle;
      Ht2SecondForm<kSmall>(s, q);
    } else if (sum != 4 * kHt2Dot) {
      s.id = kIdle;
      Ht2ThirdFormUsual<kSmall>(s, q);
    } else {
      s.id = kIdle;
      Ht2GiveAll<kSmall>(q);
      Quiet(s, E, (s.cy + E[0] + E[1] + s.ah) >> 2);
    }
  }
};

}  // namespace

void Ht2Line2BitRatio11(HtEngine2& e, const Ht2InkLine& a) { Ht2DiffuseInkLine<Ratio11>(e, a); }

}  // namespace dithra
