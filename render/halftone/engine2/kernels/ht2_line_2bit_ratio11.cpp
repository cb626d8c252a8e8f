// Two-bit error diffusion at 1 : 1: the regimes of a pass by block sum.
#include "render/halftone/engine2/kernels/ht2_rungs.h"
#include "render/halftone/engine2/kernels/ht2_two_bit_diffusion.h"

namespace dithra {
namespace {

struct Ratio11 : Ht2Rungs11 {
  // No dot placed: the total goes a quarter to the next pair and to the
  // entry behind it.
  static void Quiet(Ht2PassState& s, int32_t* E, int32_t T) {
    // T = 800 sends 200 each to the carry, E[-1], pendLeft and pendNext. pendNext is for the next
    // pair's own column, so it passes through pendLeft and is stored only after that pair has read
    // the old entry.
    const int32_t cy = T >> 2;
    const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
    s.carry = cy;
    E[-2] = s.pendLeft;
    E[-1] = oldPendRight + cy;
    s.pendLeft = oldPendNext + cy;
    s.pendNext = cy;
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
    const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
    E[-2] = s.pendLeft;
    // Six shares of an eighth and four of a sixteenth: T = -1600 gives 6 * -200 + 4 * -100, the
    // whole error. The cases below only move shares further out and keep that sum.
    s.carry = T >> 3;
    E[-3] += s.carry;
    s.carryLow = T >> 4;
    E[-5] += s.carryLow;
    E[4] += s.carryLow;
    E[6] += s.carryLow;
    E[-1] = oldPendRight + s.carry;
    s.pendLeft = oldPendNext + s.carry;
    s.pendRight = s.carry;
    s.pendNext = s.carry;
    if (q.sum <= kOneDotBounds[1]) {
      E[-7] += s.carryLow;
      E[8] += s.carryLow;
      s.pendRight = s.carryLow;
      // Cleared only now: its sixteenth and the two that pendRight held have gone to E[-7], E[8]
      // and the new pendRight.
      s.carryLow = 0;
      if (q.sum <= kOneDotBounds[0] || pick == 0) {
        // The sixteenth held for pendRight is halved between E[-9] and E[10].
        s.pendRight = 0;
        E[-9] += T >> 5;
        E[10] += T >> 5;
      }
    } else if (pick == 0) {
      E[-7] += s.carryLow;
      E[8] += s.carryLow;
      s.pendRight = s.carryLow;
      s.carryLow = 0;
    }
  }

  template <bool kSmall>
  static void OneDotOccupied(Ht2PassState& s, const Ht2PassPair& q) {
    int32_t* E = q.e;
    Ht2Pixels<kSmall> px{q.codes};
    int32_t T = Ht2PairTotal(s, q, px, true);
    if (!Ht2OneDotPlaces(q, T)) {
      Quiet(s, E, T);
      return;
    }
    const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
    const uint32_t pick = q.noise & 3u;
    px.Give(static_cast<int32_t>(pick));
    T -= kHt2Dot;
    s.carryLow = 0;
    E[-2] = s.pendLeft;
    E[-3] += T >> 4;
    E[4] += T >> 3;
    E[-1] = oldPendRight + (T >> 3);
    s.pendRight = 0;
    // Five sixteenths wait here, the largest share: T = -1600 makes it -500, next to -400 in the
    // carry.
    s.pendLeft = (T >> 2) + (T >> 4) + oldPendNext;
    s.pendNext = T >> 3;
    s.carry = T >> 2;
    if (q.sum <= kOccupiedFarBound || pick == 0) {
      E[6] += T >> 4;
      // Takes back the sixteenth just given to E[6], so the shares still add up to T.
      s.pendLeft -= T >> 4;
    }
  }

  // The rungs in the order of kRungBounds (ht2_rungs.h).
  template <bool kSmall, size_t kRung>
  static void Rung(Ht2PassState& s, const Ht2PassPair& q) {
    // The rung is chosen at compile time; the last branch takes every rung from 4 up.
    if constexpr (kRung == 0) {
      OneDot<kSmall>(s, q);
    } else if constexpr (kRung == 1) {
      OneDotOccupied<kSmall>(s, q);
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

void Ht2Line2BitRatio11(HtEngine2& e, const Ht2InkLine& a) { Ht2DiffuseInkLine<Ratio11>(e, a); }

}  // namespace dithra
