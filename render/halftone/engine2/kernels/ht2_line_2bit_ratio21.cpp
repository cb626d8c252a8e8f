// Two-bit error diffusion at 2 : 1: pixels half as wide as tall, so a
// lone dot spreads its error further along the line.
#include "render/halftone/engine2/kernels/ht2_rungs.h"
#include "render/halftone/engine2/kernels/ht2_two_bit_diffusion.h"

namespace dithra {
namespace {

struct Ratio21 : Ht2Rungs21 {
  // No dot placed by diffusion: three eighths to the next pair and to the
  // entry behind it, an eighth to the next line's first entry.
  static void Quiet(Ht2PassState& s, int32_t* E, int32_t T) {
    const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
    E[-2] = s.pendLeft;
    E[-1] = oldPendRight + (T >> 3) + (T >> 2);
    s.pendLeft = (T >> 3) + oldPendNext;
    s.pendNext = T >> 3;
    s.carry = (T >> 3) + (T >> 2);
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
    const uint32_t pick = q.noise & 3u;
    px.Give(static_cast<int32_t>(pick));
    T -= kHt2Dot;
    const int32_t t3 = T >> 3, t4 = T >> 4;
    const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
    s.pendNext = t4;
    s.carryLow = t4;
    s.carry = t3;
    E[-2] = s.pendLeft;
    const int32_t sum = q.sum;
    if (sum <= kOneDotBounds[0]) {
      for (int32_t d : {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12, 14, 16}) E[d] += t4;
      E[-1] = oldPendRight + t4;
      s.pendLeft = t4 + oldPendNext;
      s.pendRight = 0;
      s.carryLow = 0;
      s.carry = t4;
    } else if (sum <= kOneDotBounds[1]) {
      for (int32_t d : {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12}) E[d] += t4;
      E[-1] = oldPendRight + t4;
      s.pendLeft = t4 + oldPendNext;
      s.carry = t4;
      if (pick == 0) {
        E[14] += t4;
        E[16] += t4;
        s.pendRight = 0;
        s.carryLow = 0;
      } else {
        s.pendRight = t4;
      }
    } else if (sum <= kOneDotBounds[2]) {
      for (int32_t d : {-7, -3, 6, 8}) E[d] += t4;
      if (pick == 0) {
        for (int32_t d : {-11, -9, -5, 4, 10, 12}) E[d] += t4;
        // Replaced, not added to: the entry still holds the error the
        // previous pair has taken in, which would count twice.
        E[-1] = oldPendRight + t4;
        s.carry = t4;
      } else {
        E[-5] += t3;
        E[4] += t3;
        E[-1] = oldPendRight + t3;
      }
      s.pendRight = t4;
      s.pendLeft = t4 + oldPendNext;
    } else {
      E[-1] = oldPendRight + t3;
      if (pick == 0) {
        for (int32_t d : {-7, -3, 6, 8}) E[d] += t4;
        E[-5] += t3;
        E[4] += t3;
        s.pendLeft = t4 + oldPendNext;
        s.pendRight = t4;
      } else {
        E[4] += T >> 1;
        E[-5] += t4;
        E[-3] += t3;
        s.pendLeft = t3 + oldPendNext;
        s.pendRight = 0;
        s.pendNext = 0;
        s.carryLow = 0;
        s.carry = t4;
      }
    }
  }

  // Rung 1: the block must pass its level threshold (no noise) before
  // its pixels are tested against the history of five recorded pairs.
  template <bool kSmall>
  static void BlockTest(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    Ht2Pixels<kSmall> px{q.codes};
    int32_t T = Ht2PairTotal(s, q, px, true);
    if (!(T > q.t)) {
      Quiet(s, E, T);
      return;
    }
    const bool noisy = (q.noise & 6u) != 0;
    auto limit = [&](int32_t j) { return (s.history & (0x11111u << j)) != 0 && noisy ? q.t + q.r : q.t; };
    int32_t z0 = E[0] + s.carry + q.v[0];
    px.Test(0, z0, limit(0));
    int32_t z1 = E[1] + (z0 >> 3) + (z0 >> 2) + q.v[1];
    px.Test(1, z1, limit(1));
    int32_t z2 = (z0 >> 2) + (z1 >> 2) + s.carryLow + q.v[2];
    px.Test(2, z2, limit(2));
    int32_t z3 = (z2 >> 2) + (z2 >> 3) + (z1 >> 4) + (z1 >> 3) + (z0 >> 3) + (z0 >> 2) + q.v[3];
    px.Test(3, z3, limit(3));
    s.history = s.history << 4 | px.bits;
    const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
    E[-4] += z2 >> 3;
    E[-2] = s.pendLeft + (z2 >> 3);
    E[3] += z3 >> 3;
    E[-1] = oldPendRight + (z3 >> 3);
    s.pendRight = (z3 >> 3) + (z2 >> 2);
    s.carryLow = (z3 >> 2) + (z1 >> 4) + (z1 >> 3);
    s.pendLeft = (z3 >> 3) + oldPendNext;
    s.carry = (z2 >> 3) + (z3 >> 3) + (z1 >> 3) + (z1 >> 2);
    s.pendNext = z3 >> 3;
  }

  // The rungs in the order of kRungBounds (ht2_rungs.h).
  template <bool kSmall, size_t kRung>
  static void Rung(Ht2PassState& s, const Ht2PassPair& q) {
    if constexpr (kRung == 0) {
      OneDot<kSmall>(s, q);
    } else if constexpr (kRung == 1) {
      BlockTest<kSmall>(s, q);
    } else if constexpr (kRung == 2) {
      Ht2FirstShape<kSmall>(s, q);
    } else if constexpr (kRung == 3) {
      Ht2SecondShape<kSmall>(s, q);
    } else {
      Ht2ThirdShapeUsual<kSmall>(s, q);
    }
  }
};

}  // namespace

void Ht2Line2BitRatio21(HtEngine2& e, const Ht2InkLine& a) { Ht2DiffuseInkLine<Ratio21>(e, a); }

}  // namespace dithra
