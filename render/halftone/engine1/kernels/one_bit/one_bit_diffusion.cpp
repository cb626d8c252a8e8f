// The one-bit error-diffusion kernel: blocks of 2 x 2 pixels, a regime by
// the block's sum of dot levels. Light blocks get at most one dot placed by
// noise and spread their error wide along the error line; heavier blocks
// decide pixel by pixel, each pixel gathering the error of those before it,
// with a raised threshold where the same pixel was dotted in recent blocks.
// Error moves right through carried values and down through the plane's
// odd error line. Signed 32-bit arithmetic, arithmetic shifts throughout.
#include "render/halftone/engine1/kernels/one_bit/one_bit_line.h"
#include "render/halftone/kernels/band_frame.h"

namespace dithra {
namespace {

constexpr int32_t kDot = static_cast<int32_t>(kOneDot);
constexpr int32_t kFullBlock = 4 * kDot;
constexpr int32_t kIdleBlocks = 7;  // empty blocks that still pass the error on

// The running state of one call.
struct Stage {
  int32_t carry = 0;      // into the next block's first input (p0, or its sum)
  int32_t carryLow = 0;   // into the next block's third input (p2, or its sum)
  int32_t pendLeft = 0;   // stored by the next block at its column - 2
  int32_t pendNext = 0;   // part of the next block's pendLeft
  int32_t pendRight = 0;  // base of the next block's store at its column - 1
  int32_t idleCount = kIdleBlocks;
  uint32_t history = 0;   // four dot bits per pixel-by-pixel block, newest in bits 0..3
};

// 16 bits of noise from a generator word, four bits a block.
struct Noise {
  uint32_t n = 0;
  uint32_t x;
  explicit Noise(uint32_t seed) : x(seed) {}
  void Step() {
    n >>= 4;
    if (n == 0) {
      x = StepNoise(x);
      n = x >> 16;
    }
  }
  int32_t HistoryRaise() const { return static_cast<int32_t>(32 * (n & 31) + 192); }
  int32_t ThresholdNoise() const { return static_cast<int32_t>(4 * (n & 15)); }
};

class Block {
 public:
  Block(const HtEngine1Work& w, Stage& st, int32_t* e, int32_t x, uint32_t dots[4])
      : w_(w), st_(st), e_(e), x_(x), dots_(dots) {}

  int32_t Threshold(int32_t s) const {
    uint32_t i = static_cast<uint32_t>(s) >> 6;
    if (i > 255) i = 255;  // only sums of levels above one dot reach past the table
    return static_cast<int32_t>(w_.thresholds[i]);
  }

  // Three eighths down at x - 1, three eighths on, an eighth down at x and at x + 2.
  void NoDot(int32_t v) {
    e_[x_ - 2] = st_.pendLeft;
    e_[x_ - 1] = st_.pendRight + (v >> 2) + (v >> 3);
    st_.pendLeft = st_.pendNext + (v >> 3);
    st_.pendNext = v >> 3;
    st_.pendRight = 0;
    st_.carry = (v >> 2) + (v >> 3);
    st_.carryLow = 0;
  }

  void Empty(int32_t d0, int32_t d1) {
    if (st_.idleCount > 0) {
      --st_.idleCount;
      NoDot(d0 + d1 + st_.carry + st_.carryLow);
      return;
    }
    // After seven empty blocks in a row the error is dropped.
    e_[x_ - 2] = 0;
    e_[x_ - 1] = 0;
    st_.pendLeft = st_.pendNext = st_.carry = 0;
    st_.pendRight = st_.carryLow = 0;
  }

