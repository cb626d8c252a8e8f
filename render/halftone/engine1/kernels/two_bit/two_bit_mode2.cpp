// Two-bit error diffusion of halftone mode 2: large dots by the matrix, then
// a medium stage and a small stage over 2 x 2 blocks, each on its own error
// line. A light block (sum up to 576) gets at most one dot at a pixel the
// noise draws and throws its error the farther the lighter it is; heavier
// blocks are decided pixel by pixel with thresholds raised where the same
// pixel position was dotted in recent blocks.
//
// The eight-ink kernel differs in four places: a light block spreads its
// error alike whatever pixel took the dot, the middle case raises every
// threshold by the noise, and the dense and heavy cases apply the history
// bonus without asking the noise.
#include <initializer_list>

#include "render/halftone/engine1/kernels/two_bit/two_bit_diffusion.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"

namespace dithra {
namespace {

constexpr int32_t kIdleBlocks = 7;
constexpr int32_t kDot = static_cast<int32_t>(kOneDot);
constexpr int32_t kFullBlock = 4 * kDot;

using Stage = DiffusionPass;

// The stage state in this kernel's terms: carry = R (into the next block's
// p0), carryLow = Q (into its p2), pendLeft = P3 (stored at x - 2 by the next
// block), pendNext = P2, pendRight = P1 (the base of the next block's x - 1).
template <bool kEight>
class Mode2Kernel : public WordsDiffusionFrame<Mode2Kernel<kEight>> {
 public:
  explicit Mode2Kernel(const TwoBitLineArgs& a) : WordsDiffusionFrame<Mode2Kernel<kEight>>(a, kIdleBlocks) {}

 private:
  friend WordsDiffusionFrame<Mode2Kernel<kEight>>;
  using Frame = WordsDiffusionFrame<Mode2Kernel<kEight>>;
  using Frame::a_;
  using Frame::w_;
  using Frame::noise_;
  using Frame::codes_;

  // 3/8 of e to the next block and to x - 1 below, 1/8 below, 1/8 below-right.
  static void Plain(DiffusionStage& st, int32_t* e, int32_t x, int32_t err) {
    const int32_t e3 = (err >> 2) + (err >> 3);
    e[x - 2] = st.pendLeft;
    e[x - 1] = st.pendRight + e3;
    st.carry = e3;
    st.pendLeft = st.pendNext + (err >> 3);
    st.pendNext = err >> 3;
    st.pendRight = 0;
    st.carryLow = 0;
  }

  static int32_t CarryIn(const DiffusionStage& st, const int32_t* e, int32_t x) {
    return e[x] + e[x + 1] + st.carryLow + st.carry;
  }

  // Seven white blocks pass the incoming error on; from the eighth on it is dropped.
  static void Empty(DiffusionStage& st, int32_t* e, int32_t x) { EmptyBlock<Plain>(st, e, x); }

  // The medium stage writes over a large dot (3 stays 3); the small stage
  // only where no medium bit stands.
  template <Stage kStage>
  void SetDot(int32_t k) {
    if (kStage == Stage::kMedium) {
      codes_.Or(a_.code2, k);
    } else if (!codes_.HasMedium(k)) {
      codes_.Or(a_.code1, k);
    }
  }

  template <Stage kStage>
  void RunStage(DiffusionStage& st, int32_t* e, int32_t x, const DotValues* px) {
    const int32_t slot = kStage == Stage::kMedium ? 1 : 0;
    const int32_t b[4] = {px[0].v[slot], px[1].v[slot], px[2].v[slot], px[3].v[slot]};
    const int32_t s = b[0] + b[1] + b[2] + b[3];
    if (s == 0) {
      Empty(st, e, x);
      return;
    }
    st.idleCount = kIdleBlocks;
    if (s <= 576) {
      Light<kStage>(st, e, x, s);
    } else if (s <= 832) {
      Middle<kStage>(st, e, x, s, b);
    } else if (s < kFullBlock) {
      PixelByPixel<kStage>(st, e, x, s, b);
    } else {
      // A full block (the loaders keep sums at 16320 or below).
      for (int32_t k = 0; k < 4; ++k) SetDot<kStage>(k);
      Plain(st, e, x, CarryIn(st, e, x));
    }
  }

