// Two-bit error diffusion at equal resolutions (ratio code 0): large dots by
// the matrix, then a medium stage and a small stage, each diffusing its
// block sums over its own error line. Light blocks are decided as a whole
// (one dot at a pixel the noise draws, the error spread the wider the
// lighter the block); heavier blocks pixel by pixel, with thresholds raised
// where the same pixel position was dotted in recent blocks.
//
// The four-ink and eight-ink kernels differ in the spread of a single dot,
// in the noise condition on the light gates and in how far back the gates of
// PerPixelLight look.
#include "render/halftone/engine1/kernels/two_bit/two_bit_diffusion.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_mode0_regimes.h"

namespace dithra {
namespace {

constexpr int32_t kIdleBlocks = kMode0IdleBlocks;
constexpr int32_t kDot = static_cast<int32_t>(kOneDot);

using Stage = DiffusionPass;

using Regime = Mode0Regime;
using Sums = Mode0Sums;

template <bool kEight>
class Mode0Kernel : public RegisterDiffusionFrame<Mode0Kernel<kEight>> {
 public:
  explicit Mode0Kernel(const TwoBitLineArgs& a) : RegisterDiffusionFrame<Mode0Kernel<kEight>>(a, kIdleBlocks) {}

 private:
  friend RegisterDiffusionFrame<Mode0Kernel<kEight>>;
  using Frame = RegisterDiffusionFrame<Mode0Kernel<kEight>>;
  using Frame::a_;
  using Frame::w_;
  using Frame::noise_;

  // A quarter of w each way: to the line pair below at x - 1 and (through
  // pendLeft) x, and to the next block.
  static void Quarter(DiffusionStage& st, int32_t* e, int32_t x, int32_t w) {
    const int32_t q = w >> 2;
    e[x - 2] = st.pendLeft;
    e[x - 1] = st.pendRight + q;
    st.pendLeft = st.pendNext + q;
    st.pendNext = q;
    st.pendRight = 0;
    st.carry = q;
    st.carryLow = 0;
  }

  static void Empty(DiffusionStage& st, int32_t* e, int32_t x) { EmptyBlock<Quarter>(st, e, x); }

  template <Stage kStage>
  static void SetDot(BlockCodeBits& codes, int32_t k) {
    if (kStage == Stage::kMedium) {
      codes.Or(2, k);
    } else if (!codes.HasMedium(k)) {
      codes.Or(1, k);
    }
  }

  template <Stage kStage>
  void RunStage(DiffusionStage& st, int32_t* e, int32_t x, const DotValues* px, BlockCodeBits& codes) {
    const int32_t slot = kStage == Stage::kMedium ? 1 : 0;
    const int32_t a[4] = {px[0].v[slot], px[1].v[slot], px[2].v[slot], px[3].v[slot]};
    const int32_t s = a[0] + a[1] + a[2] + a[3];
    noise_.Step(kStage == Stage::kMedium ? 17u : 9u);
    const Regime regime = Mode0RegimeOf(s);
    if (regime == Regime::kEmpty) {
      Empty(st, e, x);
      return;
    }
    st.idleCount = kIdleBlocks;
    switch (regime) {
      case Regime::kSingle:
        Single<kStage>(codes, st, e, x, s);
        break;
      case Regime::kSingleNear:
        SingleNear<kStage>(codes, st, e, x, s);
        break;
      case Regime::kFull:
        for (int32_t k = 0; k < 4; ++k) SetDot<kStage>(codes, k);
        Quarter(st, e, x, e[x] + e[x + 1] + st.carry + st.carryLow);
        break;
      default:
        PixelByPixel<kStage>(codes, st, e, x, s, a, regime);
        break;
    }
  }

  enum class Spread { kNormal, kWide, kWidest };

  Spread SingleSpread(int32_t s, bool atP0) const {
    if (s <= Sums::kSingleWidest) return Spread::kWidest;
    if (kEight) return s <= Sums::kSingleWide ? Spread::kWide : Spread::kNormal;
    if (s <= Sums::kSingleWide) return atP0 ? Spread::kWidest : Spread::kWide;
    return atP0 ? Spread::kWide : Spread::kNormal;
  }

  template <Stage kStage>
  void Single(BlockCodeBits& codes, DiffusionStage& st, int32_t* e, int32_t x, int32_t s) {
    int32_t v = e[x] + e[x + 1] + s + st.carry + st.carryLow;
    if (kStage == Stage::kSmall && codes.AnyMedium()) v -= kDot;
    const uint32_t n = noise_.n;
    if (v <= DiffusionThreshold(w_, s) + 4 * static_cast<int32_t>(n & 15)) {
      Quarter(st, e, x, v);
      return;
    }
    const int32_t k = static_cast<int32_t>(n & 3);
    SetDot<kStage>(codes, k);
    const int32_t d = v - kDot;
    const DiffusionStage was = st;
    e[x - 2] = was.pendLeft;
    e[x - 1] = was.pendRight + (d >> 3);
    st.pendLeft = was.pendNext + (d >> 3);
    st.pendNext = d >> 3;
    st.carry = d >> 3;
    e[x - 3] += d >> 3;
    e[x - 5] += d >> 4;
    e[x + 4] += d >> 4;
    e[x + 6] += d >> 4;
    const Spread spread = SingleSpread(s, k == 0);
    if (spread == Spread::kNormal) {
      st.pendRight = d >> 3;
      st.carryLow = d >> 4;
      return;
    }
    st.pendRight = spread == Spread::kWide ? d >> 4 : 0;
    st.carryLow = 0;
    e[x - 7] += d >> 4;
    e[x + 8] += d >> 4;
    if (spread == Spread::kWidest) {
      e[x - 9] += d >> 5;
      e[x + 10] += d >> 5;
    }
  }

