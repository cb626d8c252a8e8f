// Two-bit error diffusion when the vertical resolution is twice the
// horizontal (ratio code 1): the frame of the ratio-0 kernels with regimes
// of its own. A Gated block first tests its whole sum and only then decides
// pixel by pixel; the darker regimes count a pixel that already holds the
// stage's bit as dotted without testing it.
#include "render/halftone/engine1/kernels/two_bit/two_bit_diffusion.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_mode1_regimes.h"

namespace dithra {
namespace {

// Turns the medium and small values of two-by-two pixel blocks into dots by error diffusion, once
// per stage. A stage sums the block's four values in its slot, and that sum picks a regime. The
// regime's method adds the error waiting in e and in the stage's carries, sets bits in codes and
// hands on what remains. Each split written out here adds up to the whole remainder, apart from
// shift rounding, so a changed share must be made good in another or the tone drifts.
constexpr int32_t kIdleBlocks = kMode1IdleBlocks;
constexpr int32_t kDot = static_cast<int32_t>(kOneDot);

using Stage = DiffusionPass;

using Regime = Mode1Regime;
using Sums = Mode1Sums;

class Mode1Kernel : public RegisterDiffusionFrame<Mode1Kernel> {
 public:
  explicit Mode1Kernel(const TwoBitLineArgs& a) : RegisterDiffusionFrame<Mode1Kernel>(a, kIdleBlocks) {}

 private:
  friend RegisterDiffusionFrame<Mode1Kernel>;

  // No dot: half of v to the line pair below (a quarter at x - 1, a half
  // through pendLeft), an eighth each to the next block and below it.
  static void NoDot(DiffusionStage& st, int32_t* e, int32_t x, int32_t v) {
    // The order matters: pendLeft goes out to e before it is replaced, and it takes over pendNext
    // before that is replaced. For v = 800, 200 goes to x - 1, 400 into pendLeft and 100 each into
    // pendNext and carry.
    e[x - 2] = st.pendLeft;
    e[x - 1] = st.pendRight + (v >> 2);
    st.pendLeft = st.pendNext + (v >> 1);
    st.pendNext = v >> 3;
    st.carry = v >> 3;
    st.pendRight = 0;
    st.carryLow = 0;
  }

  static void Empty(DiffusionStage& st, int32_t* e, int32_t x) { EmptyBlock<NoDot>(st, e, x); }

  // Set pixel k with the stage's code, whatever it already holds.
  template <Stage kStage>
  static void SetDot(BlockCodeBits& codes, int32_t k) {
    // The bits are or-ed in, so a small dot on a pixel that holds 2 makes it 3.
    codes.Or(kStage == Stage::kMedium ? 2u : 1u, k);
  }

  template <Stage kStage>
  void RunStage(DiffusionStage& st, int32_t* e, int32_t x, const DotValues* px, BlockCodeBits& codes) {
    const int32_t slot = kStage == Stage::kMedium ? 1 : 0;
    const int32_t a[4] = {px[0].v[slot], px[1].v[slot], px[2].v[slot], px[3].v[slot]};
    const int32_t s = a[0] + a[1] + a[2] + a[3];
    // Stepped before the regime is known, so empty blocks advance the noise too and the sequence
    // doesn't depend on the content.
    noise_.Step(kStage == Stage::kMedium ? 17u : 9u);
    const Regime regime = Mode1RegimeOf(s);
    if (regime == Regime::kEmpty) {
      Empty(st, e, x);
      return;
    }
    // Any block with ink refills the count of empty blocks that may still pass error on.
    st.idleCount = kIdleBlocks;
    const int32_t t = DiffusionThreshold(w_, s);
    switch (regime) {
      case Regime::kSingle:
        Single<kStage>(codes, st, e, x, s, t);
        break;
      case Regime::kSingleNear:
        SingleNear<kStage>(codes, st, e, x, s, t);
        break;
      case Regime::kGated:
        Gated<kStage>(codes, st, e, x, s, t, a);
        break;
      case Regime::kFull:
        for (int32_t k = 0; k < 4; ++k) SetDot<kStage>(codes, k);
        // Only the error that came in is spread: s is not added and no dot is subtracted, so a
        // full block counts as exactly paid for by its four dots.
        NoDot(st, e, x, e[x] + e[x + 1] + st.carryLow + st.carry);
        break;
      default:
        PixelByPixel<kStage>(codes, st, e, x, s, t, a, regime);
        break;
    }
  }

  // The medium stage counts a large dot already in the block as one of its own.
  template <Stage kStage>
  static int32_t LessLargeDots(const BlockCodeBits& codes, int32_t v) {
    return kStage == Stage::kMedium && codes.AnyMedium() ? v - kDot : v;
  }

