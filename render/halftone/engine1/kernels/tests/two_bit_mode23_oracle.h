// A second, plain transcription of the mode-2 and mode-3 two-bit line
// kernels, written step by step from their description and sharing no code
// with them: the oracles' noise generator, block walk, zone blend, output words
// and error arithmetic. The tests run both on the same random bands and ask
// for identical bytes, error lines and generator state.
#pragma once

#include <cstdint>
#include <vector>

#include "testing/harness/dithra/oracle_rng.h"

namespace mode23_oracle {

using dithra_oracle::Rng;  // the engine's generator, as its description gives it

// Columns run from start up to but not including end, so a zone whose end is not above its start
// yields no blocks. A kind of 1 means one table applies unblended; any other kind divides by the
// page zone's width, which must then be nonzero.
struct Zone {
  int32_t start, end, width, kind;
};

// Everything one kernel call sees, in plain arrays.
struct LineInput {
  Zone clipped[5];
  Zone page[5];        // the unclipped zones (transition weights)
  const uint32_t* triples[3];  // per table: 3 values at 6 v .. 6 v + 2 for level v
  int32_t region;      // 0, 1 or 2
  int32_t firstField;  // 0, 2 or 4
  // The low byte of each seeds the first output word of its line. Bits already set in a field that
  // a block covers are kept and read as codes, because writing only ORs.
  uint32_t lead0, lead1;
  const int16_t* cells;
  // The walk advances this before reading, so it names the cell group before the first block's.
  uint32_t index;
  // Used as a bit mask, so the matrix length must be a power of two and this value one less.
  uint32_t wrap;
  const uint32_t* inkLine;
  const uint32_t* maskLine;
  const uint32_t* tab;  // 256 entries
  // These two matter only for the number of bytes written after the last full word.
  uint32_t bitOffset, width;
};

struct LineOutput {
  uint8_t* line0;  // line 1 in the kernel's first-line terms
  uint8_t* line1;
  // While block x is processed, columns from x onward hold error for this line and columns behind
  // it collect error for the next. Mode 2 touches x - 11 to x + 16 and mode 3 touches x - 17 to x
  // + 18, so the arrays need that margin on both sides.
  int32_t* em;  // indexed by absolute column
  int32_t* es;
};

// Bit position of each two-bit field. The words go out low byte first, so field 0 at shift 6 lands
// in the top bits of the first byte, and field 4 at shift 14 in the top bits of the second.
constexpr int32_t kShift[16] = {6, 4, 2, 0, 14, 12, 10, 8, 22, 20, 18, 16, 30, 28, 26, 24};

// Triple (a, b, c) of pixel p of the block at column x in zone z.
struct Triple {
  // c is compared with the matrix cell to place code 3, b feeds the medium stage and a the small
  // stage.
  int32_t a, b, c;
};

// Zone 1 ramps from table 0 to the region's table, zone 2 stays on the region's, zone 3 ramps
// back, and zones 0 and 4 use table 0. B is the table a ramp starts from, A the one it approaches.
inline Triple TripleAt(const LineInput& in, int32_t z, int32_t x, uint32_t level) {
  const int32_t tableA[5] = {0, in.region, in.region, 0, 0};
  const int32_t tableB[5] = {0, 0, in.region, in.region, 0};
  const uint32_t* B = in.triples[tableB[z]] + 6 * level;
  const uint32_t* A = in.triples[tableA[z]] + 6 * level;
  if (in.clipped[z].kind == 1) return {(int32_t)B[0], (int32_t)B[1], (int32_t)B[2]};
  // The weight counts from the unclipped start, so clipping a span does not shift the ramp. With
  // page start 10, width 16 and x = 18, w is 8 * 32 / 16 = 16, and A = 100, B = 200 give 150. All
  // four pixels of a block share this weight.
  const int32_t w = (x - in.page[z].start) * 32 / in.page[z].width;
  Triple t;
  // A division, not a shift: it truncates toward zero, which differs from >> 5 for negative
  // values.
  t.a = ((int32_t)A[0] * w + (int32_t)B[0] * (32 - w)) / 32;
  t.b = ((int32_t)A[1] * w + (int32_t)B[1] * (32 - w)) / 32;
  t.c = ((int32_t)A[2] * w + (int32_t)B[2] * (32 - w)) / 32;
  return t;
}

// The block walk and output words shared by both kernels' descriptions.
// Per block it calls block(x, white, tr[4], cell[4], W) with W[0], W[1] the
// two output words and f the first field of the block.
template <typename Block>
void Walk(const LineInput& in, const LineOutput& out, Block&& block) {
  uint32_t W[2] = {in.lead0 & 0xFF, in.lead1 & 0xFF};
  int32_t f = in.firstField;
  uint32_t offset = 0;
  uint32_t idx = in.index;
  // Counts on across zones, since the ink and mask lines are indexed by block and not by column.
  uint32_t blockNo = 0;
  for (int32_t z = 0; z < 5; ++z) {
    for (int32_t x = in.clipped[z].start; x < in.clipped[z].end; x += 2) {
      // Only the group's start is wrapped; the three cells after it are read without masking.
      idx = (idx + 4) & in.wrap;
      const uint32_t word = in.inkLine[blockNo];
      // One bit per block, lowest bit first: block 33 is bit 1 of the second mask word.
      const bool mixed = (in.maskLine[blockNo / 32] >> (blockNo % 32)) & 1;
      Triple tr[4];
      bool white = false;
      if (mixed) {
        // Pixel 0 is in the top byte. A mixed block is never taken as white, even if its word is
        // 0, so it still goes through the stages and draws random bits.
        const uint32_t lv[4] = {word >> 24, (word >> 16) & 255, (word >> 8) & 255, word & 255};
        for (int p = 0; p < 4; ++p) tr[p] = TripleAt(in, z, x, lv[p]);
      } else if (word == 0) {
        // tr stays unset here, so the callback must return on white before it reads a triple.
        white = true;
      } else {
        for (int p = 0; p < 4; ++p) tr[p] = TripleAt(in, z, x, word & 255);
      }
      // The matrix stores a group column by column, while pixels are numbered row by row, hence
      // the swap of cells 1 and 2.
      const int32_t cell[4] = {in.cells[idx], in.cells[idx + 2], in.cells[idx + 1], in.cells[idx + 3]};
      block(x, white, tr, cell, W, f);
      ++blockNo;
      f += 2;
      if (f == 16) {
        for (int k = 0; k < 4; ++k) out.line1[offset + k] = (uint8_t)(W[1] >> (8 * k));
        for (int k = 0; k < 4; ++k) out.line0[offset + k] = (uint8_t)(W[0] >> (8 * k));
        offset += 4;
        f = 0;
        // Codes are ORed in, so the words must be cleared before the next 16 fields.
        W[0] = W[1] = 0;
      }
    }
  }
  if (f != 0) {
    // Writes just the bytes that hold pixels and leaves the rest of the buffer alone. With
    // bitOffset 1 and width 20, 21 % 16 = 5 fields remain, and (5 + 3) / 4 gives 2 bytes.
    const uint32_t n = ((in.bitOffset + in.width) % 16 + 3) / 4;
    for (uint32_t k = 0; k < n; ++k) {
      out.line1[offset + k] = (uint8_t)(W[1] >> (8 * k));
      out.line0[offset + k] = (uint8_t)(W[0] >> (8 * k));
    }
  }
}

// One past the last column over all zones; the line functions store the last block's delayed
// errors in the two columns before it.
inline int32_t EndColumn(const LineInput& in) {
  int32_t e = in.clipped[0].end;
  for (int z = 1; z < 5; ++z) e = in.clipped[z].end > e ? in.clipped[z].end : e;
  return e;
}

// p / 2 picks the line and p % 2 the column, so f = 4 and p = 3 read W[1] at shift 12.
inline int32_t Field(uint32_t W[2], int32_t f, int p) { return (W[p / 2] >> kShift[f + p % 2]) & 3; }
// Codes accumulate: 1 over 2 gives 3, and 2 over 3 leaves 3. The target field is not cleared
// first.
inline void Put(uint32_t W[2], int32_t f, int p, uint32_t code) { W[p / 2] |= code << kShift[f + p % 2]; }
// One entry covers 64 units of demand: a sum of 130 reads entry 2, and 16320 or more reads entry
// 255.
inline int32_t Tab(const LineInput& in, int32_t sum) {
  uint32_t i = (uint32_t)sum >> 6;
  return (int32_t)in.tab[i > 255 ? 255 : i];
}

// ---- mode 2 ----

struct Stage2 {
  // R and Q carry error into the next block, R to its pixel 0 and Q to its pixel 2. P3 and P1 wait
  // for the next block to store them in the two columns just behind it, and P2 first moves into
  // P3. K is the number of empty blocks that may still spread error.
  int32_t R = 0, Q = 0, P1 = 0, P2 = 0, P3 = 0, K = 7;
  // Four fired flags per block, the newest in the low nibble. Just the blocks decided pixel by
  // pixel shift it; empty, full and single-dot blocks leave it unchanged.
  uint32_t H = 0;
};

// Spreads e without a dot: 3/8 to the next block, 3/8 to E[x - 1], and 1/8 each through P3 and P2.
// For e = 800 that is 300, 300, 100 and 100. The caller must have added E[x], E[x + 1], Q and R
// into e already, as Q and R are overwritten here.
inline void PlainStep(Stage2& st, int32_t* E, int32_t x, int32_t e) {
  const int32_t P1 = st.P1, P2 = st.P2, P3 = st.P3;
  E[x - 2] = P3;
  E[x - 1] = P1 + (e >> 2) + (e >> 3);
  st.R = (e >> 2) + (e >> 3);
  st.P3 = P2 + (e >> 3);
  st.P2 = e >> 3;
  st.P1 = 0;
  st.Q = 0;
}

// The first seven empty blocks in a row pass error on; from the eighth it is dropped, so old error
// cannot travel across a long blank stretch. P1 and Q need no reset in the second branch, because
// the preceding PlainStep calls left them 0.
inline void WhiteStep(Stage2& st, int32_t* E, int32_t x) {
  if (st.K > 0) {
    st.K -= 1;
    PlainStep(st, E, x, E[x] + E[x + 1] + st.Q + st.R);
  } else {
    E[x - 2] = 0;
    E[x - 1] = 0;
    st.P3 = 0;
    st.P2 = 0;
    st.R = 0;
  }
}

// One stage of the mode-2 kernel on block x. small: the small stage.
inline void Mode2Stage(const LineInput& in, bool eight, bool small, Stage2& st, int32_t* E, int32_t x,
                       const int32_t v[4], uint32_t N, uint32_t W[2], int32_t f) {
  const uint32_t code = small ? 1 : 2;
  // The high bit is set for code 2 and code 3, so a code 3 from the matrix test counts as occupied
  // too.
  auto medBit = [&](int p) { return (Field(W, f, p) & 2) != 0; };
  auto dot = [&](int p) {
    if (!small || !medBit(p)) Put(W, f, p, code);
  };
  const int32_t B = v[0] + v[1] + v[2] + v[3];
  if (B == 0) {
    WhiteStep(st, E, x);
    return;
  }
  // Any block with demand restarts the count of empty blocks.
  st.K = 7;
  const int32_t T = Tab(in, B);
  const int32_t cin = E[x] + E[x + 1] + st.Q + st.R;
  // Ranges from 192 to 1184.
  const int32_t bonus = (int32_t)(N & 31) * 32 + 192;
  // Light blocks are decided as a whole and get at most one dot.
  if (B <= 576) {
    int32_t t = cin + B;
    // Charged once, however many pixels are occupied.
    if (small && (medBit(0) || medBit(1) || medBit(2) || medBit(3))) t -= 4080;
    // The random part adds 0 to 60. The comparison is strict, so an error equal to the threshold
    // places no dot.
    if (!(t > T + (int32_t)(N & 15) * 4)) {
      PlainStep(st, E, x, t);
      return;
    }
    const int q = (int)(N & 3);
    dot(q);
    // Usually negative after a dot, and the shifts round down: t = 1500 gives e = -2580, e8 = -323
    // and e16 = -162.
    const int32_t e = t - 4080, e16 = e >> 4, e8 = e >> 3, e2 = e >> 1;
    const bool q0 = !eight && q == 0;
    const int32_t P1 = st.P1, P2 = st.P2, P3 = st.P3;
    // Each pattern in this chain shares out sixteen sixteenths of e, apart from rounding. The
    // lightest blocks reach furthest, from x - 11 to x + 16, which keeps sparse dots apart.
    if (B >= 321) {
      E[x - 1] = P1 + e8;
      E[x - 2] = P3;
      if (!q0) {
        E[x - 3] += e8; E[x + 4] += e2; E[x - 5] += e16;
        st.P3 = P2 + e8; st.P1 = 0; st.P2 = 0; st.Q = 0; st.R = e16;
      } else {
        E[x - 7] += e16; E[x - 5] += e8; E[x - 3] += e16; E[x + 4] += e8; E[x + 6] += e16; E[x + 8] += e16;
        st.P3 = P2 + e16; st.P1 = e16; st.P2 = e16; st.Q = e16; st.R = e8;
      }
    } else if (B <= 64) {
      const int ks[] = {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12, 14, 16};
      for (int k : ks) E[x + k] += e16;
      E[x - 2] = P3; E[x - 1] = P1 + e16; st.P3 = P2 + e16; st.P2 = e16; st.R = e16; st.P1 = 0; st.Q = 0;
    } else if (B >= 129) {
      const int ks[] = {-7, -3, 6, 8};
      for (int k : ks) E[x + k] += e16;
      E[x - 2] = P3;
      if (!q0) {
        E[x - 5] += e8; E[x + 4] += e8; E[x - 1] = P1 + e8; st.R = e8;
      } else {
        const int ks2[] = {-11, -9, -5, 4, 10, 12};
        for (int k : ks2) E[x + k] += e16;
        E[x - 1] += P1 + e16;
        st.R = e16;
      }
      st.P3 = P2 + e16; st.P1 = e16; st.Q = e16; st.P2 = e16;
    } else {
      const int ks[] = {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12};
      for (int k : ks) E[x + k] += e16;
      E[x - 2] = P3; E[x - 1] = P1 + e16; st.P3 = P2 + e16; st.P2 = e16; st.R = e16;
      if (q0) {
        E[x + 14] += e16; E[x + 16] += e16; st.P1 = 0; st.Q = 0;
      } else {
        st.P1 = e16; st.Q = e16;
      }
    }
    return;
  }
  // 16320 is four times 4080, so four dots use up the demand and just the incoming error moves on.
  if (B >= 16320) {
    for (int p = 0; p < 4; ++p) dot(p);
    PlainStep(st, E, x, cin);
    return;
  }
  uint32_t d = 0;
  const uint32_t H = st.H;
  // fire(p, u, mask, occupiedFires, noiseGate, base)
  auto fire = [&](int p, int32_t u, uint32_t mask, bool occupiedFires, bool gate, int32_t base) {
    // An occupied pixel pays for its dot without a threshold test and is recorded in the history
    // as fired.
    if (occupiedFires && medBit(p)) {
      d |= 1u << p;
      return u - 4080;
    }
    // A dot in the masked history raises the threshold. Mask 0x222 looks at pixel 1 in the last
    // three recorded blocks, and 0x11111 at pixel 0 in the last five.
    const int32_t theta = ((H & mask) != 0 && gate) ? base + bonus : base;
    if (u > theta) {
      dot(p);
      d |= 1u << p;
      return u - 4080;
    }
    return u;
  };
  const int32_t R = st.R, Q = st.Q, P1 = st.P1, P2 = st.P2, P3 = st.P3;
  if (B <= 832) {
    int32_t t = cin + B;
    if (medBit(0) || medBit(1) || medBit(2) || medBit(3)) t -= 4080;
    const int32_t base = eight ? T + (int32_t)(N & 15) * 4 : T;
    // This test on the whole block merely decides whether pixels are tried at all; the 4080 taken
    // from t does not enter the per-pixel sums below.
    if (!(t > base)) {
      PlainStep(st, E, x, t);
      return;
    }
    // Without eight, the history is ignored when bits 1 and 2 of N are both 0, one value in four.
    const bool gate = eight ? true : (N & 6) != 0;
    const uint32_t m[4] = {eight ? 0x333u : 0x11111u, eight ? 0x222u : 0x22222u, eight ? 0x444u : 0x44444u,
                           eight ? 0x888u : 0x88888u};
    // The pixels must run in order, as each feeds the later ones. u0 stays inside the block: for
    // 800, 300 goes to pixel 1, 200 to pixel 2 and 300 to pixel 3.
    int32_t u0 = fire(0, v[0] + E[x] + R, m[0], false, gate, base);
    int32_t u1 = fire(1, v[1] + E[x + 1] + (u0 >> 3) + (u0 >> 2), m[1], false, gate, base);
    int32_t u2 = fire(2, v[2] + Q + (u0 >> 2) + (u1 >> 2), m[2], false, gate, base);
    int32_t u3 = fire(3, v[3] + (u0 >> 3) + (u0 >> 2) + (u1 >> 4) + (u1 >> 3) + (u2 >> 3) + (u2 >> 2), m[3], false,
                      gate, base);
    st.H = (H << 4) | d;
    E[x - 4] += u2 >> 3;
    E[x + 3] += u3 >> 3;
    E[x - 2] = P3 + (u2 >> 3);
    E[x - 1] = P1 + (u3 >> 3);
    st.P3 = P2 + (u3 >> 3);
    st.P2 = u3 >> 3;
    st.P1 = (u2 >> 2) + (u3 >> 3);
    st.R = (u1 >> 3) + (u1 >> 2) + (u2 >> 3) + (u3 >> 3);
    st.Q = (u1 >> 4) + (u1 >> 3) + (u3 >> 2);
    return;
  }
  if (B <= 2560) {
    const bool gate = eight ? true : (N & 6) != 0;
    // Above 1600 the history shortens from five blocks to three. Pixel 0 also looks at pixel 1's
    // dots.
    const uint32_t m0 = B > 1600 ? 0x333 : 0x33333, m3 = B > 1600 ? 0x888 : 0x88888;
    int32_t u0 = fire(0, v[0] + E[x] + R, m0, true, gate, T);
    int32_t u1 = fire(1, v[1] + E[x + 1] + (u0 >> 3) + (u0 >> 2), 0x222, true, gate, T);
    int32_t u2 = fire(2, v[2] + Q + (u0 >> 2) + (u1 >> 2), 0x444, true, gate, T);
    int32_t u3 = fire(3, v[3] + (u0 >> 3) + (u0 >> 2) + (u1 >> 3) + (u2 >> 3) + (u2 >> 2), m3, true, gate, T);
    st.H = (H << 4) | d;
    E[x + 3] += u3 >> 3;
    E[x - 2] = P3 + (u2 >> 3);
    E[x - 1] = P1 + (u3 >> 3);
    st.P3 = P2 + (u3 >> 3) + (u2 >> 3);
    st.P1 = (u2 >> 2) + (u3 >> 3);
    st.P2 = (u3 >> 3) + (u3 >> 4);
    st.Q = (u3 >> 3) + (u3 >> 4) + (u1 >> 2);
    st.R = (u1 >> 3) + (u1 >> 2) + (u2 >> 3) + (u3 >> 3);
    return;
  }
  if (B <= 3072) {
    const bool gate = eight ? true : (N & 6) != 0;
    int32_t u0 = fire(0, v[0] + E[x] + R, 0x111, true, gate, T);
    int32_t u1 = fire(1, v[1] + E[x + 1] + (u0 >> 1), 0x222, true, gate, T);
    int32_t u2 = fire(2, v[2] + Q + (u0 >> 2) + (u1 >> 2), 0x444, true, gate, T);
    int32_t h = u2 >> 1, h2 = u2 >> 2;
    // Evens out pixel 2's error between pixel 3 and the next line when it fired: u2 = -800 gives
    // -300 and -300 in place of -400 and -200. The total is the same.
    if ((d & 4) && (N & 2)) h = h2 = (u2 >> 2) + (u2 >> 3);
    int32_t u3 = fire(3, v[3] + h + (u1 >> 3) + (u0 >> 3), 0x888, true, gate, T);
    st.H = (H << 4) | d;
    E[x - 2] = P3;
    E[x - 1] = P1 + h2 + (u0 >> 3);
    st.P3 = P2 + (u3 >> 2) + (u2 >> 3);
    st.P2 = u3 >> 3;
    st.P1 = (u2 >> 3) + (u3 >> 3);
    st.Q = (u3 >> 2) + (u1 >> 2);
    st.R = (u3 >> 2) + (u1 >> 3) + (u1 >> 2);
    return;
  }
  // From here the history always counts, over two blocks, or three for pixel 0 outside 6529 to
  // 11520.
  const uint32_t m0 = (B >= 6529 && B <= 11520) ? 0x11 : 0x111;
  int32_t u0 = fire(0, v[0] + E[x] + R, m0, true, true, T);
  int32_t u1 = fire(1, v[1] + E[x + 1] + (u0 >> 3) + (u0 >> 2), 0x22, true, true, T);
  int32_t u2 = fire(2, v[2] + Q + (u0 >> 3) + (u0 >> 2) + (u1 >> 2), 0x44, true, true, T);
  int32_t u3 = fire(3, v[3] + (u0 >> 2) + (u1 >> 2) + (u2 >> 2) + (u2 >> 5), 0x88, true, true, T);
  st.H = (H << 4) | d;
  E[x - 2] = P3;
  E[x - 1] = P1 + (u2 >> 2) - (u2 >> 5);
  st.P3 = P2 + (u2 >> 2) + (u2 >> 5) + (u3 >> 3);
  st.P2 = u3 >> 2;
  st.P1 = (u3 >> 2) + (u2 >> 2) - (u2 >> 5);
  st.Q = (u3 >> 2) + (u1 >> 2);
  st.R = (u3 >> 3) + (u1 >> 2);
}

// Takes one draw from rng per line; all further random bits come from G0, so the generator's state
// does not depend on the line's content.
inline void Mode2Line(const LineInput& in, const LineOutput& out, bool eight, Rng& rng) {
  uint32_t G0 = rng.Next();
  uint32_t reservoir = 0;
  Stage2 med, sml;
  Walk(in, out, [&](int32_t x, bool white, const Triple* tr, const int32_t* cell, uint32_t* W, int32_t f) {
    // White blocks return before any random bits are used, so N's sequence depends on the
    // non-white blocks alone.
    if (white) {
      WhiteStep(med, out.em, x);
      WhiteStep(sml, out.es, x);
      return;
    }
    for (int p = 0; p < 4; ++p) {
      // Has to precede both stages, because they read these codes as occupied pixels.
      if (tr[p].c > cell[p]) Put(W, f, p, 3);
    }
    uint32_t N;
    // Each stage consumes four bits. From N = 0xABCD the small stage gets 0xABC, the next block
    // 0xAB and then 0xA; that is below 16, so the following block refills. The initial 0 forces a
    // refill at the first non-white block.
    if (reservoir < 16) {
      G0 = G0 * 17 - 1;
      N = G0 >> 16;
    } else {
      N = reservoir >> 4;
    }
    const int32_t b[4] = {tr[0].b, tr[1].b, tr[2].b, tr[3].b};
    // The medium stage goes first, since the small stage tests the bits it sets.
    Mode2Stage(in, eight, false, med, out.em, x, b, N, W, f);
    uint32_t Ns;
    if (N < 16) {
      G0 = G0 * 9 - 1;
      Ns = G0 >> 16;
    } else {
      Ns = N >> 4;
    }
    reservoir = Ns;
    const int32_t a[4] = {tr[0].a, tr[1].a, tr[2].a, tr[3].a};
    Mode2Stage(in, eight, true, sml, out.es, x, a, Ns, W, f);
  });
  // No later block will store the last block's pending values, so they are written here. What
  // remains in P2, Q and R is dropped.
  const int32_t E = EndColumn(in);
  out.em[E - 2] = med.P3;
  out.em[E - 1] = med.P1;
  out.es[E - 2] = sml.P3;
  out.es[E - 1] = sml.P1;
}

// ---- mode 3 ----

struct Pass3 {
  // carry0 and carry1 enter the next block at pixels 0 and 2. pendA and pendC are stored behind
  // the next block, and pendB moves into pendA first.
  int32_t carry0 = 0, carry1 = 0, pendA = 0, pendB = 0, pendC = 0, empty = 12;
  uint32_t H = 0;
};

// Four shares of 3/16 and two of 1/8: e = 800 gives q = 150 four times, plus 100 in pendA and 100
// in pendB. Unlike mode 2, some of it goes ahead to E[c + 4].
inline void Quiet3(Pass3& st, int32_t* E, int32_t c, int32_t e) {
  const int32_t q = (e >> 3) + (e >> 4);
  E[c - 4] += q;
  E[c - 2] = st.pendA + q;
  E[c - 1] = st.pendC;
  E[c + 4] += q;
  st.pendA = st.pendB + (e >> 3);
  st.pendB = e >> 3;
  st.pendC = 0;
  st.carry1 = 0;
  st.carry0 = q;
}

// Twelve empty blocks still spread error; from the thirteenth it is cleared. pendC and carry1 are
// already 0 by then, because Quiet3 zeroes them.
inline void Empty3(Pass3& st, int32_t* E, int32_t c) {
  if (st.empty > 0) {
    st.empty -= 1;
    Quiet3(st, E, c, E[c] + E[c + 1] + st.carry1 + st.carry0);
  } else {
    E[c - 2] = 0;
    E[c - 1] = 0;
    st.pendA = 0;
    st.pendB = 0;
    st.carry0 = 0;
  }
}

inline void Mode3Pass(const LineInput& in, bool small, Pass3& st, int32_t* E, int32_t c, const int32_t a[4],
                      uint32_t v, uint32_t W[2], int32_t f) {
  const uint32_t X = small ? 1 : 2;
  auto has = [&](int p) { return (Field(W, f, p) & 2) != 0; };
  const int32_t s = a[0] + a[1] + a[2] + a[3];
  if (s == 0) {
    Empty3(st, E, c);
    return;
  }
  st.empty = 12;
  if (s >= 16320) {
    // No occupancy test here: a small code laid over a medium one turns 2 into 3.
    for (int p = 0; p < 4; ++p) Put(W, f, p, X);
    Quiet3(st, E, c, E[c] + E[c + 1] + st.carry1 + st.carry0);
    return;
  }
  if (s <= 640) {
    int32_t e = E[c] + E[c + 1] + st.carry1 + st.carry0 + s;
    if (small && (has(0) || has(1) || has(2) || has(3))) e -= 4080;
    const int32_t thr = Tab(in, s) + 4 * (int32_t)(v & 15);
    if (!(e > thr)) {
      Quiet3(st, E, c, e);
      return;
    }
    // The two low bits of v pick the pixel, and they are also part of the threshold's random
    // offset.
    Put(W, f, (int)(v & 3), X);
    const int32_t d = e - 4080;
    // t is about 5/128 of d, a share that no single shift gives.
    const int32_t q3 = d >> 3, q4 = d >> 4, q5 = d >> 5, q6 = d >> 6, q7 = d >> 7, t = (q5 + q3) >> 2;
    // Row: {offset, share} pairs, then E[c-1] extra, pendA extra, pendB, pendC, carry1, carry0.
    struct Cell { int off; int32_t v; };
    std::vector<Cell> cells;
    int32_t r[6];
    if (s <= 64) {
      // In 128ths of d, these cells take 84 and the six values in rr take 44, which together make
      // the whole error.
      cells = {{-17, q5}, {-15, q5}, {-13, q5}, {-11, t}, {-9, t}, {-7, q6 + q5}, {-5, q6 + q5}, {-3, q6 + q5},
               {4, q4}, {6, q4}, {8, q6 + q5}, {10, t}, {12, t}, {14, q5}, {16, q5}, {18, q5}};
      const int32_t rr[6] = {q4, q4, q4, q4 - q6, q4 - q6, q4};
      for (int i = 0; i < 6; ++i) r[i] = rr[i];
    } else if (s <= 128) {
      cells = {{-15, q5}, {-13, q5}, {-11, q6 + q5}, {-9, q6 + q5}, {-7, q6 + q5}, {-5, q6 + q5}, {-3, q6 + q5},
               {4, q4}, {6, q4}, {8, q6 + q5}, {10, q6 + q5}, {12, q6 + q5}, {14, q5}, {16, q5}};
      for (int i = 0; i < 6; ++i) r[i] = q4;
    } else if (s <= 192) {
      cells = {{-13, q5}, {-11, q6 + q5}, {-9, q6 + q5}, {-7, q6 + q5}, {-5, q6 + q5}, {-3, q6 + q5},
               {4, q6 + q4}, {6, q6 + q4}, {8, q4}, {10, q4}, {12, q6 + q5}, {14, q5}};
      for (int i = 0; i < 6; ++i) r[i] = q4;
    } else if (s <= 256) {
      cells = {{-11, (q6 + q4) >> 1}, {-9, q4 - q6}, {-7, q4 - q6}, {-5, q4 - q7}, {-3, q4},
               {4, q5 + q4}, {6, q7 + q6 + q4}, {8, q6 + q4}, {10, q4}, {12, q4 - q7}};
      for (int i = 0; i < 6; ++i) r[i] = q4;
    } else if (s <= 320) {
      cells = {{-9, q4 - q6}, {-7, q4 - q7}, {-5, q4}, {-3, q7 + q4}, {4, q5 + q4}, {6, q5 + q4}, {8, q6 + q4},
               {10, q4}};
      const int32_t rr[6] = {q4, q6 + q4, q4, q4, q4, q3 - q6};
      for (int i = 0; i < 6; ++i) r[i] = rr[i];
    } else if (s <= 448) {
      cells = {{-7, q5}, {-5, q4 - q6}, {-3, q4}, {4, q6 + q3}, {6, q3 - q6}, {8, q6 + q4}};
      const int32_t rr[6] = {q6 + q4, q5 + q4, q6 + q4, q6 + q4, q6 + q4, q3};
      for (int i = 0; i < 6; ++i) r[i] = rr[i];
    } else {
      cells = {{-5, q5}, {-3, q4}, {4, q5 + q3}, {6, q3}, {8, q4}};
      const int32_t rr[6] = {q5 + q4, q6 + q4, q6 + q4, q6 + q4, q6 + q4, q6 + q3};
      for (int i = 0; i < 6; ++i) r[i] = rr[i];
    }
    // No offset is -2 or -1, since those columns are assigned below, and none is 0 to 3: the next
    // block gets its part through carry0 and carry1.
    for (const Cell& k : cells) E[c + k.off] += k.v;
    const int32_t pendA = st.pendA, pendB = st.pendB, pendC = st.pendC;
    E[c - 2] = pendA;
    E[c - 1] = pendC + r[0];
    st.pendA = pendB + r[1];
    st.pendB = r[2];
    st.pendC = r[3];
    st.carry1 = r[4];
    st.carry0 = r[5];
    return;
  }
  // Dense block.
  const int32_t T = Tab(in, s);
  const int32_t R = 192 + 32 * (int32_t)(v & 31);
  // The low nibble F reacts to any dot in the last recorded block; the high nibble picks pixels of
  // the block before it. In the middle range each pixel looks at its own position in both blocks.
  uint32_t m[4] = {0x1F, 0x3F, 0x4F, 0xCF};
  if (s >= 5441 && s <= 11520) {
    m[0] = 0x11; m[1] = 0x22; m[2] = 0x44; m[3] = 0x88;
  }
  uint32_t flags = 0;
  auto decide = [&](int p, int32_t x) {
    if (has(p)) {
      flags |= 1u << p;
      return x - 4080;
    }
    // st.H is updated after all four decisions, so this sees earlier blocks and not the current
    // one.
    const int32_t thr = (st.H & m[p]) ? T + R : T;
    if (x > thr) {
      Put(W, f, p, X);
      flags |= 1u << p;
      return x - 4080;
    }
    return x;
  };
  const int32_t e0 = decide(0, E[c] + st.carry0 + a[0]);
  int32_t e1, e2, e3;
  int32_t o[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};  // E[c-2]+, E[c-1]+, E[c+3]+=, E[c+4]+=, pendA+, pendB, pendC, carry1, carry0
  if (s <= 1472) {
    // Here e0 = 3200 splits into 1100 for pixel 1, 400 for pixel 2, 1500 for pixel 3 and 200 for
    // E[c + 3].
    e1 = decide(1, E[c + 1] + (e0 >> 2) + (e0 >> 4) + (e0 >> 5) + a[1]);
    e2 = decide(2, st.carry1 + (e0 >> 3) + (e1 >> 2) + a[2]);
    e3 = decide(3, (e0 >> 2) + (e0 >> 3) + (e0 >> 4) + (e0 >> 5) + (e1 >> 2) + (e2 >> 3) + (e2 >> 4) + a[3]);
    const int32_t oo[9] = {e3 >> 4, (e2 >> 3) + (e3 >> 4), (e0 >> 4) + (e1 >> 4) + (e2 >> 3) + (e2 >> 4) + (e3 >> 4),
                           (e1 >> 3) + (e3 >> 4), (e2 >> 3) + (e3 >> 3), e2 >> 4, e3 >> 3,
                           (e1 >> 3) + (e1 >> 4) + (e2 >> 3) + (e3 >> 2), (e1 >> 3) + (e2 >> 3) + (e2 >> 4) + (e3 >> 2)};
    for (int i = 0; i < 9; ++i) o[i] = oo[i];
  } else if (s <= 1792) {
    e1 = decide(1, E[c + 1] + (e0 >> 2) + (e0 >> 4) + (e0 >> 5) + a[1]);
    e2 = decide(2, st.carry1 + (e0 >> 4) + (e1 >> 3) + (e1 >> 4) + a[2]);
    e3 = decide(3, (e0 >> 1) + (e0 >> 5) + (e1 >> 2) + (e1 >> 4) + (e1 >> 5) + (e2 >> 3) + (e2 >> 4) + a[3]);
    const int32_t oo[9] = {e3 >> 4, (e2 >> 3) + (e3 >> 4), (e0 >> 4) + (e1 >> 4) + (e2 >> 3) + (e2 >> 4) + (e3 >> 4),
                           (e1 >> 3) + (e3 >> 4), (e2 >> 3) + (e3 >> 3), e2 >> 4, e3 >> 3,
                           (e1 >> 3) + (e1 >> 4) + (e2 >> 3) + (e3 >> 2),
                           (e1 >> 4) + (e1 >> 5) + (e2 >> 3) + (e2 >> 4) + (e3 >> 2)};
    for (int i = 0; i < 9; ++i) o[i] = oo[i];
  } else if (s <= 2880) {
    e1 = decide(1, E[c + 1] + (e0 >> 2) + (e0 >> 3) + (e0 >> 5) + a[1]);
    e2 = decide(2, st.carry1 + (e0 >> 4) + (e0 >> 5) + (e1 >> 4) + a[2]);
    e3 = decide(3, (e0 >> 2) + (e0 >> 3) + (e0 >> 4) + (e1 >> 2) + (e1 >> 3) + (e1 >> 5) + (e2 >> 3) + a[3]);
    const int32_t oo[9] = {e3 >> 4,
                           (e2 >> 3) + (e2 >> 4) + (e3 >> 4),
                           (e0 >> 4) + (e1 >> 4) + (e2 >> 2) + (e3 >> 3),
                           (e1 >> 3) + (e1 >> 5) + (e3 >> 4),
                           e3 >> 4,
                           e2 >> 4,
                           (e2 >> 4) + (e2 >> 5) + (e3 >> 3) + (e3 >> 4),
                           (e1 >> 3) + (e1 >> 5) + (e2 >> 4) + (e2 >> 5) + (e3 >> 2),
                           (e1 >> 3) + (e1 >> 5) + (e2 >> 3) + (e2 >> 4) + (e3 >> 3) + (e3 >> 4)};
    for (int i = 0; i < 9; ++i) o[i] = oo[i];
  } else if (s <= 5440) {
    e1 = decide(1, E[c + 1] + (e0 >> 2) + (e0 >> 4) + (e0 >> 5) + a[1]);
    e2 = decide(2, st.carry1 + (e0 >> 3) + (e0 >> 5) + (e1 >> 2) + (e1 >> 3) + (e1 >> 5) + a[2]);
    e3 = decide(3, (e0 >> 2) + (e0 >> 3) + (e0 >> 4) + (e1 >> 2) + (e1 >> 5) + (e2 >> 3) + (e2 >> 4) + a[3]);
    const int32_t oo[9] = {(e2 >> 4) + (e3 >> 4), (e2 >> 2) + (e2 >> 4) + (e3 >> 4), (e1 >> 4) + (e2 >> 3), e1 >> 3,
                           (e2 >> 3) + (e3 >> 3), e3 >> 3, (e2 >> 4) + (e3 >> 3) + (e3 >> 4),
                           (e0 >> 4) + (e2 >> 3) + (e3 >> 2), (e1 >> 3) + (e3 >> 3) + (e3 >> 4)};
    for (int i = 0; i < 9; ++i) o[i] = oo[i];
  } else if (s <= 11520) {
    e1 = decide(1, E[c + 1] + (e0 >> 2) + (e0 >> 3) + a[1]);
    e2 = decide(2, st.carry1 + (e0 >> 2) + (e0 >> 3) + (e1 >> 2) + a[2]);
    e3 = decide(3, (e0 >> 2) + (e1 >> 2) + (e2 >> 2) + (e2 >> 5) + a[3]);
    const int32_t oo[9] = {0, (e2 >> 2) - (e2 >> 5), 0, 0, (e2 >> 2) + (e2 >> 5) + (e3 >> 3), e3 >> 2,
                           (e2 >> 2) - (e2 >> 5) + (e3 >> 2), (e1 >> 2) + (e3 >> 2), (e1 >> 2) + (e3 >> 3)};
    for (int i = 0; i < 9; ++i) o[i] = oo[i];
  } else {
    e1 = decide(1, E[c + 1] + (e0 >> 1) + a[1]);
    e2 = decide(2, st.carry1 + (e0 >> 2) + (e1 >> 2) + a[2]);
    // As in mode 2, a fired pixel 2 with bit 1 of v set sends equal parts, 3/8 each, to pixel 3
    // and to E[c - 1].
    const bool special = (flags & 4) && (v & 2);
    const int32_t h = special ? (e2 >> 2) + (e2 >> 3) : (e2 >> 1);
    const int32_t g = special ? (e2 >> 2) + (e2 >> 3) : (e2 >> 2);
    e3 = decide(3, (e0 >> 2) + (e1 >> 3) + h + a[3]);
    const int32_t oo[9] = {0, g, 0, 0, (e2 >> 3) + (e3 >> 2), e3 >> 3, (e2 >> 3) + (e3 >> 3), (e1 >> 2) + (e3 >> 2),
                           (e1 >> 2) + (e1 >> 3) + (e3 >> 2)};
    for (int i = 0; i < 9; ++i) o[i] = oo[i];
  }
  // Copied before the assignments below, because the new pendA is built from the old pendB.
  const int32_t pendA = st.pendA, pendB = st.pendB, pendC = st.pendC;
  E[c - 2] = pendA + o[0];
  E[c - 1] = pendC + o[1];
  E[c + 3] += o[2];
  E[c + 4] += o[3];
  st.pendA = pendB + o[4];
  st.pendB = o[5];
  st.pendC = o[6];
  st.carry1 = o[7];
  st.carry0 = o[8];
  st.H = (st.H << 4) | flags;
}

inline void Mode3Line(const LineInput& in, const LineOutput& out, Rng& rng) {
  uint32_t g = rng.Next();
  uint32_t v = 0;
  Pass3 med, sml;
  Walk(in, out, [&](int32_t c, bool white, const Triple* tr, const int32_t* cell, uint32_t* W, int32_t f) {
    if (white) {
      Empty3(med, out.em, c);
      Empty3(sml, out.es, c);
      return;
    }
    for (int p = 0; p < 4; ++p) {
      if (tr[p].c > cell[p]) Put(W, f, p, 3);
    }
    // Shifts before use and refills at 0. When v starts as 0x0BCD, the medium pass gets 0xBCD, the
    // small 0xBC, the next medium 0xB, and then the small pass refills with its own factor 9.
    v >>= 4;
    if (v == 0) {
      g = g * 17 - 1;
      v = g >> 16;
    }
    const int32_t b[4] = {tr[0].b, tr[1].b, tr[2].b, tr[3].b};
    Mode3Pass(in, false, med, out.em, c, b, v, W, f);
    v >>= 4;
    if (v == 0) {
      g = g * 9 - 1;
      v = g >> 16;
    }
    const int32_t a[4] = {tr[0].a, tr[1].a, tr[2].a, tr[3].a};
    Mode3Pass(in, true, sml, out.es, c, a, v, W, f);
  });
  // Stores the last block's delayed errors; pendB and both carries end with the line.
  const int32_t end = EndColumn(in);
  out.em[end - 2] = med.pendA;
  out.em[end - 1] = med.pendC;
  out.es[end - 2] = sml.pendA;
  out.es[end - 1] = sml.pendC;
}

}  // namespace mode23_oracle
