// A second, plain transcription of the second engine's two-bit line
// routines (threshold matrix; error diffusion at 1:1, 2:1 and 4:1), written
// step by step from their description and sharing no code with them: its
// oracles' noise generator, zone walk, code masks, output words and error
// arithmetic. The tests run both on the same random lines and ask for
// identical bytes, error rows and generator state.
#pragma once

#include <cstdint>

#include "testing/harness/dithra/oracle_rng.h"

namespace ht2_oracle {

using dithra_oracle::Rng;  // the engine's generator, as its description gives it

// Covers the pixels from start up to, but not including, end. A nonzero plain marks a zone that
// takes its thresholds from one level set without blending; length is the divisor of the blend
// weight, so it may be zero in a plain zone but not in a ramp.
struct Zone {
  int32_t start, end, length, plain;
};

enum class Routine { kMatrix, kRatio11, kRatio21, kRatio41 };

// What RunLine needs to render one ink over a pair of lines. cut holds the pixels to walk, while
// whole holds the uncut zones that blend weights are measured from. word0 and word1 arrive with
// any pixels left of position already placed, and the error rows are updated in place.
struct Line {
  Zone cut[5];
  Zone whole[5];
  uint32_t word0, word1;
  const int32_t* tables;  // [set][grey][small, medium, large]
  int32_t set;
  // Lies four entries before the cells of the first pair, because RunLine steps the index before
  // it reads.
  uint32_t index;
  const int16_t* cells;
  int32_t w, h;
  const uint32_t* grey;
  uint8_t* out0;
  uint8_t* out1;
  int32_t position;
  uint32_t width, bitOffset;
  // rowA belongs to the medium pass and rowB to the small pass. The 4:1 routine writes from x - 17
  // to x + 18, so both rows need that much room outside the printed pixels.
  int32_t* rowA;  // at x = 0
  int32_t* rowB;
  const int32_t* curve;
  // The 2:1 one-dot rule for sums 129..320 with q = 0 as first described:
  // add to E[x - 1] instead of replacing it.
  bool addAtBack = false;
};

// Bit position of pixel p's two-bit code in a word that is stored low byte first, with the
// leftmost pixel in the top bits of its byte. Pixel 5 gives 12, which is bits 5 and 4 of byte 1. p
// must be 0 to 15.
inline uint32_t MaskShift(int32_t p) {
  static const uint32_t kShift[16] = {6, 4, 2, 0, 14, 12, 10, 8, 22, 20, 18, 16, 30, 28, 26, 24};
  return kShift[p];
}

// The state of one pass (medium or small).
struct Pass {
  // Error still on its way to later pixels. Cy goes to the next pair's upper left pixel and Ah to
  // its lower left one. P0, P1 and P2 are row entries for x, x + 1 and x + 2 that cannot be stored
  // yet: the next pair may still add to the first two, and its own P0 takes in P2.
  int32_t Ah = 0, Cy = 0, P0 = 0, P1 = 0, P2 = 0;
  // Dot history, four bits per pair with bit j for pixel j. The newest pair sits in the low
  // nibble, and a pair that goes through no per-pixel shape adds nothing to it.
  uint32_t Hi = 0;
  // Empty pairs left before the pass stops spreading leftover error and clears it instead.
  int32_t Id = 0;
};

// One pass's view of a 2 by 2 block: pixels 0 and 1 are the upper line, 2 and 3 the lower. A
// threshold goes up to 4080, the charge for one dot, so s runs from 0 to 16320.
struct PairCtx {
  int32_t* E;  // the pass's row
  int32_t x;
  int32_t s;      // block sum
  int32_t m[4];   // the pass's thresholds
  // Base limit that an error sum must exceed to earn a dot; noise jitter or r is added on top of
  // it.
  int32_t t;
  uint32_t N;
  // Raise of the limit near recent dots, 192 to 1184 in steps of 32, taken from the low five bits
  // of N.
  int32_t r;
  int32_t code[4];
  bool small;  // which pass
};

// True for codes 2 and 3, so a small dot (code 1) does not count as dotted.
inline bool Dotted(const PairCtx& c, int j) { return (c.code[j] & 2) != 0; }
inline bool AnyDotted(const PairCtx& c) {
  return Dotted(c, 0) || Dotted(c, 1) || Dotted(c, 2) || Dotted(c, 3);
}
// The medium pass sets bit 1, which turns 0 into 2 and leaves a large dot at 3. The small pass
// sets bit 0 on undotted pixels and leaves the rest alone, because setting it on a medium dot
// would turn code 2 into 3.
inline void GiveDot(PairCtx& c, int j) {
  if (c.small) {
    if (!Dotted(c, j)) c.code[j] = c.code[j] | 1;
  } else {
    c.code[j] = c.code[j] | 2;
  }
}

// ---- 1:1 ----

inline void Quiet11(Pass& p, PairCtx& c, int32_t T) {
  // No dot was placed, so the whole of T moves on in quarters: to the next pair through Cy, and to
  // x - 1, x and x + 2 of the row. With T = 100 each gets 25. The shifts round down, so T = 102
  // also gives 25 each and drops 2.
  int32_t* E = c.E;
  const int32_t x = c.x;
  const int32_t oldP1 = p.P1, oldP2 = p.P2;
  p.Cy = T >> 2;
  E[x - 2] = p.P0;
  E[x - 1] = oldP1 + p.Cy;
  p.P0 = oldP2 + p.Cy;
  p.P2 = p.Cy;
  p.Ah = 0;
  p.P1 = 0;
}

// Per-pixel tests: rule 0 usual, 1 strict (and 6), 2 history only.
inline int32_t LimitOf(const Pass& p, const PairCtx& c, uint32_t mask, int rule) {
  bool raise;
  // N & 14 is zero for one in eight values of the low nibble (0 and 1), so rule 0 sometimes raises
  // the limit even with no recent dot.
  if (rule == 0) raise = (p.Hi & mask) != 0 || (c.N & 14) == 0;
  else if (rule == 1) raise = (p.Hi & mask) != 0 && (c.N & 6) != 0;
  else raise = (p.Hi & mask) != 0;
  return raise ? c.t + c.r : c.t;
}

// Settles one pixel. A pixel that already has a dot is charged 4080 without a test; another must
// exceed the limit, and a sum equal to it gets nothing. z leaves as the error to pass on, so
// pixels have to be settled in order 0 to 3, since later sums take shares of earlier ones.
inline void CountPixel(PairCtx& c, int j, int32_t& z, int32_t limit, uint32_t& bits) {
  if (Dotted(c, j)) {
    bits |= 1u << j;
    z -= 4080;
  } else if (z > limit) {
    GiveDot(c, j);
    bits |= 1u << j;
    z -= 4080;
  }
}

// shape 1, 2 or 3 of the 1:1 routine; masks and rules per pixel given.
inline void PerPixel11(Pass& p, PairCtx& c, int shape, const uint32_t masks[4], const int rules[4]) {
  // The three shapes differ in how the error is split, but in each one the shares of a pixel add
  // up to the whole, apart from rounding. In shape 1, z0 gives 3/8 to z1, 1/4 to z2 and 3/8 to z3.
  // Changing one weight means changing another, or the tone drifts.
  int32_t* E = c.E;
  const int32_t x = c.x;
  uint32_t bits = 0;
  int32_t z0, z1, z2, z3, h2 = 0, g = 0;
  const int32_t oldP1 = p.P1, oldP2 = p.P2, oldP0 = p.P0;
  z0 = E[x] + p.Cy + c.m[0];
  CountPixel(c, 0, z0, LimitOf(p, c, masks[0], rules[0]), bits);
  if (shape == 2) z1 = E[x + 1] + (z0 >> 1) + c.m[1];
  else z1 = E[x + 1] + (z0 >> 3) + (z0 >> 2) + c.m[1];
  CountPixel(c, 1, z1, LimitOf(p, c, masks[1], rules[1]), bits);
  if (shape == 1) z2 = (z0 >> 2) + (z1 >> 2) + p.Ah + c.m[2];
  else if (shape == 2) z2 = (z1 >> 2) + (z0 >> 2) + p.Ah + c.m[2];
  else z2 = (z1 >> 2) + (z0 >> 3) + (z0 >> 2) + p.Ah + c.m[2];
  CountPixel(c, 2, z2, LimitOf(p, c, masks[2], rules[2]), bits);
  if (shape == 1) {
    z3 = (z2 >> 2) + (z2 >> 3) + (z1 >> 3) + (z0 >> 3) + (z0 >> 2) + c.m[3];
  } else if (shape == 2) {
    h2 = z2 >> 2;
    g = z2 >> 1;
    // Moves an eighth of z2 from pixel 3 to the row entry at x - 1 when pixel 2 has a dot and the
    // noise bit is set. The split goes from 1/2 and 1/4 to 3/8 and 3/8, so the total stays the
    // same.
    if ((bits & 4) != 0 && (c.N & 2) != 0) {
      h2 = (z2 >> 2) + (z2 >> 3);
      g = h2;
    }
    z3 = g + (z1 >> 3) + (z0 >> 3) + c.m[3];
  } else {
    z3 = (z2 >> 2) + (z2 >> 5) + (z1 >> 2) + (z0 >> 2) + c.m[3];
  }
  CountPixel(c, 3, z3, LimitOf(p, c, masks[3], rules[3]), bits);
  // Shifted after the four tests, so that LimitOf sees earlier pairs and not the current one.
  p.Hi = (p.Hi << 4) | bits;
  if (shape == 1) {
    E[x + 3] += z3 >> 3;
    E[x - 2] = oldP0 + (z2 >> 3);
    E[x - 1] = oldP1 + (z3 >> 3);
    p.P0 = oldP2 + (z2 >> 3) + (z3 >> 3);
    p.P1 = (z3 >> 3) + (z2 >> 2);
    p.Ah = (z1 >> 2) + (z3 >> 4) + (z3 >> 3);
    p.Cy = (z1 >> 3) + (z1 >> 2) + (z2 >> 3) + (z3 >> 3);
    p.P2 = (z3 >> 4) + (z3 >> 3);
  } else if (shape == 2) {
    E[x - 2] = oldP0;
    E[x - 1] = h2 + (z0 >> 3) + oldP1;
    p.P0 = (z3 >> 2) + (z2 >> 3) + oldP2;
    p.P1 = (z3 >> 3) + (z2 >> 3);
    p.Ah = (z3 >> 2) + (z1 >> 2);
    p.Cy = (z3 >> 2) + (z1 >> 3) + (z1 >> 2);
    p.P2 = z3 >> 3;
  } else {
    E[x - 2] = oldP0;
    E[x - 1] = (z2 >> 2) - (z2 >> 5) + oldP1;
    p.P0 = (z2 >> 5) + (z3 >> 3) + (z2 >> 2) + oldP2;
    p.P1 = (z3 >> 2) - (z2 >> 5) + (z2 >> 2);
    p.Ah = (z3 >> 2) + (z1 >> 2);
    p.Cy = (z1 >> 2) + (z3 >> 3);
    p.P2 = z3 >> 2;
  }
}

// The masks pick the same pixel in the last three pairs: 0x222 is bit 1 of three nibbles.
inline void Shape1(Pass& p, PairCtx& c) {
  const uint32_t masks[4] = {0x111, 0x222, 0x444, 0x888};
  const int rules[4] = {0, 1, 0, 0};
  PerPixel11(p, c, 1, masks, rules);
}
inline void Shape2(Pass& p, PairCtx& c) {
  const uint32_t masks[4] = {0x111, 0x222, 0x444, 0x888};
  const int rules[4] = {0, 0, 1, 0};
  PerPixel11(p, c, 2, masks, rules);
}
// Looks back two pairs instead of three, so dots may follow each other more closely in these
// darker blocks.
inline void Shape3(Pass& p, PairCtx& c) {
  const uint32_t masks[4] = {0x11, 0x22, 0x44, 0x88};
  const int rules[4] = {0, 0, 0, 0};
  PerPixel11(p, c, 3, masks, rules);
}

// Runs one pass over one pair at 1:1, choosing the method by the block sum. Sums up to 768 place
// at most one dot from the pooled error of the block; higher sums test each pixel, and a full
// block gets four dots untested.
inline void Pass11(Pass& p, PairCtx& c) {
  int32_t* E = c.E;
  const int32_t x = c.x;
  const int32_t s = c.s;
  // An empty block places no dot but still spreads leftover error for five pairs in a row; the
  // sixth clears it. Ah and P1 need no clearing there, because Id reaches zero through Quiet11,
  // which has already zeroed both.
  if (s == 0) {
    if (p.Id == 0) {
      E[x - 2] = 0;
      E[x - 1] = 0;
      p.P0 = 0;
      p.P2 = 0;
      p.Cy = 0;
    } else {
      p.Id = p.Id - 1;
      const int32_t T = E[x] + E[x + 1] + p.Ah;
      Quiet11(p, c, p.Cy + T);
    }
    return;
  }
  p.Id = 5;
  if (s <= 384) {
    int32_t T = s + E[x] + E[x + 1] + p.Ah + p.Cy;
    // The larger dot already in the block is paid for here, so the small pass adds its own dot
    // only where error is left over.
    if (c.small && AnyDotted(c)) T = T - 4080;
    // The jitter adds 0 to 60 to the limit, and the low two bits of the same noise choose which
    // pixel gets the dot.
    if (T > c.t + static_cast<int32_t>(c.N & 15) * 4) {
      const int q = static_cast<int>(c.N & 3);
      GiveDot(c, q);
      T = T - 4080;
      const int32_t oldP1 = p.P1, oldP2 = p.P2;
      E[x - 2] = p.P0;
      p.Cy = T >> 3;
      E[x - 3] += p.Cy;
      p.Ah = T >> 4;
      E[x - 5] += p.Ah;
      E[x + 4] += p.Ah;
      E[x + 6] += p.Ah;
      E[x - 1] = oldP1 + p.Cy;
      p.P0 = oldP2 + p.Cy;
      p.P1 = p.Cy;
      p.P2 = p.Cy;
      // Lighter blocks spread the charge wider by taking it from P1 and Ah, so the sum is
      // unchanged. With s = 100, q = 1 and T = -2080 after the dot, five places get -260 (Cy, P0,
      // P2, x - 1, x - 3) and six get -130 (P1, x - 7, x - 5, x + 4, x + 6, x + 8), which makes
      // -2080.
      if (s <= 128) {
        E[x - 7] += p.Ah;
        E[x + 8] += p.Ah;
        p.P1 = p.Ah;
        p.Ah = 0;
        if (s <= 64 || q == 0) {
          p.P1 = 0;
          E[x - 9] += T >> 5;
          E[x + 10] += T >> 5;
        }
      } else if (q == 0) {
        E[x - 7] += p.Ah;
        E[x + 8] += p.Ah;
        p.P1 = p.Ah;
        p.Ah = 0;
      }
    } else {
      Quiet11(p, c, T);
    }
  } else if (s <= 768) {
    int32_t T = s + E[x] + E[x + 1] + p.Ah + p.Cy;
    if (AnyDotted(c)) T = T - 4080;
    if (T > c.t + static_cast<int32_t>(c.N & 15) * 4) {
      const int q = static_cast<int>(c.N & 3);
      GiveDot(c, q);
      T = T - 4080;
      const int32_t oldP1 = p.P1, oldP2 = p.P2;
      p.Ah = 0;
      E[x - 2] = p.P0;
      E[x - 3] += T >> 4;
      E[x + 4] += T >> 3;
      E[x - 1] = oldP1 + (T >> 3);
      p.P1 = 0;
      p.P0 = (T >> 2) + (T >> 4) + oldP2;
      p.P2 = T >> 3;
      p.Cy = T >> 2;
      if (s <= 576 || q == 0) {
        E[x + 6] += T >> 4;
        // Pays for the share just given to x + 6.
        p.P0 = p.P0 - (T >> 4);
      }
    } else {
      Quiet11(p, c, T);
    }
  } else if (s <= 1536) {
    Shape1(p, c);
  } else if (s <= 3392) {
    Shape2(p, c);
  } else if (s != 16320) {
    Shape3(p, c);
  } else {
    // The block sum is left out of T because 16320 is exactly the charge for four dots, so the two
    // cancel and just the carried error is spread.
    for (int j = 0; j < 4; ++j) GiveDot(c, j);
    const int32_t T = E[x] + E[x + 1] + p.Ah;
    Quiet11(p, c, p.Cy + T);
  }
}

// ---- 2:1 ----

inline void Quiet21(Pass& p, PairCtx& c, int32_t T) {
  // Splits T as 3/8 to x - 1, 3/8 to Cy and 1/8 each to x and x + 2, a wider step than the even
  // quarters of Quiet11.
  int32_t* E = c.E;
  const int32_t x = c.x;
  const int32_t oldP1 = p.P1, oldP2 = p.P2;
  E[x - 2] = p.P0;
  E[x - 1] = oldP1 + (T >> 3) + (T >> 2);
  p.P0 = (T >> 3) + oldP2;
  p.P2 = T >> 3;
  p.Cy = (T >> 3) + (T >> 2);
  p.Ah = 0;
  p.P1 = 0;
}

// The 2:1 counterpart of Pass11, with seven idle pairs and wider spreading in light blocks. Sums
// up to 576 place one dot from the pooled error, sums up to 832 test the pool first and then each
// pixel, and denser blocks reuse the 1:1 shapes.
inline void Pass21(Pass& p, PairCtx& c, bool addAtBack) {
  int32_t* E = c.E;
  const int32_t x = c.x;
  const int32_t s = c.s;
  if (s == 0) {
    if (p.Id == 0) {
      E[x - 2] = 0;
      E[x - 1] = 0;
      p.P0 = 0;
      p.P2 = 0;
      p.Cy = 0;
    } else {
      p.Id = p.Id - 1;
      Quiet21(p, c, E[x] + E[x + 1] + p.Ah + p.Cy);
    }
    return;
  }
  p.Id = 7;
  if (s == 16320) {
    for (int j = 0; j < 4; ++j) GiveDot(c, j);
    Quiet21(p, c, E[x] + E[x + 1] + p.Ah + p.Cy);
    return;
  }
  if (s <= 576) {
    int32_t T = s + E[x] + E[x + 1] + p.Ah + p.Cy;
    if (c.small && AnyDotted(c)) T -= 4080;
    if (!(T > c.t + static_cast<int32_t>(c.N & 15) * 4)) {
      Quiet21(p, c, T);
      return;
    }
    const int q = static_cast<int>(c.N & 3);
    GiveDot(c, q);
    T = T - 4080;
    const int32_t t3 = T >> 3, t4 = T >> 4;
    const int32_t oldP1 = p.P1, oldP2 = p.P2;
    // Starting values that the branches below overwrite where their split differs. Together with
    // the row entries, every branch hands out sixteen sixteenths of T.
    p.P2 = t4;
    p.Ah = t4;
    p.Cy = t3;
    E[x - 2] = p.P0;
    if (s <= 64) {
      // Twelve row entries get a sixteenth each; x - 1, P0, P2 and Cy take the other four. Entries
      // behind x wait for the next pair of lines, while those from x + 4 on are read again later
      // in this one.
      const int d[12] = {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12, 14, 16};
      for (int k = 0; k < 12; ++k) E[x + d[k]] += t4;
      E[x - 1] = oldP1 + t4;
      p.P0 = t4 + oldP2;
      p.P1 = 0;
      p.Ah = 0;
      p.Cy = t4;
    } else if (s <= 128) {
      const int d[10] = {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12};
      for (int k = 0; k < 10; ++k) E[x + d[k]] += t4;
      E[x - 1] = oldP1 + t4;
      p.P0 = t4 + oldP2;
      p.Cy = t4;
      if (q == 0) {
        E[x + 14] += t4;
        E[x + 16] += t4;
        p.P1 = 0;
        p.Ah = 0;
      } else {
        p.P1 = t4;
      }
    } else if (s <= 320) {
      E[x - 7] += t4;
      E[x - 3] += t4;
      E[x + 6] += t4;
      E[x + 8] += t4;
      if (q == 0) {
        const int d[6] = {-11, -9, -5, 4, 10, 12};
        for (int k = 0; k < 6; ++k) E[x + d[k]] += t4;
        // At this point E[x - 1] still holds what the previous pair read as its E[x + 1]. Adding
        // keeps that value in the row, while replacing drops it.
        if (addAtBack) E[x - 1] += oldP1 + t4;
        else E[x - 1] = oldP1 + t4;
        p.Cy = t4;
      } else {
        E[x - 5] += t3;
        E[x + 4] += t3;
        E[x - 1] = oldP1 + t3;
      }
      p.P1 = t4;
      p.P0 = t4 + oldP2;
    } else {
      E[x - 1] = oldP1 + t3;
      if (q == 0) {
        E[x - 7] += t4;
        E[x - 3] += t4;
        E[x + 6] += t4;
        E[x + 8] += t4;
        E[x - 5] += t3;
        E[x + 4] += t3;
        p.P0 = t4 + oldP2;
        p.P1 = t4;
      } else {
        E[x + 4] += T >> 1;
        E[x - 5] += t4;
        E[x - 3] += t3;
        p.P0 = t3 + oldP2;
        p.P1 = 0;
        p.P2 = 0;
        p.Ah = 0;
        p.Cy = t4;
      }
    }
    return;
  }
  if (s <= 832) {
    int32_t T = s + E[x] + E[x + 1] + p.Ah + p.Cy;
    if (AnyDotted(c)) T -= 4080;
    // The pooled error must pass the plain limit, without jitter, before single pixels are tried.
    // A block that passes can still end with no dot if no pixel exceeds its own limit.
    if (!(T > c.t)) {
      Quiet21(p, c, T);
      return;
    }
    uint32_t bits = 0;
    int32_t z[4];
    auto test = [&](int j) {
      // Covers the same pixel in the last five pairs. Unlike CountPixel, this test charges 4080
      // only when z exceeds the limit, whether or not the pixel has a dot already.
      const uint32_t mask = 0x11111u << j;
      const int32_t limit = ((p.Hi & mask) != 0 && (c.N & 6) != 0) ? c.t + c.r : c.t;
      if (z[j] > limit) {
        GiveDot(c, j);
        bits |= 1u << j;
        z[j] -= 4080;
      }
    };
    z[0] = E[x] + p.Cy + c.m[0];
    test(0);
    z[1] = E[x + 1] + (z[0] >> 3) + (z[0] >> 2) + c.m[1];
    test(1);
    z[2] = (z[0] >> 2) + (z[1] >> 2) + p.Ah + c.m[2];
    test(2);
    z[3] = (z[2] >> 2) + (z[2] >> 3) + (z[1] >> 4) + (z[1] >> 3) + (z[0] >> 3) + (z[0] >> 2) + c.m[3];
    test(3);
    p.Hi = (p.Hi << 4) | bits;
    const int32_t oldP1 = p.P1, oldP2 = p.P2;
    E[x - 4] += z[2] >> 3;
    E[x - 2] = p.P0 + (z[2] >> 3);
    E[x + 3] += z[3] >> 3;
    E[x - 1] = oldP1 + (z[3] >> 3);
    p.P1 = (z[3] >> 3) + (z[2] >> 2);
    p.Ah = (z[3] >> 2) + (z[1] >> 4) + (z[1] >> 3);
    p.P0 = (z[3] >> 3) + oldP2;
    p.Cy = (z[2] >> 3) + (z[3] >> 3) + (z[1] >> 3) + (z[1] >> 2);
    p.P2 = z[3] >> 3;
    return;
  }
  if (s <= 2560) Shape1(p, c);
  else if (s <= 3072) Shape2(p, c);
  else Shape3(p, c);
}

// ---- 4:1 ----

inline void Quiet41(Pass& p, PairCtx& c, int32_t T) {
  int32_t* E = c.E;
  const int32_t x = c.x;
  // Three sixteenths of T, given to x - 4, x - 2, x + 4 and Cy; the last quarter goes to x and x +
  // 2 through P0 and P2.
  const int32_t a = (T >> 4) + (T >> 3);
  const int32_t oldP1 = p.P1, oldP2 = p.P2;
  E[x - 4] += a;
  E[x - 2] = p.P0 + a;
  E[x - 1] = oldP1;
  E[x + 4] += a;
  p.P0 = (T >> 3) + oldP2;
  p.P2 = T >> 3;
  p.Cy = a;
  p.Ah = 0;
  p.P1 = 0;
}

// Places at most one dot for sums up to 640 at 4:1. The lighter the block, the farther its charge
// is spread, from 17 entries back and 18 ahead down to 5 back and 8 ahead.
inline void OneDot41(Pass& p, PairCtx& c) {
  int32_t* E = c.E;
  const int32_t x = c.x;
  const int32_t s = c.s;
  int32_t T = s + E[x] + E[x + 1] + p.Ah + p.Cy;
  if (c.small && AnyDotted(c)) T -= 4080;
  if (!(T > c.t + static_cast<int32_t>(c.N & 15) * 4)) {
    Quiet41(p, c, T);
    return;
  }
  GiveDot(c, static_cast<int>(c.N & 3));
  T = T - 4080;
  const int32_t t3 = T >> 3, t4 = T >> 4, t5 = T >> 5, t6 = T >> 6, t7 = T >> 7;
  const int32_t oldP1 = p.P1, oldP2 = p.P2;
  // Defaults for the bands below, several of which replace P1, P2, Ah, Cy or E[x - 1] with their
  // own shares.
  p.P2 = t4;
  p.Ah = t4;
  p.Cy = t3;
  E[x - 2] = p.P0;
  E[x - 1] = oldP1 + t4;
  auto add = [&](int d, int32_t v) { E[x + d] += v; };
  if (s <= 64) {
    // For T = -2048 the thirty-second shares are -64, the sixteenths -128, the t6 + t5 group -96
    // and the last group -80. The row entries here take -1344 and the carries with x - 1 the other
    // -704, which is the whole of T.
    for (int d : {-17, -15, -13, 14, 16, 18}) add(d, t5);
    for (int d : {4, 6}) add(d, t4);
    for (int d : {-7, -5, -3, 8}) add(d, t6 + t5);
    for (int d : {-11, -9, 10, 12}) add(d, (t5 + t3) >> 2);
    p.P1 = t4 - t6;
    p.Ah = t4 - t6;
    p.P0 = t4 + oldP2;
    p.Cy = t4;
  } else if (s <= 128) {
    for (int d : {-15, -13, 14, 16}) add(d, t5);
    for (int d : {4, 6}) add(d, t4);
    for (int d : {-11, -9, -7, -5, -3, 8, 10, 12}) add(d, t6 + t5);
    p.P1 = t4;
    p.P0 = t4 + oldP2;
    p.Cy = t4;
  } else if (s <= 192) {
    for (int d : {-13, 14}) add(d, t5);
    for (int d : {8, 10}) add(d, t4);
    for (int d : {-11, -9, -7, -5, -3, 12}) add(d, t6 + t5);
    for (int d : {4, 6}) add(d, t6 + t4);
    p.P1 = t4;
    p.P0 = t4 + oldP2;
    p.Cy = t4;
  } else if (s <= 256) {
    for (int d : {-3, 10}) add(d, t4);
    add(-11, (t6 + t4) >> 1);
    for (int d : {-9, -7}) add(d, t4 - t6);
    for (int d : {-5, 12}) add(d, t4 - t7);
    add(4, t5 + t4);
    add(6, t7 + t6 + t4);
    add(8, t6 + t4);
    p.P1 = t4;
    p.P0 = t4 + oldP2;
    p.Cy = t4;
  } else if (s <= 320) {
    for (int d : {-5, 10}) add(d, t4);
    add(-9, t4 - t6);
    add(-7, t4 - t7);
    add(-3, t7 + t4);
    for (int d : {4, 6}) add(d, t5 + t4);
    add(8, t6 + t4);
    p.P1 = t4;
    p.P0 = t6 + t4 + oldP2;
    p.Cy = t3 - t6;
  } else if (s <= 448) {
    add(-3, t4);
    add(-7, t5);
    add(-5, t4 - t6);
    add(8, t6 + t4);
    add(4, t6 + t3);
    add(6, t3 - t6);
    E[x - 1] = oldP1 + t6 + t4;
    p.P1 = t6 + t4;
    p.Ah = t6 + t4;
    p.P2 = t6 + t4;
    p.P0 = t5 + t4 + oldP2;
  } else {
    add(-5, t5);
    add(-3, t4);
    add(6, t3);
    add(4, t5 + t3);
    add(8, t4);
    E[x - 1] = oldP1 + t5 + t4;
    p.P1 = t6 + t4;
    p.Ah = t6 + t4;
    p.P2 = t6 + t4;
    p.P0 = t6 + t4 + oldP2;
    p.Cy = t6 + t3;
  }
}

// Shapes Q1..Q4 and Q6 (1, 2, 3, 4, 6).
inline void ShapeQ(Pass& p, PairCtx& c, int shape) {
  int32_t* E = c.E;
  const int32_t x = c.x;
  // The low nibble makes a dot anywhere in the previous pair raise the limit. The high nibble adds
  // chosen pixels of the pair before it: pixel 0, pixels 0 and 1, pixel 2, and pixels 2 and 3.
  const uint32_t masks[4] = {0x1F, 0x3F, 0x4F, 0xCF};
  uint32_t bits = 0;
  int32_t z0, z1, z2, z3, h2 = 0, g = 0;
  z0 = E[x] + p.Cy + c.m[0];
  CountPixel(c, 0, z0, LimitOf(p, c, masks[0], 2), bits);
  if (shape == 1 || shape == 2 || shape == 4) z1 = E[x + 1] + (z0 >> 2) + (z0 >> 4) + (z0 >> 5) + c.m[1];
  else if (shape == 3) z1 = E[x + 1] + (z0 >> 2) + (z0 >> 3) + (z0 >> 5) + c.m[1];
  else z1 = E[x + 1] + (z0 >> 1) + c.m[1];
  CountPixel(c, 1, z1, LimitOf(p, c, masks[1], 2), bits);
  if (shape == 1) z2 = (z1 >> 2) + (z0 >> 3) + p.Ah + c.m[2];
  else if (shape == 2) z2 = (z1 >> 3) + (z1 >> 4) + (z0 >> 4) + p.Ah + c.m[2];
  else if (shape == 3) z2 = (z0 >> 4) + (z0 >> 5) + (z1 >> 4) + p.Ah + c.m[2];
  else if (shape == 4) z2 = (z1 >> 2) + (z1 >> 3) + (z1 >> 5) + (z0 >> 3) + (z0 >> 5) + p.Ah + c.m[2];
  else z2 = (z1 >> 2) + (z0 >> 2) + p.Ah + c.m[2];
  CountPixel(c, 2, z2, LimitOf(p, c, masks[2], 2), bits);
  if (shape == 1) {
    z3 = (z2 >> 3) + (z2 >> 4) + (z1 >> 2) + (z0 >> 2) + (z0 >> 3) + (z0 >> 4) + (z0 >> 5) + c.m[3];
  } else if (shape == 2) {
    z3 = (z0 >> 1) + (z0 >> 5) + (z1 >> 2) + (z1 >> 4) + (z1 >> 5) + (z2 >> 3) + (z2 >> 4) + c.m[3];
  } else if (shape == 3) {
    z3 = (z0 >> 2) + (z0 >> 3) + (z0 >> 4) + (z1 >> 2) + (z1 >> 3) + (z1 >> 5) + (z2 >> 3) + c.m[3];
  } else if (shape == 4) {
    z3 = (z0 >> 2) + (z0 >> 3) + (z0 >> 4) + (z1 >> 2) + (z1 >> 5) + (z2 >> 3) + (z2 >> 4) + c.m[3];
  } else {
    h2 = z2 >> 2;
    g = z2 >> 1;
    // The same noise-driven move of an eighth of z2 as in the second 1:1 shape.
    if ((bits & 4) != 0 && (c.N & 2) != 0) {
      h2 = (z2 >> 2) + (z2 >> 3);
      g = (z2 >> 2) + (z2 >> 3);
    }
    z3 = g + (z1 >> 3) + (z0 >> 2) + c.m[3];
  }
  CountPixel(c, 3, z3, LimitOf(p, c, masks[3], 2), bits);
  p.Hi = (p.Hi << 4) | bits;
  const int32_t f = z3 >> 4;
  const int32_t oldP0 = p.P0, oldP1 = p.P1, oldP2 = p.P2;
  if (shape == 1 || shape == 2) {
    E[x - 2] = oldP0 + f;
    E[x - 1] = oldP1 + f + (z2 >> 3);
    // E[x + 3] and E[x + 4] are upper-line inputs of the next two pairs, so this error returns
    // within the same line as well as through the row.
    E[x + 3] += f + (z2 >> 4) + (z2 >> 3) + (z1 >> 4) + (z0 >> 4);
    E[x + 4] += (z1 >> 3) + f;
    p.P1 = z3 >> 3;
    p.P0 = (z3 >> 3) + (z2 >> 3) + oldP2;
    p.Ah = (z2 >> 3) + (z3 >> 2) + (z1 >> 4) + (z1 >> 3);
    if (shape == 1) p.Cy = (z2 >> 4) + (z3 >> 2) + (z2 >> 3) + (z1 >> 3);
    else p.Cy = (z1 >> 5) + (z3 >> 2) + (z2 >> 4) + (z2 >> 3) + (z1 >> 4);
    p.P2 = z2 >> 4;
  } else if (shape == 3) {
    const int32_t gg = z3 >> 3;
    E[x - 2] = oldP0 + f;
    E[x - 1] = oldP1 + f + (z2 >> 4) + (z2 >> 3);
    E[x + 3] += (z2 >> 2) + gg + (z1 >> 4) + (z0 >> 4);
    E[x + 4] += (z1 >> 5) + f + (z1 >> 3);
    p.P0 = oldP2 + f;
    p.P1 = (z2 >> 5) + f + gg + (z2 >> 4);
    p.Ah = (z3 >> 2) + (z2 >> 5) + (z1 >> 5) + (z2 >> 4) + (z1 >> 3);
    p.Cy = (z1 >> 5) + f + gg + (z2 >> 4) + (z2 >> 3) + (z1 >> 3);
    p.P2 = z2 >> 4;
  } else if (shape == 4) {
    E[x - 2] = oldP0 + f + (z2 >> 4);
    E[x - 1] = oldP1 + (z2 >> 2) + f + (z2 >> 4);
    E[x + 3] += (z1 >> 4) + (z2 >> 3);
    E[x + 4] += z1 >> 3;
    p.P0 = (z3 >> 3) + (z2 >> 3) + oldP2;
    p.P1 = (z2 >> 4) + f + (z3 >> 3);
    p.Ah = (z3 >> 2) + (z2 >> 3) + (z0 >> 4);
    p.Cy = (z1 >> 3) + f + (z3 >> 3);
    p.P2 = z3 >> 3;
  } else {
    E[x - 2] = oldP0;
    E[x - 1] = oldP1 + h2;
    p.P0 = (z3 >> 2) + (z2 >> 3) + oldP2;
    p.P1 = (z3 >> 3) + (z2 >> 3);
    p.Ah = (z3 >> 2) + (z1 >> 2);
    p.Cy = (z3 >> 2) + (z1 >> 3) + (z1 >> 2);
    p.P2 = z3 >> 3;
  }
}

// The 4:1 dispatcher, with twelve idle pairs. The bounds are inclusive, so a sum of 640 still
// takes the one-dot path and 641 goes to the first per-pixel shape.
inline void Pass41(Pass& p, PairCtx& c) {
  int32_t* E = c.E;
  const int32_t x = c.x;
  const int32_t s = c.s;
  if (s == 0) {
    if (p.Id == 0) {
      E[x - 2] = 0;
      E[x - 1] = 0;
      p.P0 = 0;
      p.P2 = 0;
      p.Cy = 0;
    } else {
      p.Id = p.Id - 1;
      Quiet41(p, c, E[x] + E[x + 1] + p.Ah + p.Cy);
    }
    return;
  }
  p.Id = 12;
  if (s == 16320) {
    for (int j = 0; j < 4; ++j) GiveDot(c, j);
    Quiet41(p, c, E[x] + E[x + 1] + p.Ah + p.Cy);
  } else if (s <= 640) {
    OneDot41(p, c);
  } else if (s <= 1472) {
    ShapeQ(p, c, 1);
  } else if (s <= 1792) {
    ShapeQ(p, c, 2);
  } else if (s <= 2880) {
    ShapeQ(p, c, 3);
  } else if (s <= 5440) {
    ShapeQ(p, c, 4);
  } else if (s <= 11520) {
    // Q5: the third 1:1 shape with the history-only rule of the last two pairs.
    const uint32_t masks[4] = {0x11, 0x22, 0x44, 0x88};
    const int rules[4] = {2, 2, 2, 2};
    PerPixel11(p, c, 3, masks, rules);
  } else {
    ShapeQ(p, c, 6);
  }
}

// ---- the routine ----

inline void PutByte(uint8_t* line, uint32_t at, uint32_t word, int b) {
  // Takes bytes by shifting, so the stored order does not depend on the host's byte order.
  line[at] = static_cast<uint8_t>((word >> (8 * b)) & 0xFF);
}

// One line routine call; `rng` is the engine's generator (one draw for a
// diffusion routine).
inline void RunLine(Routine routine, Line& L, Rng& rng) {
  // N starts at zero, which makes the first pass of the line derive fresh noise from S. The matrix
  // routine draws nothing and leaves the generator as it was.
  uint32_t S = 0, N = 0;
  Pass med, sml;
  if (routine != Routine::kMatrix) {
    S = rng.Next();
    const int32_t idle = routine == Routine::kRatio11 ? 5 : routine == Routine::kRatio21 ? 7 : 12;
    med.Id = idle;
    sml.Id = idle;
  }
  uint32_t w0 = L.word0, w1 = L.word1;
  int32_t p = L.position;
  uint32_t n = 0;
  uint32_t i = L.index;
  int32_t entry = 0;
  int32_t lastX = 0;
  bool any = false;
  // Level sets at the two ends of each zone's ramp: a zone starts at set B and moves towards set
  // A. Zone 1 goes from set 0 to the line's set and zone 3 goes back.
  const int32_t A[5] = {0, L.set, L.set, 0, 0};
  const int32_t B[5] = {0, 0, L.set, L.set, 0};
  for (int z = 0; z < 5; ++z) {
    if (!(L.cut[z].start < L.cut[z].end)) continue;
    // Measured from the uncut zone, so a band that starts inside a ramp picks up the weight that
    // belongs to its position.
    int32_t o = L.cut[z].start - L.whole[z].start;
    // Rounds an odd pixel count up: 5 pixels make 3 pairs, and the last pair reaches one pixel
    // past the zone.
    const int32_t pairs = (L.cut[z].end - L.cut[z].start - 1) / 2 + 1;
    for (int32_t k = 0; k < pairs; ++k) {
      const int32_t x = L.cut[z].start + 2 * k;
      // The mask works as a wrap because w * h must be a power of two. A pair uses four cells, and
      // running off one pair of matrix rows continues in the next.
      i = (i + 4) & static_cast<uint32_t>(L.w * L.h - 1);
      const uint32_t e = L.grey[entry++];
      const int32_t g[4] = {static_cast<int32_t>(e >> 24), static_cast<int32_t>((e >> 16) & 0xFF),
                            static_cast<int32_t>((e >> 8) & 0xFF), static_cast<int32_t>(e & 0xFF)};
      int32_t th[4][3];
      for (int j = 0; j < 4; ++j) {
        for (int v = 0; v < 3; ++v) {
          const int32_t b = L.tables[(B[z] * 256 + g[j]) * 3 + v];
          if (L.cut[z].plain) {
            th[j][v] = b;
          } else {
            const int32_t a = L.tables[(A[z] * 256 + g[j]) * 3 + v];
            // With length 64 and o = 10 the weight is 5, so b = 1000 and a = 2000 blend to (27000
            // + 10000) / 32 = 1156.
            const int32_t w = o * 32 / L.whole[z].length;
            th[j][v] = (b * (32 - w) + a * w) / 32;
          }
        }
      }
      // Two matrix rows are stored interleaved, so the upper pixels use entries 0 and 2 and the
      // lower ones 1 and 3.
      const int32_t cell[4] = {L.cells[i], L.cells[i + 2], L.cells[i + 1], L.cells[i + 3]};
      int32_t code[4] = {0, 0, 0, 0};
      if (routine == Routine::kMatrix) {
        for (int j = 0; j < 4; ++j) {
          if (th[j][2] > cell[j]) code[j] = 3;
          else if (th[j][1] > cell[j]) code[j] = 2;
          else if (th[j][0] > cell[j]) code[j] = 1;
        }
      } else {
        for (int j = 0; j < 4; ++j) {
          // Large dots come from the matrix even in the diffusion routines; the two passes then
          // work around them.
          if (cell[j] < th[j][2]) code[j] = 3;
        }
        PairCtx c;
        // Medium must run before small, because the small pass reads the codes it leaves and
        // charges for dots already there.
        for (int pass = 0; pass < 2; ++pass) {
          c.small = pass == 1;
          c.E = c.small ? L.rowB : L.rowA;
          c.x = x;
          c.s = 0;
          for (int j = 0; j < 4; ++j) {
            c.m[j] = th[j][c.small ? 0 : 1];
            c.s += c.m[j];
            c.code[j] = code[j];
          }
          c.t = L.curve[c.s >> 6];
          // Each pass uses up four bits, and both passes share one stream. A 16-bit value such as
          // 0x0A3C serves as 0x0A3C, 0x0A3 and 0x0A before it reaches zero and is renewed. The
          // multiplier depends on which pass finds it empty, so an extra or skipped pass would
          // change the rest of the line.
          N = N >> 4;
          if (N == 0) {
            S = S * (c.small ? 9u : 17u) - 1u;
            N = S >> 16;
          }
          c.N = N;
          c.r = static_cast<int32_t>(N & 31) * 32 + 192;
          Pass& st = c.small ? sml : med;
          if (routine == Routine::kRatio11) Pass11(st, c);
          else if (routine == Routine::kRatio21) Pass21(st, c, L.addAtBack);
          else Pass41(st, c);
          for (int j = 0; j < 4; ++j) code[j] = c.code[j];
        }
      }
      w0 |= static_cast<uint32_t>(code[0]) << MaskShift(p);
      w0 |= static_cast<uint32_t>(code[1]) << MaskShift(p + 1);
      w1 |= static_cast<uint32_t>(code[2]) << MaskShift(p);
      w1 |= static_cast<uint32_t>(code[3]) << MaskShift(p + 1);
      p = p + 2;
      o = o + 2;
      lastX = x;
      any = true;
      // p moves by two, so it must start even or this test would be stepped over.
      if (p == 16) {
        // out1 goes first: when the band has a single line both pointers are the same, and the
        // upper line's bytes must be the ones that remain.
        for (int b = 0; b < 4; ++b) PutByte(L.out1, n + b, w1, b);
        for (int b = 0; b < 4; ++b) PutByte(L.out0, n + b, w0, b);
        n += 4;
        w0 = 0;
        w1 = 0;
        p = 0;
      }
    }
  }
  // Bytes needed for the pixels in the last, partly filled word, four pixels to a byte. Width 21
  // with offset 2 leaves 7 pixels, so 2 bytes.
  const uint32_t t = ((L.width + L.bitOffset) % 16 + 3) / 4;
  // An odd width can fill the last word by rounding up to a pair. With width 15 and no offset, t
  // is 4 but the word is already out and p is 0; writing again would put empty bytes after the
  // line.
  if (t >= 1 && p != 0) {
    for (uint32_t b = 0; b < t; ++b) {
      PutByte(L.out1, n + b, w1, static_cast<int>(b));
      PutByte(L.out0, n + b, w0, static_cast<int>(b));
    }
  }
  // Stores the two row entries that no later pair will settle. P2 is dropped, as it belongs past
  // the last pair, and without any pair lastX would not name a real position.
  if (routine != Routine::kMatrix && any) {
    L.rowA[lastX] = med.P0;
    L.rowA[lastX + 1] = med.P1;
    L.rowB[lastX] = sml.P0;
    L.rowB[lastX + 1] = sml.P1;
  }
}

}  // namespace ht2_oracle