  template <Stage kStage>
  void Single(BlockCodeBits& codes, DiffusionStage& st, int32_t* e, int32_t x, int32_t s, int32_t t) {
    const int32_t v = e[x] + e[x + 1] + s + st.carryLow + st.carry;
    const uint32_t n = noise_.n;
    // The noise lifts the threshold by 0 to 60, and its two lowest bits also choose the pixel
    // below. With n = 5 the limit is t + 20 and the dot goes to p1.
    if (v <= t + static_cast<int32_t>(n & 15) * 4) {
      NoDot(st, e, x, v);
      return;
    }
    const int32_t k = static_cast<int32_t>(n & 3);
    SetDot<kStage>(codes, k);
    const int32_t d = v - kDot;
    // Entries behind x already hold error for the line pair below, while x + 4 and x + 6 are still
    // unread input of this one. Hence += here, against the plain stores to x - 2 and x - 1. The
    // error line must have room from x - 5 to x + 6.
    if (s <= Sums::kSingleWide || k == 0) {
      e[x - 5] += d >> 4;
      e[x - 3] += d >> 4;
      e[x + 4] += d >> 4;
      e[x + 6] += d >> 4;
    } else {
      e[x - 3] += d >> 3;
      e[x + 4] += d >> 3;
    }
    e[x - 2] = st.pendLeft;
    e[x - 1] = st.pendRight + (d >> 3);
    st.pendLeft = st.pendNext + (d >> 3);
    // Six eighths stay near the block, counting x - 1 and pendLeft; the quarter spread above
    // completes the whole.
    st.pendNext = st.pendRight = st.carry = st.carryLow = d >> 3;
  }

  template <Stage kStage>
  void SingleNear(BlockCodeBits& codes, DiffusionStage& st, int32_t* e, int32_t x, int32_t s, int32_t t) {
    const int32_t v = LessLargeDots<kStage>(codes, e[x] + e[x + 1] + s + st.carryLow + st.carry);
    const uint32_t n = noise_.n;
    if (v <= t + static_cast<int32_t>(n & 15) * 4) {
      NoDot(st, e, x, v);
      return;
    }
    const int32_t k = static_cast<int32_t>(n & 3);
    SetDot<kStage>(codes, k);
    const int32_t d = v - kDot;
    // Away from p0 the error stays close, with nothing sent to x - 3 or x + 4: a quarter to x - 1,
    // three eighths to pendLeft, an eighth to pendNext and a quarter to carry.
    if (k != 0) {
      e[x - 2] = st.pendLeft;
      e[x - 1] = st.pendRight + (d >> 2);
      st.pendLeft = st.pendNext + (d >> 2) + (d >> 3);
      st.pendNext = d >> 3;
      st.pendRight = 0;
      st.carry = d >> 2;
      st.carryLow = 0;
      return;
    }
    e[x - 3] += d >> 3;
    e[x + 4] += d >> 3;
    e[x - 2] = st.pendLeft;
    e[x - 1] = st.pendRight + (d >> 3);
    st.pendLeft = st.pendNext + (d >> 3);
    st.pendNext = st.pendRight = st.carry = st.carryLow = d >> 3;
  }

  template <Stage kStage>
  void Gated(BlockCodeBits& codes, DiffusionStage& st, int32_t* e, int32_t x, int32_t s, int32_t t, const int32_t* a) {
    // This sum serves only the gate and the split of an undotted block. Once the gate opens, the
    // pixels start again from their own values and the incoming error, without the deduction for a
    // large dot.
    const int32_t v = LessLargeDots<kStage>(codes, e[x] + e[x + 1] + s + st.carryLow + st.carry);
    if (v <= t) {
      e[x - 2] = st.pendLeft;
      e[x - 1] = st.pendRight + (v >> 2);
      st.pendLeft = st.pendNext + (v >> 2);
      st.pendRight = v >> 3;
      st.pendNext = v >> 3;
      st.carry = v >> 2;
      st.carryLow = 0;
      // An undotted block still takes its place in the history as four zero bits, so older dots
      // move out of the gates' reach.
      st.history <<= 4;
      return;
    }
    const uint32_t n = noise_.n;
    const uint32_t h = st.history;
    const int32_t bonus = static_cast<int32_t>(n & 31) * 32 + 192;
    uint32_t bits = 0;
    auto decide = [&](int32_t k, int32_t u, uint32_t gate, int32_t extra) {
      // History holds four bits a block, the latest lowest, so 0x111 asks whether p0 was dotted in
      // any of the last three. The bonus runs from 192 to 1184 and needs noise bit 1 or 2 set as
      // well.
      const int32_t threshold = t + ((h & gate) && (n & 6) ? bonus : 0) + extra;
      if (u > threshold) {
        SetDot<kStage>(codes, k);
        bits |= 1u << k;
        return u - kDot;
      }
      return u;
    };
    // The pixels must be decided in this order, as each takes shares of the remainders before it.
    // The carry enters the upper row at p0, carryLow the lower row at p2.
    const int32_t u0 = decide(0, a[0] + e[x] + st.carry, 0x111, (n & 1) ? kMode1GateNoiseBonus : 0);
    const int32_t u1 = decide(1, a[1] + e[x + 1] + (u0 >> 3) + (u0 >> 2), 0x222, (n & 2) ? kMode1GateNoiseBonus : 0);
    const int32_t u2 = decide(2, a[2] + (u1 >> 2) + (u0 >> 3) + (u0 >> 2) + st.carryLow, 0x444, 0);
    const int32_t u3 = decide(3, a[3] + (u2 >> 2) + (u1 >> 2) + (u0 >> 2), 0x888, 0);
    st.history = (h << 4) | bits;
    e[x - 2] = st.pendLeft;
    e[x - 1] = st.pendRight + (u2 >> 2);
    st.pendLeft = st.pendNext + (u2 >> 2) + (u3 >> 3);
    st.pendRight = (u3 >> 2) + (u2 >> 2);
    st.pendNext = u3 >> 2;
    st.carry = (u3 >> 3) + (u1 >> 2);
    st.carryLow = (u3 >> 2) + (u1 >> 2);
  }