  template <Stage kStage>
  void Light(DiffusionStage& st, int32_t* e, int32_t x, int32_t s) {
    const uint32_t n = noise_.n;
    int32_t t = CarryIn(st, e, x) + s;
    if (kStage == Stage::kSmall && codes_.AnyMedium()) t -= kDot;
    if (t <= DiffusionThreshold(w_, s) + static_cast<int32_t>(n & 15) * 4) {
      Plain(st, e, x, t);
      return;
    }
    const int32_t q = static_cast<int32_t>(n & 3);
    SetDot<kStage>(q);
    const int32_t d = t - kDot;
    const int32_t d16 = d >> 4, d8 = d >> 3, d2 = d >> 1;
    // The eight-ink kernel spreads a dot at p0 as one at any other pixel.
    const bool atP0 = !kEight && q == 0;
    const DiffusionStage was = st;
    if (s <= 64) {
      for (int32_t k : {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12, 14, 16}) e[x + k] += d16;
      e[x - 2] = was.pendLeft;
      e[x - 1] = was.pendRight + d16;
      st.pendLeft = was.pendNext + d16;
      st.pendNext = d16;
      st.carry = d16;
      st.pendRight = st.carryLow = 0;
    } else if (s <= 128) {
      for (int32_t k : {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12}) e[x + k] += d16;
      e[x - 2] = was.pendLeft;
      e[x - 1] = was.pendRight + d16;
      st.pendLeft = was.pendNext + d16;
      st.pendNext = d16;
      st.carry = d16;
      if (atP0) {
        e[x + 14] += d16;
        e[x + 16] += d16;
        st.pendRight = st.carryLow = 0;
      } else {
        st.pendRight = st.carryLow = d16;
      }
    } else if (s <= 320) {
      for (int32_t k : {-7, -3, 6, 8}) e[x + k] += d16;
      e[x - 2] = was.pendLeft;
      if (atP0) {
        for (int32_t k : {-11, -9, -5, 4, 10, 12}) e[x + k] += d16;
        // Kept as the four-ink kernel has it: this one branch adds to what
        // the cell holds (error of the block before) instead of replacing it.
        e[x - 1] += was.pendRight + d16;
        st.carry = d16;
      } else {
        e[x - 5] += d8;
        e[x + 4] += d8;
        e[x - 1] = was.pendRight + d8;
        st.carry = d8;
      }
      st.pendLeft = was.pendNext + d16;
      st.pendRight = st.carryLow = st.pendNext = d16;
    } else {
      e[x - 1] = was.pendRight + d8;
      e[x - 2] = was.pendLeft;
      if (atP0) {
        e[x - 7] += d16;
        e[x - 5] += d8;
        e[x - 3] += d16;
        e[x + 4] += d8;
        e[x + 6] += d16;
        e[x + 8] += d16;
        st.pendLeft = was.pendNext + d16;
        st.pendRight = st.pendNext = st.carryLow = d16;
        st.carry = d8;
      } else {
        e[x - 3] += d8;
        e[x + 4] += d2;
        e[x - 5] += d16;
        st.pendLeft = was.pendNext + d8;
        st.pendRight = st.pendNext = st.carryLow = 0;
        st.carry = d16;
      }
    }
  }

  // One pixel of the per-pixel cases: its value after it fired or not.
  struct PixelRule {
    bool occupiedFires;  // an occupied position fires without a test (no code)
    int32_t threshold;
    int32_t bonus;
    bool bonusAllowed;
  };

  template <Stage kStage>
  int32_t Decide(const PixelRule& r, uint32_t history, int32_t k, uint32_t mask, int32_t u, uint32_t* bits) {
    if (r.occupiedFires && codes_.HasMedium(k)) {
      *bits |= 1u << k;
      return u - kDot;
    }
    const int32_t theta = r.threshold + (r.bonusAllowed && (history & mask) != 0 ? r.bonus : 0);
    if (u > theta) {
      SetDot<kStage>(k);
      *bits |= 1u << k;
      return u - kDot;
    }
    return u;
  }