  void Light(int32_t s, int32_t d0, int32_t d1, const Noise& noise) {
    const int32_t v = d0 + d1 + s + st_.carry + st_.carryLow;
    if (v <= Threshold(s) + noise.ThresholdNoise()) {
      NoDot(v);
      return;
    }
    dots_[noise.n & 3] = 1;
    const int32_t e = v - kDot, h = e >> 4, g = e >> 3;
    int32_t* E = e_ + x_;
    E[-2] = st_.pendLeft;
    if (s >= 321) {
      E[-5] += h;
      E[-3] += g;
      E[4] += e >> 1;
      E[-1] = st_.pendRight + g;
      st_.pendLeft = st_.pendNext + g;
      st_.pendNext = st_.pendRight = st_.carryLow = 0;
      st_.carry = h;
    } else if (s >= 129) {
      E[-7] += h;
      E[-3] += h;
      E[6] += h;
      E[8] += h;
      E[-5] += g;
      E[4] += g;
      E[-1] = st_.pendRight + g;
      st_.pendLeft = st_.pendNext + h;
      st_.pendNext = st_.pendRight = st_.carryLow = h;
      st_.carry = g;
    } else {
      static constexpr int32_t kWide[10] = {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12};
      for (int32_t k : kWide) E[k] += h;
      E[-1] = st_.pendRight + h;
      st_.pendLeft = st_.pendNext + h;
      st_.pendNext = h;
      st_.carry = h;
      if (s >= 65) {
        st_.pendRight = st_.carryLow = h;
      } else {
        E[14] += h;
        E[16] += h;
        st_.pendRight = st_.carryLow = 0;
      }
    }
  }

  // Pixel k (0 p0, 1 p1, 2 p2, 3 p3) with input u: dotted above the base,
  // raised by the history noise where the gate finds a recent dot.
  int32_t Decide(int32_t k, int32_t u, int32_t base, uint32_t gate, const Noise& noise) {
    const int32_t t = base + ((st_.history & gate) != 0 ? noise.HistoryRaise() : 0);
    if (u > t) {
      dots_[k] = 1;
      return u - kDot;
    }
    return u;
  }
  void Remember() { st_.history = st_.history << 4 | dots_[0] | dots_[1] << 1 | dots_[2] << 2 | dots_[3] << 3; }

  void LightGuarded(int32_t s, int32_t d0, int32_t d1, const int32_t l[4], const Noise& noise) {
    const int32_t v = d0 + d1 + s + st_.carry + st_.carryLow;
    const int32_t base = Threshold(s) + noise.ThresholdNoise();
    if (v <= base) {
      NoDot(v);
      return;
    }
    const int32_t u0 = Decide(0, d0 + l[0] + st_.carry, base, 0x333, noise);
    const int32_t u1 = Decide(1, d1 + (u0 >> 2) + (u0 >> 3) + l[1], base, 0x222, noise);
    const int32_t u2 = Decide(2, (u0 >> 2) + (u1 >> 2) + l[2] + st_.carryLow, base, 0x444, noise);
    const int32_t u3 = Decide(
        3, (u0 >> 2) + (u0 >> 3) + (u1 >> 3) + (u1 >> 4) + (u2 >> 2) + (u2 >> 3) + l[3], base, 0x888, noise);
    int32_t* E = e_ + x_;
    E[-4] += u2 >> 3;
    E[-2] = st_.pendLeft + (u2 >> 3);
    E[3] += u3 >> 3;
    E[-1] = st_.pendRight + (u3 >> 3);
    st_.pendLeft = st_.pendNext + (u3 >> 3);
    st_.pendNext = u3 >> 3;
    st_.pendRight = (u2 >> 2) + (u3 >> 3);
    st_.carryLow = (u1 >> 3) + (u1 >> 4) + (u3 >> 2);
    st_.carry = (u1 >> 2) + (u1 >> 3) + (u2 >> 3) + (u3 >> 3);
    Remember();
  }