  template <Stage kStage>
  void PixelByPixel(BlockCodeBits& codes, DiffusionStage& st, int32_t* e, int32_t x, int32_t s, int32_t t, const int32_t* a,
                    Regime regime) {
    const uint32_t n = noise_.n;
    const uint32_t h = st.history;
    const int32_t bonus = static_cast<int32_t>(n & 31) * 32 + 192;
    // The gate looks three blocks back (M3) or two (M2), in some regimes
    // only when noise bits allow.
    bool threeBack = true;
    bool noiseOpen = true;
    // For n = 1 neither noise test passes, so PerPixel and the lighter part of PerPixelDark leave
    // their thresholds at t. PerPixelMid and the darker part add the bonus wherever the gate finds
    // a dot.
    if (regime == Regime::kPerPixel) {
      noiseOpen = (n & 6) != 0;
    } else if (regime == Regime::kPerPixelMid || s > Sums::kDarkThreeBack) {
      threeBack = false;
    } else {
      noiseOpen = (n & 12) != 0;
    }
    const uint32_t gate = threeBack ? 0x111u : 0x11u;
    const int32_t open = noiseOpen ? bonus : 0;
    const uint32_t code = kStage == Stage::kMedium ? 2u : 1u;
    auto decideBits = [&](int32_t k, int32_t u, uint32_t* bits) {
      // Negating the comparison gives all ones or zero, a mask that keeps or drops the bonus
      // without a branch. For n = 13 the bonus is 13 * 32 + 192 = 608.
      const int32_t limit = t + (open & -static_cast<int32_t>((h & (gate << k)) != 0));
      return codes.Decide(k, u, limit, code, bits);
    };
    if (regime == Regime::kPerPixelMid) {
      DarkBlock(st, e, x, a, decideBits);
      return;
    }
    uint32_t bits = 0;
    auto decide = [&](int32_t k, int32_t u) { return decideBits(k, u, &bits); };
    // The copy keeps the incoming pending values readable while st is overwritten below.
    const DiffusionStage was = st;
    const int32_t u0 = decide(0, a[0] + e[x] + was.carry);
    const int32_t u1 = decide(1, a[1] + e[x + 1] + (u0 >> 2));
    const int32_t u2 = decide(2, a[2] + (u0 >> 1) + (u1 >> 3) + was.carryLow);
    const int32_t u3 = decide(3, a[3] + (u1 >> 1) + (u2 >> 2) + (u0 >> 2));
    st.history = (h << 4) | bits;
    e[x - 2] = was.pendLeft;
    e[x - 1] = was.pendRight + (u2 >> 2);
    if (regime == Regime::kPerPixel) {
      st.pendLeft = was.pendNext + (u2 >> 3) + (u3 >> 3) + (u2 >> 2);
      st.pendRight = (u3 >> 1) + (u2 >> 3);
      st.pendNext = u3 >> 3;
      st.carry = (u1 >> 2) + (u3 >> 3);
      st.carryLow = (u1 >> 3) + (u3 >> 3);
      return;
    }
    // PerPixelDark: the split depends on whether p3 was dotted, and then on the noise.
    st.pendLeft = was.pendNext + (u2 >> 3) + (u3 >> 2) + (u2 >> 2);
    st.pendNext = u3 >> 3;
    // The remainder of p3 has five eighths left to place here. After a dot, an eighth goes to
    // carry and the noise decides how pendRight and carryLow share the other half: evenly, or
    // three eighths to one. Without a dot, carry gets none of it and pendRight takes half.
    if (bits & 8) {
      st.carry = (u1 >> 2) + (u3 >> 3);
      if (n & 3) {
        st.carryLow = (u1 >> 3) + (u3 >> 2);
        st.pendRight = (u2 >> 3) + (u3 >> 2);
      } else {
        st.carryLow = (u1 >> 3) + (u3 >> 3);
        st.pendRight = (u2 >> 3) + (u3 >> 3) + (u3 >> 2);
      }
    } else {
      st.carry = u1 >> 2;
      st.carryLow = (u1 >> 3) + (u3 >> 3);
      st.pendRight = (u2 >> 3) + (u3 >> 1);
    }
  }
};

}  // namespace

void Ht1Line2BitMode1(const TwoBitLineArgs& a) { Mode1Kernel(a).Run(); }

}  // namespace dithra
