// The ratio-1 diffusion kernel (two_bit_mode1.cpp) in lanes
// (stage.h), built once per lane operations header that comes
// before it. The Gated regime has a chain of its own (no medium bit counts,
// noise bonuses on p0 and p1); PerPixel, PerPixelDark and PerPixelMid share
// one chain whose terms and gates are picked per lane.
#ifndef DITHRA_MODE1_LANES_BUILT
#define DITHRA_MODE1_LANES_BUILT

#include "render/halftone/engine1/kernels/lanes/stage.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_mode1_regimes.h"

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

// A Gated pixel's decision in the lanes of an open Gated block: dotted when
// its input passes the threshold (raised by the noise bonus where the gate
// finds a recent dot and noise bits 1-2 allow, and by `extra`); the stage's
// code is set whatever the pixel already holds. Other lanes are not
// compared: the stage keeps none of their results.
template <LanePass kPass>
struct GatedDecision {
  const LanesState& lanes;
  M open;
  V threshold, bonus, history;
  template <int32_t k, int32_t kGate>
  LANES_FN V Decide(V* codes, V* bits, V in, V extra) const {
    const V limit = Add(AddIf(threshold, AnyOf(history, lanes.C<kGate>()), bonus), extra);
    const M above = GtIn(open, in, limit);
    *codes = OrIf(*codes, above, CodeAt<kPass, BlockCodeShift(k)>(lanes));
    *bits = OrIf(*bits, above, lanes.C<(1 << k)>());
    return SubIf(in, above, lanes.C<kDot>());
  }
};

// NoDot's results from w: a quarter right, half on, an eighth below; the
// handed-down error dropped where `drop` is set.
LANES_FN inline StageEnd HalfOnEnd(const LaneStage& st, V w, M drop) {
  return NoDotEnd(st, Sra<2>(w), Sra<1>(w), Sra<3>(w), drop);
}

struct Mode1Stages {
  static constexpr int32_t kIdleBlocks = kMode1IdleBlocks;
  template <LanePass kPass>
  LANES_FN static void Run(LanesState& k, LaneStage& st, Columns columns, const V a[4], M live);
};

