// What the three two-bit error-diffusion routines share: the carried values
// of a pass, the noise, the pixel decisions of the medium and the small
// pass, the per-pixel shapes that more than one ratio uses, and the routine
// body (large dots by the matrix, medium pass, small pass, final stores)
// around a ratio's two passes.
//
// Both passes work on the scale on which a dot is worth 4080; `>>` is an
// arithmetic shift. The medium pass keeps its errors in rowA (E), the small
// pass in rowB (F); around the pair at x a pass reads E[x] and E[x + 1],
// writes E[x - 2] and E[x - 1] and adds into entries on either side, all
// within the rows' margins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "render/halftone/engine2/kernels/ht2_two_bit_walk.h"
#include "render/halftone/support/random_state.h"

namespace dithra {

constexpr int32_t kHt2Dot = 4080;

// The pass's level threshold, diffusionThresholds[sum >> 6]. Four pixels of
// one dot each sum to 16320 at most, but rows of 12-bit values at full scale
// give 4095 a pixel and the expansion between two of them may round up to
// 4096: four of those (16384) take the last entry, not one past the table.
inline int32_t Ht2LevelThreshold(const int32_t* curve, int32_t sum) {
  constexpr int32_t kLast = 255;
  const int32_t i = sum >> 6;
  return curve[i < kLast ? i : kLast];
}

// The values a pass carries from pair to pair within one call (named as the
// first engine names its stage's).
struct Ht2PassState {
  int32_t carry = 0;      // to the next pair's first pixel
  int32_t carryLow = 0;   // to the next pair's third pixel
  int32_t pendLeft = 0;   // stored by the next pair at its x - 2
  int32_t pendRight = 0;  // base of the next pair's store at its x - 1
  int32_t pendNext = 0;   // part of the next pair's pendLeft
  uint32_t history = 0;   // four decision bits per per-pixel pair, newest low
  int32_t idleCount = 0;
};

// Four noise bits a pass, refilled from a generator seeded once per call.
struct Ht2Noise {
  uint32_t seed;
  uint32_t bits = 0;
  // The medium pass refills with 17, the small pass with 9.
  uint32_t Next(uint32_t multiplier) {
    bits >>= 4;
    if (bits == 0) {
      seed = seed * multiplier - 1u;
      bits = seed >> 16;
    }
    return bits;
  }
};

// The pass's view of one pair: its error row at x, its four thresholds and
// sum, the level threshold, the noise, and the codes it may add dots to.
struct Ht2PassPair {
  int32_t* e;    // the pass's row at the pair's x
  int32_t v[4];  // the pass's thresholds of pixels 0..3
  int32_t sum;
  int32_t t;  // Ht2LevelThreshold(diffusionThresholds, sum)
  uint32_t noise;
  int32_t r;        // (noise AND 31) x 32 + 192
  uint32_t* codes;  // pixel j at bits 2j
};

// Dot decisions of a pass. A pixel is dotted when its code's high bit is
// set (large in the medium pass; medium or large in the small pass); the
// medium pass ORs a medium code (a large dot stays large), the small pass
// gives a small dot only to a pixel that is not dotted.
template <bool kSmall>
struct Ht2Pixels {
  uint32_t* codes;
  uint32_t bits = 0;