  void PixelMiddle(int32_t s, int32_t d0, int32_t d1, const int32_t l[4], const Noise& noise) {
    const int32_t base = Threshold(s);
    const int32_t u0 = Decide(0, d0 + l[0] + st_.carry, base, 0x111, noise);
    const int32_t u1 = Decide(1, d1 + (u0 >> 1) + l[1], base, 0x222, noise);
    const int32_t u2 = Decide(2, (u0 >> 2) + (u1 >> 2) + l[2] + st_.carryLow, base, 0x444, noise);
    int32_t f = u2 >> 1, g = u2 >> 2;
    if (dots_[2] && (noise.n & 2) != 0) f = g = (u2 >> 2) + (u2 >> 3);
    const int32_t u3 = Decide(3, (u0 >> 3) + (u1 >> 3) + f + l[3], base, 0x888, noise);
    int32_t* E = e_ + x_;
    E[-2] = st_.pendLeft;
    E[-1] = st_.pendRight + (u0 >> 3) + g;
    st_.pendLeft = st_.pendNext + (u2 >> 3) + (u3 >> 2);
    st_.pendNext = u3 >> 3;
    st_.pendRight = (u2 >> 3) + (u3 >> 3);
    st_.carry = (u1 >> 2) + (u1 >> 3) + (u3 >> 2);
    st_.carryLow = (u1 >> 2) + (u3 >> 2);
    Remember();
  }

  void PixelLow(int32_t s, int32_t d0, int32_t d1, const int32_t l[4], const Noise& noise) {
    const int32_t base = Threshold(s);
    const bool sparse = s <= 1600;  // p0 and p3 look five blocks back
    const int32_t u0 = Decide(0, d0 + l[0] + st_.carry, base, sparse ? 0x33333 : 0x333, noise);
    const int32_t u1 = Decide(1, d1 + (u0 >> 2) + (u0 >> 3) + l[1], base, 0x222, noise);
    const int32_t u2 = Decide(2, (u0 >> 2) + (u1 >> 2) + l[2] + st_.carryLow, base, 0x444, noise);
    const int32_t u3 = Decide(3, (u0 >> 2) + (u0 >> 3) + (u1 >> 3) + (u2 >> 2) + (u2 >> 3) + l[3], base,
                              sparse ? 0x88888 : 0x888, noise);
    int32_t* E = e_ + x_;
    E[-2] = st_.pendLeft + (u2 >> 3);
    E[-1] = st_.pendRight + (u3 >> 3);
    E[3] += u3 >> 3;
    st_.pendLeft = st_.pendNext + (u2 >> 3) + (u3 >> 3);
    st_.pendNext = (u3 >> 3) + (u3 >> 4);
    st_.pendRight = (u2 >> 2) + (u3 >> 3);
    st_.carry = (u1 >> 2) + (u1 >> 3) + (u2 >> 3) + (u3 >> 3);
    st_.carryLow = (u1 >> 2) + (u3 >> 3) + (u3 >> 4);
    Remember();
  }

  // D and D' differ only in how far back p0 looks.
  void PixelHigh(int32_t s, int32_t d0, int32_t d1, const int32_t l[4], const Noise& noise, uint32_t gate0) {
    const int32_t base = Threshold(s);
    const int32_t u0 = Decide(0, d0 + l[0] + st_.carry, base, gate0, noise);
    const int32_t u1 = Decide(1, d1 + (u0 >> 2) + (u0 >> 3) + l[1], base, 0x22, noise);
    const int32_t u2 = Decide(2, (u0 >> 2) + (u0 >> 3) + (u1 >> 2) + l[2] + st_.carryLow, base, 0x44, noise);
    const int32_t u3 = Decide(3, (u0 >> 2) + (u1 >> 2) + (u2 >> 2) + (u2 >> 5) + l[3], base, 0x88, noise);
    int32_t* E = e_ + x_;
    E[-2] = st_.pendLeft;
    E[-1] = st_.pendRight + (u2 >> 2) - (u2 >> 5);
    st_.pendLeft = st_.pendNext + (u2 >> 2) + (u2 >> 5) + (u3 >> 3);
    st_.pendNext = u3 >> 2;
    st_.pendRight = (u2 >> 2) - (u2 >> 5) + (u3 >> 2);
    st_.carry = (u1 >> 2) + (u3 >> 3);
    st_.carryLow = (u1 >> 2) + (u3 >> 2);
    Remember();
  }