  template <Stage kStage>
  void Middle(DiffusionStage& st, int32_t* e, int32_t x, int32_t s, const int32_t* b) {
    const uint32_t n = noise_.n;
    int32_t t = CarryIn(st, e, x) + s;
    if (codes_.AnyMedium()) t -= kDot;
    int32_t base = DiffusionThreshold(w_, s);
    if (kEight) base += static_cast<int32_t>(n & 15) * 4;
    if (t <= base) {
      Plain(st, e, x, t);
      return;
    }
    const PixelRule rule{false, base, static_cast<int32_t>(n & 31) * 32 + 192, kEight || (n & 6) != 0};
    static constexpr uint32_t kMask4[4] = {0x11111, 0x22222, 0x44444, 0x88888};
    static constexpr uint32_t kMask8[4] = {0x333, 0x222, 0x444, 0x888};
    const uint32_t* mask = kEight ? kMask8 : kMask4;
    const uint32_t h = st.history;
    uint32_t bits = 0;
    const DiffusionStage was = st;
    const int32_t u0 = Decide<kStage>(rule, h, 0, mask[0], b[0] + e[x] + was.carry, &bits);
    const int32_t u1 = Decide<kStage>(rule, h, 1, mask[1], b[1] + e[x + 1] + (u0 >> 3) + (u0 >> 2), &bits);
    const int32_t u2 = Decide<kStage>(rule, h, 2, mask[2], b[2] + was.carryLow + (u0 >> 2) + (u1 >> 2), &bits);
    const int32_t u3 = Decide<kStage>(
        rule, h, 3, mask[3],
        b[3] + (u0 >> 3) + (u0 >> 2) + (u1 >> 4) + (u1 >> 3) + (u2 >> 3) + (u2 >> 2), &bits);
    st.history = (h << 4) | bits;
    e[x - 4] += u2 >> 3;
    e[x + 3] += u3 >> 3;
    e[x - 2] = was.pendLeft + (u2 >> 3);
    e[x - 1] = was.pendRight + (u3 >> 3);
    st.pendLeft = was.pendNext + (u3 >> 3);
    st.pendNext = u3 >> 3;
    st.pendRight = (u2 >> 2) + (u3 >> 3);
    st.carry = (u1 >> 3) + (u1 >> 2) + (u2 >> 3) + (u3 >> 3);
    st.carryLow = (u1 >> 4) + (u1 >> 3) + (u3 >> 2);
  }

  // Dense (833..2560), heavy (2561..3072) and dark (3073..16319) blocks.
  template <Stage kStage>
  void PixelByPixel(DiffusionStage& st, int32_t* e, int32_t x, int32_t s, const int32_t* b) {
    const uint32_t n = noise_.n;
    const bool dark = s > 3072;
    const bool noiseOpen = kEight || dark || (n & 6) != 0;
    const PixelRule rule{true, DiffusionThreshold(w_, s), static_cast<int32_t>(n & 31) * 32 + 192, noiseOpen};
    const uint32_t h = st.history;
    // Pixel k's gate looks at its own position three blocks back (0x111 << k)
    // or two (0x11 << k).
    if (dark) {
      const uint32_t mask0 = s >= 6529 && s <= 11520 ? 0x11 : 0x111;
      DarkBlock(st, e, x, b, [&](int32_t k, int32_t u, uint32_t* bits) {
        return Decide<kStage>(rule, h, k, k == 0 ? mask0 : 0x11u << k, u, bits);
      });
      return;
    }
    if (s > 2560) {
      SplitBlock(st, e, x, b, n, [&](int32_t k, int32_t u, uint32_t* bits) {
        return Decide<kStage>(rule, h, k, 0x111u << k, u, bits);
      });
      return;
    }
    uint32_t bits = 0;
    const DiffusionStage was = st;
    const uint32_t m0 = s > 1600 ? 0x333 : 0x33333;
    const uint32_t m3 = s > 1600 ? 0x888 : 0x88888;
    const int32_t u0 = Decide<kStage>(rule, h, 0, m0, b[0] + e[x] + was.carry, &bits);
    const int32_t u1 = Decide<kStage>(rule, h, 1, 0x222, b[1] + e[x + 1] + (u0 >> 3) + (u0 >> 2), &bits);
    const int32_t u2 = Decide<kStage>(rule, h, 2, 0x444, b[2] + was.carryLow + (u0 >> 2) + (u1 >> 2), &bits);
    const int32_t u3 =
        Decide<kStage>(rule, h, 3, m3, b[3] + (u0 >> 3) + (u0 >> 2) + (u1 >> 3) + (u2 >> 3) + (u2 >> 2), &bits);
    e[x + 3] += u3 >> 3;
    e[x - 2] = was.pendLeft + (u2 >> 3);
    e[x - 1] = was.pendRight + (u3 >> 3);
    st.pendLeft = was.pendNext + (u3 >> 3) + (u2 >> 3);
    st.pendRight = (u2 >> 2) + (u3 >> 3);
    st.pendNext = (u3 >> 3) + (u3 >> 4);
    st.carryLow = (u3 >> 3) + (u3 >> 4) + (u1 >> 2);
    st.carry = (u1 >> 3) + (u1 >> 2) + (u2 >> 3) + (u3 >> 3);
    st.history = (h << 4) | bits;
  }
};

}  // namespace

void Ht1Line2BitMode2Ink4(const TwoBitLineArgs& a) { Mode2Kernel<false>(a).Run(); }
void Ht1Line2BitMode2Ink8(const TwoBitLineArgs& a) { Mode2Kernel<true>(a).Run(); }

}  // namespace dithra
