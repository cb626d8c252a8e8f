// Two-bit error diffusion of halftone mode 3, shared by four and eight inks:
// large dots by the matrix; medium and small dots by two independent
// diffusions over 2 x 2 blocks. A light block (demand up to 640) takes at
// most one dot at a pixel the noise draws and spreads the rest of its error
// up to 18 columns away, by a table of shares per demand band; heavier
// blocks go pixel by pixel with thresholds raised near recent dots; an
// empty block lets the error decay and drops it after twelve in a row.
// Codes are ORed: a small dot on a medium one makes a large one.
#include <initializer_list>

#include "render/halftone/engine1/kernels/two_bit/two_bit_diffusion.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_mode3_light.h"

namespace dithra {
namespace {

constexpr int32_t kEmptyBlocks = 12;
constexpr int32_t kDot = static_cast<int32_t>(kOneDot);
constexpr int32_t kFullBlock = 4 * kDot;

// The pass state in this kernel's terms: carry = carry0 (to the next block's
// P0), carryLow = carry1 (to its P2), pendLeft = pendA (column c, stored by
// the next block at its c - 2), pendNext = pendB, pendRight = pendC (the
// base of the next block's c - 1).
class Mode3Kernel : public WordsDiffusionFrame<Mode3Kernel> {
 public:
  explicit Mode3Kernel(const TwoBitLineArgs& a) : WordsDiffusionFrame<Mode3Kernel>(a, kEmptyBlocks) {}

 private:
  friend WordsDiffusionFrame<Mode3Kernel>;

  static int32_t Incoming(const DiffusionStage& st, const int32_t* e, int32_t c) {
    return e[c] + e[c + 1] + st.carryLow + st.carry;
  }

  // 3/16 of the error to the next block, to c - 2 below and to c - 4 and c + 4.
  static void Quiet(DiffusionStage& st, int32_t* e, int32_t c, int32_t err) {
    const int32_t q = (err >> 3) + (err >> 4);
    e[c - 4] += q;
    e[c - 2] = st.pendLeft + q;
    e[c - 1] = st.pendRight;
    e[c + 4] += q;
    st.pendLeft = st.pendNext + (err >> 3);
    st.pendNext = err >> 3;
    st.pendRight = 0;
    st.carryLow = 0;
    st.carry = q;
  }

  static void Empty(DiffusionStage& st, int32_t* e, int32_t c) { EmptyBlock<Quiet>(st, e, c); }

  // The medium pass reads value 1 and sets code 2; the small pass reads
  // value 0 and sets code 1.
  template <DiffusionPass kPass>
  void RunStage(DiffusionStage& st, int32_t* e, int32_t c, const DotValues* px) {
    if constexpr (kPass == DiffusionPass::kMedium) {
      Pass(st, e, c, px, 1, a_.code2, false);
    } else {
      Pass(st, e, c, px, 0, a_.code1, true);
    }
  }

  void Pass(DiffusionStage& st, int32_t* e, int32_t c, const DotValues* px, int32_t slot, const uint32_t* code,
            bool smallPass) {
    const int32_t a[4] = {px[0].v[slot], px[1].v[slot], px[2].v[slot], px[3].v[slot]};
    const int32_t s = a[0] + a[1] + a[2] + a[3];
    if (s == 0) {
      Empty(st, e, c);
      return;
    }
    st.idleCount = kEmptyBlocks;
    if (s >= kFullBlock) {
      // The loaders keep demands at 16320 or below.
      for (int32_t k = 0; k < 4; ++k) codes_.Or(code, k);
      Quiet(st, e, c, Incoming(st, e, c));
    } else if (s <= 640) {
      Light(st, e, c, s, code, smallPass);
    } else {
      Dense(st, e, c, s, a, code);
    }
  }

  void Light(DiffusionStage& st, int32_t* e, int32_t c, int32_t s, const uint32_t* code, bool smallPass) {
    const uint32_t v = noise_.n;
    int32_t err = Incoming(st, e, c) + s;
    if (smallPass && codes_.AnyMedium()) err -= kDot;
    if (err <= DiffusionThreshold(w_, s) + 4 * static_cast<int32_t>(v & 15)) {
      Quiet(st, e, c, err);
      return;
    }
    codes_.Or(code, static_cast<int32_t>(v & 3));
    SpreadLight(st, e, c, s, err - kDot);
  }

  static void SpreadLight(DiffusionStage& st, int32_t* e, int32_t c, int32_t s, int32_t d) {
    LightBlockShares r;
    Mode3LightShares(s, d, &r);
    for (int32_t k = -LightBlockShares::kReach; k <= LightBlockShares::kReach + 1; ++k) {
      e[c + k] += r.cell[k + LightBlockShares::kReach];
    }
    e[c - 2] = st.pendLeft;
    e[c - 1] = st.pendRight + r.below;
    st.pendLeft = st.pendNext + r.pendA;
    st.pendNext = r.pendB;
    st.pendRight = r.pendC;
    st.carryLow = r.carry1;
    st.carry = r.carry0;
  }