  // Four dots consume the block's own levels exactly; what came in moves on.
  void Full(int32_t d0, int32_t d1) {
    dots_[0] = dots_[1] = dots_[2] = dots_[3] = 1;
    NoDot(d0 + d1 + st_.carry + st_.carryLow);
  }

 private:
  const HtEngine1Work& w_;
  Stage& st_;
  int32_t* e_;
  int32_t x_;
  uint32_t* dots_;
};

}  // namespace

OneBitRegime OneBitRegimeOf(int32_t s) {
  if (s <= 0) return OneBitRegime::kEmpty;
  if (s <= 575) return OneBitRegime::kLight;
  if (s <= 832) return OneBitRegime::kLightGuarded;
  if (s <= 2560) return OneBitRegime::kPixelLow;
  if (s <= 3072) return OneBitRegime::kPixelMiddle;
  if (s <= 6528) return OneBitRegime::kPixelHigh;
  if (s <= 11520) return OneBitRegime::kPixelBand;
  if (s == kFullBlock) return OneBitRegime::kFull;
  return OneBitRegime::kPixelHigh;  // 11521..16319, and sums of levels above one dot
}

void Ht1Line1BitDiffusion(const OneBitLineArgs& a) {
  HtEngine1Work& w = *a.work;
  Noise noise(NextRandom(&w.randomState));
  Stage st;
  OneBitPlaneOutput out(a.out[0], a.out[1], *a.tables, a.startPosition);
  out.SetWord(0, a.words[0]);
  out.SetWord(1, a.words[1]);
  PairWalk walk(a.levels, a.detail, a.tables->bitTable);
  int32_t* e = a.errors;

  for (int32_t k = 0; k < kZoneCount; ++k) {
    const ZoneRecord& zone = a.window->zone[k];
    ZoneLevels level(w, *a.table, zone, k, a.bandSet);
    for (int32_t x = zone.start; x < zone.end; x += 2) {
      level.AtColumn(x);
      const int32_t d0 = e[x], d1 = e[x + 1];
      uint32_t dots[4] = {0, 0, 0, 0};
      Block block(w, st, e, x, dots);
      const uint32_t v = walk.level();
      int32_t l[4] = {0, 0, 0, 0};
      int32_t s = 0;
      bool blank = false;
      if (walk.detail()) {
        for (int32_t i = 0; i < 4; ++i) l[i] = level.Entry(DetailEntry(v, i)).v[2];
        s = l[0] + l[1] + l[2] + l[3];
      } else if (v == 0) {
        blank = true;  // a stored byte 0 takes no noise
      } else {
        l[0] = l[1] = l[2] = l[3] = level.Entry(2 * v).v[2];
        s = 4 * l[0];
      }
      if (!blank) noise.Step();

      switch (blank ? OneBitRegime::kEmpty : OneBitRegimeOf(s)) {
        case OneBitRegime::kEmpty:
          block.Empty(d0, d1);
          break;
        case OneBitRegime::kLight:
          block.Light(s, d0, d1, noise);
          break;
        case OneBitRegime::kLightGuarded:
          block.LightGuarded(s, d0, d1, l, noise);
          break;
        case OneBitRegime::kPixelLow:
          block.PixelLow(s, d0, d1, l, noise);
          break;
        case OneBitRegime::kPixelMiddle:
          block.PixelMiddle(s, d0, d1, l, noise);
          break;
        case OneBitRegime::kPixelHigh:
          block.PixelHigh(s, d0, d1, l, noise, 0x111);
          break;
        case OneBitRegime::kPixelBand:
          block.PixelHigh(s, d0, d1, l, noise, 0x11);
          break;
        case OneBitRegime::kFull:
          block.Full(d0, d1);
          break;
      }
      if (!blank && s != 0) st.idleCount = kIdleBlocks;
      out.PutPair(dots[0] | dots[1] << 1, dots[2] | dots[3] << 1);
      walk.Next();
    }
  }
  out.Finish(w.band.bitOffset, w.band.width);
  const int32_t f = FinalColumn(*a.window);
  e[f - 2] = st.pendLeft;
  e[f - 1] = st.pendRight;
}

}  // namespace dithra
