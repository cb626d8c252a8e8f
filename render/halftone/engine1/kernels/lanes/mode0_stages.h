// The eight-ink ratio-0 diffusion kernel (two_bit_mode0.cpp) in lanes
// (stage.h), built once per lane operations header that comes
// before it. Pixel-by-pixel regimes share one chain of four decisions whose
// terms and gates are picked per lane.
#ifndef DITHRA_MODE0_LANES_BUILT
#define DITHRA_MODE0_LANES_BUILT

#include "render/halftone/engine1/kernels/lanes/stage.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_mode0_regimes.h"

namespace dithra {
namespace lanes {
namespace DITHRA_LANES_ISA {

// Single and SingleNear (SinglesOf): v is less a dot where the block holds
// a medium one, in SingleNear, and in Single in the small pass. A stage
// works them out after its pixel-by-pixel chain, so that their masks are
// not held through it: the chain changes the codes of its own lanes only.
template <LanePass kPass>
LANES_FN inline __attribute__((always_inline)) SingleLanes Mode0SinglesOf(const LanesState& k, const StageStart& b,
                                                                          V codes) {
  const M single = SumAtMost<Mode0Sums::kSingle>(k, b);
  const M near = SumIn<Mode0Sums::kSingle, Mode0Sums::kSingleNear>(k, b);
  const M lessDot = AnyOfIn(k.ByPass<kPass>(near, Or(near, single)), codes, k.C<0xAA>());
  return SinglesOf(k, b, single, near, SubIf(Add(b.v0, b.s), lessDot, k.C<kDot>()));
}

// A quarter of the total each way where no dot is set.
LANES_FN inline StageEnd QuarterEnd(const LaneStage& st, const SingleLanes& one, M drop) {
  const V q = Sra<2>(one.spread);
  return NoDotEnd(st, q, q, q, drop);
}

struct Mode0Stages {
  static constexpr int32_t kIdleBlocks = kMode0IdleBlocks;
  template <LanePass kPass>
  LANES_FN static void Run(LanesState& k, LaneStage& st, Columns columns, const V a[4], M live);
};

// Built into the walk's block rather than called: the block's values and
// the stage's state then stay in registers (where there are enough of them).
template <LanePass kPass>
LANES_FN inline __attribute__((always_inline)) void Mode0Stages::Run(LanesState& k, LaneStage& st, Columns columns,
                                                                    const V a[4], M live) {
  const V zero = Zero();
  const StageStart b = BeginStage<kPass, kIdleBlocks>(k, st, columns, a, live);
  V codes = k.codes;  // held here (not through k) while the stage changes it
  const V s = b.s, n = b.n, d0 = b.d0, d1 = b.d1, t = b.threshold;

  // The regime of each lane by its sum (Single and SingleNear: SinglesOf).
  const M light = SumIn<Mode0Sums::kSingleNear, Mode0Sums::kPerPixelLight>(k, b);
  const M perPixel = SumIn<Mode0Sums::kPerPixelLight, Mode0Sums::kPerPixel>(k, b);
  const M full = SumAbove<Mode0Sums::kFull - 1>(k, b);
  const M mid = SumIn<Mode0Sums::kBeforeMid, Mode0Sums::kPerPixelMid>(k, b);
  const M dark = AndNot(full, SumAbove<Mode0Sums::kPerPixel>(k, b));  // mid lanes included
  const M pixel = Or(Or(light, perPixel), dark);

  // Full's four dots.
  codes = OrIf(codes, full, k.ByPass<kPass>(k.C<0xAA>(), AndNot(Srl(codes, 1), k.C<0x55>())));

  const V h = st.history;
  // What each lane stores at x - 2 and x - 1 and hands on, regime by regime:
  // a quarter each way in every lane to begin with (idle empty, Full,
  // Single/SingleNear without a dot), then the lanes of the other regimes.
  SingleLanes one;
  StageEnd out;
  // Pixel by pixel, in the lanes of such a regime (if any).
  if (!None(pixel)) {
    // One chain, its terms and gates picked by regime.
    const V bonus = GateBonus(k, n);
    const M wide = Or(light, perPixel);
    const V gate0 = Pick(light, Pick(mid, k.C<0x111>(), k.C<0x11>()), k.C<0x333>());
    // Pixels 2 and 3 look at the bits of pixel 1's gate one and two places up.
    const V gate1 = Pick(wide, k.C<0x22>(), k.C<0x222>());
    V bits = zero;
    V u[4];
    const V in0 = Add(Add(d0, a[0]), st.carry);
    const Decision<kPass> decision{k, pixel, t, bonus, h};
    u[0] = decision.template Decide<0>(gate0, &codes, &bits, in0);
    const V u0_2 = Sra<2>(u[0]), u0_3 = Sra<3>(u[0]);
    u[1] = decision.template Decide<1>(gate1, &codes, &bits, Add(Add(d1, a[1]), Pick(perPixel, Add(u0_2, u0_3), Sra<1>(u[0]))));
    const V u1_2 = Sra<2>(u[1]), u1_3 = Sra<3>(u[1]);
    u[2] = decision.template Decide<2>(Sll(gate1, 1), &codes, &bits, Add(Add(Add(u0_2, u1_2), Add(a[2], st.carryLow)), And(dark, u0_3)));
    const V u2_1 = Sra<1>(u[2]), u2_2 = Sra<2>(u[2]), u2_3 = Sra<3>(u[2]), u2_5 = Sra<5>(u[2]);
    // PerPixel: f and g by p2's dot and noise bit 1.
    const M split = AnyOfIn(AnyOf(n, k.C<2>()), bits, k.C<4>());
    const V f = Pick(split, u2_1, Add(u2_2, u2_3));
    const V g = Pick(split, u2_2, Add(u2_2, u2_3));
    const V in3PerPixel = Add(Add(u0_3, u1_3), Add(f, a[3]));
    const V in3Light = Add(Add(Add(u0_2, u0_3), Add(u1_3, u2_2)), Add(u2_3, a[3]));
    const V in3Dark = Add(Add(Add(u0_2, u1_2), Add(u2_2, u2_5)), a[3]);
    u[3] = decision.template Decide<3>(Sll(gate1, 2), &codes, &bits, Pick(perPixel, Pick(light, in3Dark, in3Light), in3PerPixel));
    const V u3_2 = Sra<2>(u[3]), u3_3 = Sra<3>(u[3]), u3_4 = Sra<4>(u[3]);

    // The other regimes' results, built only now so that they are not held
    // through the chain.
    one = Mode0SinglesOf<kPass>(k, b, codes);
    out = QuarterEnd(st, one, b.drop);
    out.left = Pick(light, out.left, Add(st.pendLeft, u2_3));
    // (each regime's term picked first, the handed-down value added once)
    const V rightPerPixel = Add(u0_3, g);
    const V rightLight = u3_3;
    const DarkTerms darkEnd{u1_2, u2_2, u2_5, u3_2, u3_3};  // PerPixelDark and PerPixelMid
    out.right = Pick(pixel, out.right,
                     Add(st.pendRight, Pick(perPixel, Pick(light, darkEnd.Right(), rightLight), rightPerPixel)));
    const V plPerPixel = Add(u2_3, u3_2);
    const V plLight = Add(u2_3, u3_3);
    out.pendLeft = Pick(pixel, out.pendLeft, Add(st.pendNext, Pick(perPixel, Pick(light, darkEnd.PendLeft(), plLight), plPerPixel)));
    out.pendNext = Pick(pixel, out.pendNext, Pick(perPixel, Pick(light, darkEnd.PendNext(), Add(u3_3, u3_4)), u3_3));
    const V prPerPixel = Add(u2_3, u3_3);
    const V prLight = Add(u2_2, u3_3);
    out.pendRight = Pick(pixel, out.pendRight, Pick(perPixel, Pick(light, darkEnd.PendRight(), prLight), prPerPixel));
    const V cPerPixel = Add(Add(u1_2, u1_3), u3_2);
    const V cLight = Add(Add(u1_2, u1_3), Add(u2_3, u3_3));
    out.carry = Pick(pixel, out.carry, Pick(perPixel, Pick(light, darkEnd.Carry(), cLight), cPerPixel));
    const V clLight = Add(Add(u1_2, u3_3), u3_4);
    out.carryLow = Pick(pixel, out.carryLow, Pick(light, darkEnd.CarryLow(), clLight));  // PerPixel's is dark's

    columns.AddTo(3, light, u3_3);
    out.history = Pick(pixel, h, Or(Sll(h, 4), bits));
  } else {
    one = Mode0SinglesOf<kPass>(k, b, codes);
    out = QuarterEnd(st, one, b.drop);
  }
  const M singleDot = one.singleDot, nearDot = one.nearDot, oneDot = one.oneDot;
  const V v = one.v;
  // Single and SingleNear with their dot (lanes of the other regimes keep
  // what they were given, so a block without such a dot skips it).
  if (!None(oneDot)) {
    const V dotAt = And(n, k.C<3>());
    const V d = Sub(v, k.C<kDot>());
    const V d3 = Sra<3>(d), d4 = Sra<4>(d), d5 = Sra<5>(d), d2 = Sra<2>(d);
    const V dotShift = CodeShift(dotAt);
    // The small pass leaves a pixel with the medium bit as it is.
    const V hasMedium = And(SrlBy(codes, Add(dotShift, k.C<1>())), k.C<1>());
    codes = OrIf(codes, oneDot, SllBy(k.ByPass<kPass>(k.C<2>(), AndNot(hasMedium, k.C<1>())), dotShift));
    // Single: the spread by the sum.
    const M widest = GtIn(singleDot, k.C<Mode0Sums::kSingleWidest + 1>(), s);
    const M wider = GtIn(singleDot, k.C<Mode0Sums::kSingleWide + 1>(), s);
    const M wideOnly = AndNot(widest, wider);
    const M normal = AndNot(wider, singleDot);
    out.right = Pick(oneDot, out.right, Add(st.pendRight, d3));
    out.pendLeft = Pick(singleDot, out.pendLeft, Add(st.pendNext, d3));
    out.pendNext = Pick(oneDot, out.pendNext, d3);
    out.carry = Pick(singleDot, out.carry, d3);
    out.pendRight = Pick(normal, Pick(wideOnly, Pick(singleDot, out.pendRight, zero), d4), d3);
    out.carryLow = Pick(normal, Pick(singleDot, out.carryLow, zero), d4);
    // SingleNear with its dot.
    const M nearFar = AndNot(Eq(dotAt, zero), GtIn(nearDot, s, k.C<Mode0Sums::kSingleNearClose>()));
    out.pendLeft = Pick(nearDot, out.pendLeft, Add(Add(st.pendNext, d2), And(nearFar, d4)));
    out.pendRight = AndNot(nearDot, out.pendRight);
    out.carry = Pick(nearDot, out.carry, d2);
    out.carryLow = AndNot(nearDot, out.carryLow);
    // The wider spreads of a single dot.
    columns.AddTo(-3, singleDot, d3, nearDot, d4);
    columns.AddTo(-5, singleDot, d4);
    columns.AddTo(4, singleDot, d4, nearDot, d3);
    columns.AddTo(6, Or(singleDot, AndNot(nearFar, nearDot)), d4);
    columns.AddTo(-7, wider, d4);
    columns.AddTo(8, wider, d4);
    columns.AddTo(-9, widest, d5);
    columns.AddTo(10, widest, d5);
  }

  k.codes = codes;
  out.Finish(st, columns, b);
}

}  // namespace DITHRA_LANES_ISA
}  // namespace lanes
}  // namespace dithra

#endif  // DITHRA_MODE0_LANES_BUILT