  // A pixel of a dense block: one already dotted counts as a dot; any other
  // takes the pass's code when above its threshold.
  int32_t Decide(int32_t k, int32_t x, int32_t threshold, int32_t raise, uint32_t history, uint32_t mask,
                 const uint32_t* code, uint32_t* flags) {
    if (codes_.HasMedium(k)) {
      *flags |= 1u << k;
      return x - kDot;
    }
    if (x > threshold + ((history & mask) != 0 ? raise : 0)) {
      codes_.Or(code, k);
      *flags |= 1u << k;
      return x - kDot;
    }
    return x;
  }

  void Dense(DiffusionStage& st, int32_t* e, int32_t c, int32_t s, const int32_t* a, const uint32_t* code) {
    const uint32_t v = noise_.n;
    const int32_t T = DiffusionThreshold(w_, s);
    const int32_t raise = 192 + 32 * static_cast<int32_t>(v & 31);
    const bool banded = s >= 5441 && s <= 11520;
    static constexpr uint32_t kWide[4] = {0x1F, 0x3F, 0x4F, 0xCF};
    static constexpr uint32_t kNarrow[4] = {0x11, 0x22, 0x44, 0x88};
    const uint32_t h = st.history;
    if (banded) {
      DarkBlock(st, e, c, a, [&](int32_t k, int32_t u, uint32_t* flags) {
        return Decide(k, u, T, raise, h, kNarrow[k], code, flags);
      });
      return;
    }
    const uint32_t* m = kWide;
    uint32_t f = 0;
    const DiffusionStage was = st;
    const int32_t e0 = Decide(0, e[c] + was.carry + a[0], T, raise, h, m[0], code, &f);
    int32_t e1, e2, e3;
    // Shares into the band below and the state, in the order of the table:
    // E[c-2] extra, E[c-1] extra, E[c+3], E[c+4], pendA extra, pendB, pendC, carry1, carry0.
    int32_t o[9] = {};
    if (s <= 1472) {
      e1 = Decide(1, e[c + 1] + (e0 >> 2) + (e0 >> 4) + (e0 >> 5) + a[1], T, raise, h, m[1], code, &f);
      e2 = Decide(2, was.carryLow + (e0 >> 3) + (e1 >> 2) + a[2], T, raise, h, m[2], code, &f);
      e3 = Decide(3,
                  (e0 >> 2) + (e0 >> 3) + (e0 >> 4) + (e0 >> 5) + (e1 >> 2) + (e2 >> 3) + (e2 >> 4) + a[3], T,
                  raise, h, m[3], code, &f);
      o[0] = e3 >> 4;
      o[1] = (e2 >> 3) + (e3 >> 4);
      o[2] = (e0 >> 4) + (e1 >> 4) + (e2 >> 3) + (e2 >> 4) + (e3 >> 4);
      o[3] = (e1 >> 3) + (e3 >> 4);
      o[4] = (e2 >> 3) + (e3 >> 3);
      o[5] = e2 >> 4;
      o[6] = e3 >> 3;
      o[7] = (e1 >> 3) + (e1 >> 4) + (e2 >> 3) + (e3 >> 2);
      o[8] = (e1 >> 3) + (e2 >> 3) + (e2 >> 4) + (e3 >> 2);
    } else if (s <= 1792) {
      e1 = Decide(1, e[c + 1] + (e0 >> 2) + (e0 >> 4) + (e0 >> 5) + a[1], T, raise, h, m[1], code, &f);
      e2 = Decide(2, was.carryLow + (e0 >> 4) + (e1 >> 3) + (e1 >> 4) + a[2], T, raise, h, m[2], code, &f);
      e3 = Decide(3,
                  (e0 >> 1) + (e0 >> 5) + (e1 >> 2) + (e1 >> 4) + (e1 >> 5) + (e2 >> 3) + (e2 >> 4) + a[3], T,
                  raise, h, m[3], code, &f);
      o[0] = e3 >> 4;
      o[1] = (e2 >> 3) + (e3 >> 4);
      o[2] = (e0 >> 4) + (e1 >> 4) + (e2 >> 3) + (e2 >> 4) + (e3 >> 4);
      o[3] = (e1 >> 3) + (e3 >> 4);
      o[4] = (e2 >> 3) + (e3 >> 3);
      o[5] = e2 >> 4;
      o[6] = e3 >> 3;
      o[7] = (e1 >> 3) + (e1 >> 4) + (e2 >> 3) + (e3 >> 2);
      o[8] = (e1 >> 4) + (e1 >> 5) + (e2 >> 3) + (e2 >> 4) + (e3 >> 2);
    } else if (s <= 2880) {
      e1 = Decide(1, e[c + 1] + (e0 >> 2) + (e0 >> 3) + (e0 >> 5) + a[1], T, raise, h, m[1], code, &f);
      e2 = Decide(2, was.carryLow + (e0 >> 4) + (e0 >> 5) + (e1 >> 4) + a[2], T, raise, h, m[2], code, &f);
      e3 = Decide(3, (e0 >> 2) + (e0 >> 3) + (e0 >> 4) + (e1 >> 2) + (e1 >> 3) + (e1 >> 5) + (e2 >> 3) + a[3], T,
                  raise, h, m[3], code, &f);
      o[0] = e3 >> 4;
      o[1] = (e2 >> 3) + (e2 >> 4) + (e3 >> 4);
      o[2] = (e0 >> 4) + (e1 >> 4) + (e2 >> 2) + (e3 >> 3);
      o[3] = (e1 >> 3) + (e1 >> 5) + (e3 >> 4);
      o[4] = e3 >> 4;
      o[5] = e2 >> 4;
      o[6] = (e2 >> 4) + (e2 >> 5) + (e3 >> 3) + (e3 >> 4);
      o[7] = (e1 >> 3) + (e1 >> 5) + (e2 >> 4) + (e2 >> 5) + (e3 >> 2);
      o[8] = (e1 >> 3) + (e1 >> 5) + (e2 >> 3) + (e2 >> 4) + (e3 >> 3) + (e3 >> 4);
    } else if (s <= 5440) {
      e1 = Decide(1, e[c + 1] + (e0 >> 2) + (e0 >> 4) + (e0 >> 5) + a[1], T, raise, h, m[1], code, &f);
      e2 = Decide(2, was.carryLow + (e0 >> 3) + (e0 >> 5) + (e1 >> 2) + (e1 >> 3) + (e1 >> 5) + a[2], T, raise, h,
                  m[2], code, &f);
      e3 = Decide(3, (e0 >> 2) + (e0 >> 3) + (e0 >> 4) + (e1 >> 2) + (e1 >> 5) + (e2 >> 3) + (e2 >> 4) + a[3], T,
                  raise, h, m[3], code, &f);
      o[0] = (e2 >> 4) + (e3 >> 4);
      o[1] = (e2 >> 2) + (e2 >> 4) + (e3 >> 4);
      o[2] = (e1 >> 4) + (e2 >> 3);
      o[3] = e1 >> 3;
      o[4] = (e2 >> 3) + (e3 >> 3);
      o[5] = e3 >> 3;
      o[6] = (e2 >> 4) + (e3 >> 3) + (e3 >> 4);
      o[7] = (e0 >> 4) + (e2 >> 3) + (e3 >> 2);
      o[8] = (e1 >> 3) + (e3 >> 3) + (e3 >> 4);
    } else {
      e1 = Decide(1, e[c + 1] + (e0 >> 1) + a[1], T, raise, h, m[1], code, &f);
      e2 = Decide(2, was.carryLow + (e0 >> 2) + (e1 >> 2) + a[2], T, raise, h, m[2], code, &f);
      // P2's error goes less to P3 when P2 took or counted a dot and the noise says so.
      const bool cut = (f & 4) != 0 && (v & 2) != 0;
      const int32_t hShare = cut ? (e2 >> 2) + (e2 >> 3) : e2 >> 1;
      e3 = Decide(3, (e0 >> 2) + (e1 >> 3) + hShare + a[3], T, raise, h, m[3], code, &f);
      o[1] = cut ? (e2 >> 2) + (e2 >> 3) : e2 >> 2;
      o[4] = (e2 >> 3) + (e3 >> 2);
      o[5] = e3 >> 3;
      o[6] = (e2 >> 3) + (e3 >> 3);
      o[7] = (e1 >> 2) + (e3 >> 2);
      o[8] = (e1 >> 2) + (e1 >> 3) + (e3 >> 2);
    }
    e[c - 2] = was.pendLeft + o[0];
    e[c - 1] = was.pendRight + o[1];
    e[c + 3] += o[2];
    e[c + 4] += o[3];
    st.pendLeft = was.pendNext + o[4];
    st.pendNext = o[5];
    st.pendRight = o[6];
    st.carryLow = o[7];
    st.carry = o[8];
    st.history = (h << 4) | f;
  }
};

}  // namespace

void Ht1Line2BitMode3(const TwoBitLineArgs& a) { Mode3Kernel(a).Run(); }

}  // namespace dithra