  template <Stage kStage>
  void SingleNear(BlockCodeBits& codes, DiffusionStage& st, int32_t* e, int32_t x, int32_t s) {
    int32_t v = e[x] + e[x + 1] + s + st.carry + st.carryLow;
    if (codes.AnyMedium()) v -= kDot;
    const uint32_t n = noise_.n;
    if (v <= DiffusionThreshold(w_, s) + 4 * static_cast<int32_t>(n & 15)) {
      Quarter(st, e, x, v);
      return;
    }
    const int32_t k = static_cast<int32_t>(n & 3);
    SetDot<kStage>(codes, k);
    const int32_t d = v - kDot;
    const DiffusionStage was = st;
    e[x - 2] = was.pendLeft;
    e[x - 1] = was.pendRight + (d >> 3);
    st.pendNext = d >> 3;
    st.pendRight = 0;
    st.carry = d >> 2;
    st.carryLow = 0;
    e[x - 3] += d >> 4;
    e[x + 4] += d >> 3;
    if (s <= Sums::kSingleNearClose || k == 0) {
      e[x + 6] += d >> 4;
      st.pendLeft = was.pendNext + (d >> 2);
    } else {
      st.pendLeft = was.pendNext + (d >> 2) + (d >> 4);
    }
  }

  template <Stage kStage>
  void PixelByPixel(BlockCodeBits& codes, DiffusionStage& st, int32_t* e, int32_t x, int32_t s, const int32_t* a, Regime regime) {
    const int32_t t = DiffusionThreshold(w_, s);
    const uint32_t n = noise_.n;
    const int32_t bonus = 32 * static_cast<int32_t>(n & 31) + 192;
    const uint32_t h = st.history;
    // The four-ink kernel's light gates open only with noise bits 1-2 set.
    const bool lightRegime = regime == Regime::kPerPixelLight || regime == Regime::kPerPixel;
    const bool noiseOpen = kEight || !lightRegime || (n & 6) != 0;
    const uint32_t code = kStage == Stage::kMedium ? 2u : 1u;
    const int32_t open = noiseOpen ? bonus : 0;
    // Pixel k's decision, its threshold raised where `gate` finds a recent dot.
    auto decide = [&](int32_t k, int32_t u, uint32_t gate, uint32_t* bits) {
      const int32_t limit = t + (open & -static_cast<int32_t>((h & gate) != 0));
      return codes.Decide(k, u, limit, code, bits);
    };
    if (regime == Regime::kPerPixel) {
      SplitBlock(st, e, x, a, n, [&](int32_t k, int32_t u, uint32_t* bits) { return decide(k, u, 0x111u << k, bits); });
      return;
    }
    if (regime != Regime::kPerPixelLight) {
      const uint32_t gate0 = regime == Regime::kPerPixelDark ? 0x111 : 0x11;
      DarkBlock(st, e, x, a, [&](int32_t k, int32_t u, uint32_t* bits) {
        return decide(k, u, k == 0 ? gate0 : 0x11u << k, bits);
      });
      return;
    }
    uint32_t bits = 0;
    const DiffusionStage was = st;
    const int32_t u0 = decide(0, e[x] + a[0] + was.carry, kEight ? 0x333 : 0x33333, &bits);
    const int32_t u1 = decide(1, e[x + 1] + (u0 >> 2) + (u0 >> 3) + a[1], 0x222, &bits);
    const int32_t u2 = decide(2, (u0 >> 2) + (u1 >> 2) + a[2] + was.carryLow, 0x444, &bits);
    const int32_t u3 = decide(3, (u0 >> 2) + (u0 >> 3) + (u1 >> 3) + (u2 >> 2) + (u2 >> 3) + a[3],
                            kEight ? 0x888 : 0x88888, &bits);
    e[x - 2] = was.pendLeft + (u2 >> 3);
    e[x - 1] = was.pendRight + (u3 >> 3);
    st.pendLeft = was.pendNext + (u2 >> 3) + (u3 >> 3);
    st.pendNext = (u3 >> 3) + (u3 >> 4);
    st.pendRight = (u2 >> 2) + (u3 >> 3);
    st.carry = (u1 >> 2) + (u1 >> 3) + (u2 >> 3) + (u3 >> 3);
    st.carryLow = (u1 >> 2) + (u3 >> 3) + (u3 >> 4);
    e[x + 3] += u3 >> 3;
    st.history = (h << 4) | bits;
  }
};

}  // namespace

void Ht1Line2BitMode0Ink4(const TwoBitLineArgs& a) { Mode0Kernel<false>(a).Run(); }
void Ht1Line2BitMode0Ink8(const TwoBitLineArgs& a) { Mode0Kernel<true>(a).Run(); }

}  // namespace dithra