// Built into the walk's block rather than called: the block's values and
// the stage's state then stay in registers (where there are enough of them).
template <LanePass kPass>
LANES_FN inline __attribute__((always_inline)) void Mode1Stages::Run(LanesState& k, LaneStage& st, Columns columns,
                                                                    const V a[4], M live) {
  const V zero = Zero();
  const V code = k.ByPass<kPass>(k.C<2>(), k.C<1>());
  const StageStart b = BeginStage<kPass, kIdleBlocks>(k, st, columns, a, live);
  V codes = k.codes;  // held here (not through k) while the stage changes it
  const V s = b.s, n = b.n, d0 = b.d0, d1 = b.d1, v0 = b.v0, t = b.threshold;

  // The regime of each lane by its sum.
  const M single = SumAtMost<Mode1Sums::kSingle>(k, b);
  const M near = SumIn<Mode1Sums::kSingle, Mode1Sums::kSingleNear>(k, b);
  const M gated = SumIn<Mode1Sums::kSingleNear, Mode1Sums::kGated>(k, b);
  const M perPixel = SumIn<Mode1Sums::kGated, Mode1Sums::kPerPixel>(k, b);
  const M full = SumAbove<Mode1Sums::kFull - 1>(k, b);
  const M mid = SumIn<Mode1Sums::kBeforeMid, Mode1Sums::kPerPixelMid>(k, b);
  const M dark = AndNot(Or(full, mid), SumAbove<Mode1Sums::kPerPixel>(k, b));
  const M pixel = Or(Or(perPixel, dark), mid);

  const V h = st.history;

  // Single and SingleNear: one dot at the noise's pixel when v passes. The
  // medium stage counts a large dot already in the block as one of its own
  // (SingleNear and Gated).
  const V plain = Add(v0, s);
  const V lessLarge = kPass == LanePass::kSmall
                          ? plain
                          : SubIf(plain, k.ByPass<kPass>(AnyOf(codes, k.C<0xAA>()), M()), k.C<kDot>());
  const V v = Pick(single, lessLarge, plain);
  const SingleLanes one = SinglesOf(k, b, single, near, v);
  const M singleDot = one.singleDot, nearDot = one.nearDot, oneDot = one.oneDot;
  codes = OrIf(codes, full, k.ByPass<kPass>(k.C<0xAA>(), k.C<0x55>()));

  // What each lane stores at x - 2 and x - 1 and hands on, regime by regime:
  // NoDot's in every lane to begin with (idle empty, Full, Single/SingleNear
  // without a dot), then the lanes of the other regimes.
  const V w = one.spread;
  const V bonus = GateBonus(k, n);
  StageEnd out;
  // PerPixel, PerPixelDark and PerPixelMid: the gate looks three blocks back
  // or two, in some regimes only when noise bits allow.
  if (!None(pixel)) {
    const M twoBack = Or(mid, GtIn(dark, s, k.C<Mode1Sums::kDarkThreeBack>()));
    // The bonus is open in PerPixel by noise bits 1-2, in dark lanes that
    // look two back always, in the other dark lanes by noise bits 2-3, in
    // PerPixelMid always (only these lanes decide pixel by pixel).
    const M noiseOpen = Or(Or(AnyOfIn(perPixel, n, k.C<6>()), AnyOfIn(dark, n, k.C<12>())), twoBack);
    const V gate0 = Pick(twoBack, k.C<0x111>(), k.C<0x11>());
    const Decision<kPass> decision{k, pixel, t, And(noiseOpen, bonus), h};
    V bits = zero;
    const V u0 = decision.template Decide<0>(gate0, &codes, &bits, Add(Add(a[0], d0), st.carry));
    const V u0_1 = Sra<1>(u0), u0_2 = Sra<2>(u0), u0_3 = Sra<3>(u0);
    const V u1 = decision.template Decide<1>(Sll(gate0, 1), &codes, &bits,
                                 Add(Add(Add(a[1], d1), u0_2), And(mid, u0_3)));
    const V u1_1 = Sra<1>(u1), u1_2 = Sra<2>(u1), u1_3 = Sra<3>(u1);
    const V in2Mid = Add(Add(Add(a[2], u0_3), Add(u0_2, u1_2)), st.carryLow);
    const V in2 = Add(Add(Add(a[2], u0_1), u1_3), st.carryLow);
    const V u2 = decision.template Decide<2>(Sll(gate0, 2), &codes, &bits, Pick(mid, in2, in2Mid));
    const V u2_2 = Sra<2>(u2), u2_3 = Sra<3>(u2), u2_5 = Sra<5>(u2);
    const V in3Mid = Add(Add(Add(a[3], u0_2), Add(u1_2, u2_2)), u2_5);
    const V in3 = Add(Add(Add(a[3], u1_1), u2_2), u0_2);
    const V u3 = decision.template Decide<3>(Sll(gate0, 3), &codes, &bits, Pick(mid, in3, in3Mid));
    const V u3_1 = Sra<1>(u3), u3_2 = Sra<2>(u3), u3_3 = Sra<3>(u3);
    // The other regimes' results, built only now so that they are not held
    // through the chain.
    out = HalfOnEnd(st, w, b.drop);
    out.history = Pick(pixel, out.history, Or(Sll(h, 4), bits));
    // A value is one sum in PerPixel, PerPixelDark and PerPixelMid, its
    // terms picked by regime where they differ: PerPixelMid takes a dark
    // block's (DarkTerms), PerPixelDark splits by whether p3 was dotted
    // and then by noise bits 0-1.
    const M noP3 = NoneOf(bits, k.C<8>());
    const M darkP3 = Clear(noP3, dark);
    const M quiet = NoneOf(n, k.C<3>());
    const M noiseP3 = Clear(quiet, darkP3);
    const M quietP3 = And(quiet, darkP3);
    out.right = Pick(pixel, out.right, Add(st.pendRight, Sub(u2_2, And(mid, u2_5))));
    out.pendLeft = Pick(pixel, out.pendLeft,
                        Add(Add(st.pendNext, u2_2), Add(Pick(mid, u2_3, u2_5), Pick(dark, u3_3, u3_2))));
    out.pendNext = Pick(pixel, out.pendNext, Pick(mid, u3_3, u3_2));
    out.carry = Pick(pixel, out.carry, Add(u1_2, Clear(And(noP3, dark), u3_3)));
    out.carryLow = Pick(pixel, out.carryLow, Add(Pick(mid, u1_3, u1_2), Pick(Or(mid, noiseP3), u3_3, u3_2)));
    out.pendRight = Pick(pixel, out.pendRight,
                         Add(Add(Pick(mid, u2_3, Sub(u2_2, u2_5)), Pick(Or(mid, darkP3), u3_1, u3_2)),
                             And(quietP3, u3_3)));
  } else {
    out = HalfOnEnd(st, w, b.drop);
  }
  // Single and SingleNear with their dot (lanes of the other regimes keep
  // what they were given, so a block without such a dot skips it).
  if (!None(oneDot)) {
    const V dotAt = And(n, k.C<3>());
    const M atP0 = Eq(dotAt, zero);
    const V d = Sub(v, k.C<kDot>());
    const V d2 = Sra<2>(d), d3 = Sra<3>(d), d4 = Sra<4>(d);
    codes = OrIf(codes, oneDot, SllBy(code, CodeShift(dotAt)));
    // Single with its dot, and SingleNear with its dot at p0: an eighth each way.
    const M nearAtP0 = EqIn(nearDot, dotAt, zero);
    const M eighths = Or(singleDot, nearAtP0);
    out.right = Pick(eighths, out.right, Add(st.pendRight, d3));
    out.pendLeft = Pick(eighths, out.pendLeft, Add(st.pendNext, d3));
    out.pendNext = Pick(eighths, out.pendNext, d3);
    out.pendRight = Pick(eighths, out.pendRight, d3);
    out.carry = Pick(eighths, out.carry, d3);
    out.carryLow = Pick(eighths, out.carryLow, d3);
    // SingleNear with its dot elsewhere.
    const M nearElsewhere = AndNot(atP0, nearDot);
    out.right = Pick(nearElsewhere, out.right, Add(st.pendRight, d2));
    out.pendLeft = Pick(nearElsewhere, out.pendLeft, Add(Add(st.pendNext, d2), d3));
    out.pendNext = Pick(nearElsewhere, out.pendNext, d3);
    out.pendRight = AndNot(nearElsewhere, out.pendRight);
    out.carry = Pick(nearElsewhere, out.carry, d2);
    out.carryLow = AndNot(nearElsewhere, out.carryLow);
    // The single dot's spread: wide (a sixteenth four ways) when light or at p0.
    const M wide = Or(GtIn(singleDot, k.C<Mode1Sums::kSingleWide + 1>(), s), EqIn(singleDot, dotAt, zero));
    const M narrow = AndNot(wide, eighths);
    columns.AddTo(-3, wide, d4, narrow, d3);
    columns.AddTo(4, wide, d4, narrow, d3);
    columns.AddTo(-5, wide, d4);
    columns.AddTo(6, wide, d4);
  }

  // Gated: the whole sum first, then pixel by pixel.
  if (!None(gated)) {
    const V gv = lessLarge;
    const M open = GtIn(gated, gv, t);
    const M shut = AndNot(open, gated);
    const V gv2 = Sra<2>(gv), gv3 = Sra<3>(gv);
    out.right = Pick(shut, out.right, Add(st.pendRight, gv2));
    out.pendLeft = Pick(shut, out.pendLeft, Add(st.pendNext, gv2));
    out.pendRight = Pick(shut, out.pendRight, gv3);
    out.pendNext = Pick(shut, out.pendNext, gv3);
    out.carry = Pick(shut, out.carry, gv2);
    out.carryLow = AndNot(shut, out.carryLow);
    out.history = Pick(shut, out.history, Sll(h, 4));
    if (!None(open)) {
      const V noiseBonus = IfAny(n, k.C<6>(), bonus);
      V bits = zero;
      const GatedDecision<kPass> decision{k, open, t, noiseBonus, h};
      const V extra0 = IfAny(n, k.C<1>(), k.C<kMode1GateNoiseBonus>());
      const V extra1 = IfAny(n, k.C<2>(), k.C<kMode1GateNoiseBonus>());
      const V u0 = decision.template Decide<0, 0x111>(&codes, &bits, Add(Add(a[0], d0), st.carry), extra0);
      const V u0_2 = Sra<2>(u0), u0_3 = Sra<3>(u0);
      const V u1 = decision.template Decide<1, 0x222>(&codes, &bits, Add(Add(a[1], d1), Add(u0_3, u0_2)), extra1);
      const V u1_2 = Sra<2>(u1);
      const V u2 = decision.template Decide<2, 0x444>(&codes, &bits, Add(Add(Add(a[2], u1_2), Add(u0_3, u0_2)), st.carryLow), zero);
      const V u2_2 = Sra<2>(u2);
      const V u3 = decision.template Decide<3, 0x888>(&codes, &bits, Add(Add(a[3], u2_2), Add(u1_2, u0_2)), zero);
      const V u3_2 = Sra<2>(u3), u3_3 = Sra<3>(u3);
      out.history = Pick(open, out.history, Or(Sll(h, 4), bits));
      out.right = Pick(open, out.right, Add(st.pendRight, u2_2));
      out.pendLeft = Pick(open, out.pendLeft, Add(Add(st.pendNext, u2_2), u3_3));
      out.pendRight = Pick(open, out.pendRight, Add(u3_2, u2_2));
      out.pendNext = Pick(open, out.pendNext, u3_2);
      out.carry = Pick(open, out.carry, Add(u3_3, u1_2));
      out.carryLow = Pick(open, out.carryLow, Add(u3_2, u1_2));
    }
  }

  k.codes = codes;
  out.Finish(st, columns, b);
}

}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra

#endif  // DITHRA_MODE1_LANES_BUILT