  bool Dotted(int32_t j) const { return (*codes >> (2 * j + 1) & 1u) != 0; }
  bool AnyDotted() const { return (*codes & 0xAAu) != 0; }
  void Give(int32_t j) {
    if (!kSmall) {
      *codes |= 2u << (2 * j);
    } else if (!Dotted(j)) {
      *codes |= 1u << (2 * j);
    }
  }
  // A dotted pixel counts as a dot; another gets one above its limit.
  void Count(int32_t j, int32_t& z, int32_t limit) {
    if (Dotted(j)) {
      bits |= 1u << j;
      z -= kHt2Dot;
    } else if (z > limit) {
      Give(j);
      bits |= 1u << j;
      z -= kHt2Dot;
    }
  }
  // Above its limit the pixel gets the pass's dot (if it can take one) and
  // counts; a dotted pixel below its limit does not count.
  void Test(int32_t j, int32_t& z, int32_t limit) {
    if (z > limit) {
      Give(j);
      bits |= 1u << j;
      z -= kHt2Dot;
    }
  }
  bool Has(int32_t j) const { return (bits >> j & 1u) != 0; }
};

// A blank block: once the idle count has run out, 0 behind the pair and
// nothing carried on (true); before that the count falls and the caller's
// quiet rule passes the errors on (false).
inline bool Ht2IdleSpent(Ht2PassState& s, int32_t* E) {
  if (s.idleCount != 0) {
    --s.idleCount;
    return false;
  }
  E[-2] = 0;
  E[-1] = 0;
  s.pendLeft = 0;
  s.pendNext = 0;
  s.carry = 0;
  return true;
}

// A full block: every pixel gets the pass's dot (where it can take one).
template <bool kSmall>
void Ht2GiveAll(const Ht2PassPair& q) {
  Ht2Pixels<kSmall> px{q.codes};
  for (int32_t j = 0; j < 4; ++j) px.Give(j);
}

// The one-pass-pair regimes' total: the pair's sum with the error before and
// above it, less a dot already there when `lessDotted`.
template <bool kSmall>
int32_t Ht2PairTotal(const Ht2PassState& s, const Ht2PassPair& q, const Ht2Pixels<kSmall>& px, bool lessDotted) {
  const int32_t total = q.sum + q.e[0] + q.e[1] + s.carryLow + s.carry;
  return lessDotted && px.AnyDotted() ? total - kHt2Dot : total;
}

// Whether a one-dot regime places its dot: its total above t raised by the
// pair's noise.
inline bool Ht2OneDotPlaces(const Ht2PassPair& q, int32_t total) {
  return total > q.t + static_cast<int32_t>(q.noise & 15u) * 4;
}

// The limit rules of the per-pixel shapes: t raised by r when the rule holds.
inline bool Ht2UsualRaise(uint32_t history, uint32_t mask, uint32_t noise) {
  return (history & mask) != 0 || (noise & 14u) == 0;
}
inline bool Ht2StrictRaise(uint32_t history, uint32_t mask, uint32_t noise) {
  return (history & mask) != 0 && (noise & 6u) != 0;
}

// The first two shapes' limit of pixel j over the last three recorded pairs:
// `strictPixel` takes the strict rule, the others the usual one.
inline int32_t Ht2PairLimit(const Ht2PassState& s, const Ht2PassPair& q, int32_t j, int32_t strictPixel) {
  const uint32_t mask = 0x111u << j;
  const bool raise =
      j == strictPixel ? Ht2StrictRaise(s.history, mask, q.noise) : Ht2UsualRaise(s.history, mask, q.noise);
  return raise ? q.t + q.r : q.t;
}

// First per-pixel shape (rung 2 at 1:1 and 2:1): history of the last
// three recorded pairs; pixel 1 takes the strict rule.
template <bool kSmall>
void Ht2FirstShape(Ht2PassState& s, const Ht2PassPair& q) {
  int32_t* E = q.e;
  Ht2Pixels<kSmall> px{q.codes};
  auto limit = [&](int32_t j) { return Ht2PairLimit(s, q, j, 1); };
  int32_t z0 = E[0] + s.carry + q.v[0];
  px.Count(0, z0, limit(0));
  int32_t z1 = E[1] + (z0 >> 3) + (z0 >> 2) + q.v[1];
  px.Count(1, z1, limit(1));
  int32_t z2 = (z0 >> 2) + (z1 >> 2) + s.carryLow + q.v[2];
  px.Count(2, z2, limit(2));
  int32_t z3 = (z2 >> 2) + (z2 >> 3) + (z1 >> 3) + (z0 >> 3) + (z0 >> 2) + q.v[3];
  px.Count(3, z3, limit(3));
  s.history = s.history << 4 | px.bits;
  const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
  E[3] += z3 >> 3;
  E[-2] = s.pendLeft + (z2 >> 3);
  E[-1] = oldPendRight + (z3 >> 3);
  s.pendLeft = oldPendNext + (z2 >> 3) + (z3 >> 3);
  s.pendRight = (z3 >> 3) + (z2 >> 2);
  s.carryLow = (z1 >> 2) + (z3 >> 4) + (z3 >> 3);
  s.carry = (z1 >> 3) + (z1 >> 2) + (z2 >> 3) + (z3 >> 3);
  s.pendNext = (z3 >> 4) + (z3 >> 3);
}

// Second per-pixel shape (rung 3 at 1:1 and 2:1): pixel 2 takes the
// strict rule, and a dot there with noise bit 1 narrows its shares.
template <bool kSmall>
void Ht2SecondShape(Ht2PassState& s, const Ht2PassPair& q) {
  int32_t* E = q.e;
  Ht2Pixels<kSmall> px{q.codes};
  auto limit = [&](int32_t j) { return Ht2PairLimit(s, q, j, 2); };
  int32_t z0 = E[0] + s.carry + q.v[0];
  px.Count(0, z0, limit(0));
  int32_t z1 = E[1] + (z0 >> 1) + q.v[1];
  px.Count(1, z1, limit(1));
  int32_t z2 = (z1 >> 2) + (z0 >> 2) + s.carryLow + q.v[2];
  px.Count(2, z2, limit(2));
  int32_t h2 = z2 >> 2, g = z2 >> 1;
  if (px.Has(2) && (q.noise & 2u) != 0) h2 = g = (z2 >> 2) + (z2 >> 3);
  int32_t z3 = g + (z1 >> 3) + (z0 >> 3) + q.v[3];
  px.Count(3, z3, limit(3));
  s.history = s.history << 4 | px.bits;
  const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
  E[-2] = s.pendLeft;
  E[-1] = h2 + (z0 >> 3) + oldPendRight;
  s.pendLeft = (z3 >> 2) + (z2 >> 3) + oldPendNext;
  s.pendRight = (z3 >> 3) + (z2 >> 3);
  s.carryLow = (z3 >> 2) + (z1 >> 2);
  s.carry = (z3 >> 2) + (z1 >> 3) + (z1 >> 2);
  s.pendNext = z3 >> 3;
}

// Third per-pixel shape (rung 4 at 1:1 and 2:1, rung 5 at 4:1 with
// its own limit rule): limit(j) gives pixel j's limit.
template <bool kSmall, typename Limit>
void Ht2ThirdShape(Ht2PassState& s, const Ht2PassPair& q, Limit&& limit) {
  int32_t* E = q.e;
  Ht2Pixels<kSmall> px{q.codes};
  int32_t z0 = E[0] + s.carry + q.v[0];
  px.Count(0, z0, limit(0));
  int32_t z1 = E[1] + (z0 >> 3) + (z0 >> 2) + q.v[1];
  px.Count(1, z1, limit(1));
  int32_t z2 = (z1 >> 2) + (z0 >> 3) + (z0 >> 2) + s.carryLow + q.v[2];
  px.Count(2, z2, limit(2));
  int32_t z3 = (z2 >> 2) + (z2 >> 5) + (z1 >> 2) + (z0 >> 2) + q.v[3];
  px.Count(3, z3, limit(3));
  s.history = s.history << 4 | px.bits;
  const int32_t oldPendRight = s.pendRight, oldPendNext = s.pendNext;
  E[-2] = s.pendLeft;
  E[-1] = (z2 >> 2) - (z2 >> 5) + oldPendRight;
  s.pendLeft = (z2 >> 5) + (z3 >> 3) + (z2 >> 2) + oldPendNext;
  s.pendRight = (z3 >> 2) - (z2 >> 5) + (z2 >> 2);
  s.carryLow = (z3 >> 2) + (z1 >> 2);
  s.carry = (z1 >> 2) + (z3 >> 3);
  s.pendNext = z3 >> 2;
}

template <bool kSmall>
void Ht2ThirdShapeUsual(Ht2PassState& s, const Ht2PassPair& q) {
  Ht2ThirdShape<kSmall>(s, q,
                       [&](int32_t j) { return Ht2UsualRaise(s.history, 0x11u << j, q.noise) ? q.t + q.r : q.t; });
}

// The total a quiet pair passes on: its errors and what the last pair carried.
inline int32_t Ht2QuietTotal(const Ht2PassState& s, const Ht2PassPair& q) {
  return q.e[0] + q.e[1] + s.carryLow + s.carry;
}

// The rungs of a ratio's ladder above `kRung`: the first whose bound the
// pair's sum does not pass decides the pair, the last (above every bound)
// takes the rest.
template <typename Ratio, bool kSmall, size_t kRung = 0>
inline void Ht2Climb(Ht2PassState& s, const Ht2PassPair& q) {
  constexpr size_t kBounds = sizeof(Ratio::kRungBounds) / sizeof(Ratio::kRungBounds[0]);
  if constexpr (kRung == kBounds) {
    Ratio::template Rung<kSmall, kRung>(s, q);
  } else if (q.sum <= Ratio::kRungBounds[kRung]) {
    Ratio::template Rung<kSmall, kRung>(s, q);
  } else {
    Ht2Climb<Ratio, kSmall, kRung + 1>(s, q);
  }
}

// One pass of one pair at every ratio: a blank pair idles (Ht2IdleSpent,
// else the ratio's quiet rule), a full one (every pixel a dot's worth) gives
// every pixel the pass's dot and passes its total on quietly, any other
// climbs the ratio's rungs. Ratio provides kIdle, kRungBounds (ascending
// upper sums of every rung but the last), Rung<kSmall, i>(state, pair) and
// Quiet(state, row, total).
template <typename Ratio, bool kSmall>
void Ht2Ladder(Ht2PassState& s, const Ht2PassPair& q) {
  if (q.sum == 0) {
    if (!Ht2IdleSpent(s, q.e)) Ratio::Quiet(s, q.e, Ht2QuietTotal(s, q));
    return;
  }
  s.idleCount = Ratio::kIdle;
  if (q.sum == 4 * kHt2Dot) {
    Ht2GiveAll<kSmall>(q);
    Ratio::Quiet(s, q.e, Ht2QuietTotal(s, q));
    return;
  }
  Ht2Climb<Ratio, kSmall>(s, q);
}

// The routine body around a ratio's ladder (Ht2Ladder).
template <typename Ratio>
void Ht2DiffuseInkLine(HtEngine2& e, const Ht2InkLine& a) {
  Ht2Noise noise{NextRandom(&e.random)};
  Ht2PassState medium, small;
  medium.idleCount = small.idleCount = Ratio::kIdle;
  const int32_t* curve = e.tables.diffusionThresholds;
  int32_t* const rowA = a.rowA;
  int32_t* const rowB = a.rowB;
  const int32_t last = Ht2WalkInkLine(e, a, [&](int32_t x, const Ht2PairThresholds& th, const int16_t* c) {
    const int32_t* t0 = th.pixel[0];
    const int32_t* t1 = th.pixel[1];
    const int32_t* t2 = th.pixel[2];
    const int32_t* t3 = th.pixel[3];
    // Large dots by the matrix, each pixel on its own.
    uint32_t codes = (t0[2] > c[0] ? 3u : 0u) | (t1[2] > c[2] ? 3u << 2 : 0u) | (t2[2] > c[1] ? 3u << 4 : 0u) |
                     (t3[2] > c[3] ? 3u << 6 : 0u);
    Ht2PassPair q;
    q.codes = &codes;
    q.e = rowA + x;
    q.v[0] = t0[1];
    q.v[1] = t1[1];
    q.v[2] = t2[1];
    q.v[3] = t3[1];
    q.sum = q.v[0] + q.v[1] + q.v[2] + q.v[3];
    q.t = Ht2LevelThreshold(curve, q.sum);
    q.noise = noise.Next(17);
    q.r = static_cast<int32_t>(q.noise & 31u) * 32 + 192;
    Ht2Ladder<Ratio, false>(medium, q);
    q.e = rowB + x;
    q.v[0] = t0[0];
    q.v[1] = t1[0];
    q.v[2] = t2[0];
    q.v[3] = t3[0];
    q.sum = q.v[0] + q.v[1] + q.v[2] + q.v[3];
    q.t = Ht2LevelThreshold(curve, q.sum);
    q.noise = noise.Next(9);
    q.r = static_cast<int32_t>(q.noise & 31u) * 32 + 192;
    Ht2Ladder<Ratio, true>(small, q);
    return codes;
  });
  if (last < 0) return;
  rowA[last] = medium.pendLeft;
  rowA[last + 1] = medium.pendRight;
  rowB[last] = small.pendLeft;
  rowB[last + 1] = small.pendRight;
}

}  // namespace dithra
