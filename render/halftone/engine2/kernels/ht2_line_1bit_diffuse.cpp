// One ink line by error diffusion over cells of two pixels by two lines.
// The running carries stay in locals; the error row of the ink is read two
// entries ahead and written a few entries behind and ahead of each cell.
#include <initializer_list>

#include "render/halftone/engine2/kernels/ht2_one_bit.h"
#include "render/halftone/kernels/kernel_types.h"

namespace dithra {
namespace {

constexpr int32_t kDot = static_cast<int32_t>(kOneDot);

struct Carries {
  int32_t r1 = 0, r2 = 0, d = 0, b1 = 0, b2 = 0;
  uint32_t history = 0;
};

// Error passed on when nothing is set: 3/8 to the row behind, 1/8 to each of
// the next two cells' first columns, 3/8 to the next cell.
void Quiet(int32_t t, int32_t* e, Carries& c) {
  // e[-2] takes the old d and the new d takes the old b2, so these lines must keep their order.
  // With t = 800, e[-1] and r1 get 300 each, d and b2 100 each: the whole 800.
  e[-2] = c.d;
  e[-1] = (t >> 3) + (t >> 2) + c.b1;
  c.d = (t >> 3) + c.b2;
  c.b2 = t >> 3;
  c.b1 = 0;
  c.r1 = (t >> 3) + (t >> 2);
  c.r2 = 0;
}

void AddAt(int32_t* e, std::initializer_list<int32_t> offsets, int32_t v) {
  for (const int32_t i : offsets) e[i] += v;
}

// The error of a single dot in a light cell (S 1..575) by the cell's sum
// and the dot's position q.
void SpreadSparse(int32_t s, uint32_t q, int32_t err, int32_t* e, Carries& c) {
  // Each rule below hands on sixteen sixteenths of err; the lightest gives one each to twelve
  // entries, e[-1], r1, d and b2. A sum of 1200 leaves err = 1200 - 4080 = -2880, so each of them
  // gets -180. The row needs writable entries from 11 before the cell to 16 after it.
  const int32_t e2 = err >> 1, e8 = err >> 3, e16 = err >> 4;
  const int32_t d = c.d, b1 = c.b1, b2 = c.b2;
  e[-2] = d;
  if (s <= 64 || (s <= 128 && q == 0)) {
    AddAt(e, {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12, 14, 16}, e16);
    e[-1] = e16 + b1;
    c = {e16, 0, e16 + b2, 0, e16, c.history};
  } else if (s <= 128 || (s <= 320 && q == 0)) {
    AddAt(e, {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12}, e16);
    // Replaced like every other rule's: the entry's old value was the
    // previous cell's incoming error, which that cell has already used.
    e[-1] = e16 + b1;
    c = {e16, e16, e16 + b2, e16, e16, c.history};
  } else if (s <= 320 || q == 0) {
    AddAt(e, {-7, -3, 6, 8}, e16);
    AddAt(e, {-5, 4}, e8);
    e[-1] = e8 + b1;
    c = {e8, e16, e16 + b2, e16, e16, c.history};
  } else {
    e[-5] += e16;
    e[-3] += e8;
    e[4] += e2;
    e[-1] = e8 + b1;
    c = {e16, 0, e8 + b2, 0, 0, c.history};
  }
}

struct Cell {
  int32_t a, b, c, d;  // levels: line 0 first, second; line 1 first, second
};

// Decides one pixel: a value above its threshold sets a dot and gives up 4080.
inline int32_t Decide(int32_t value, int32_t threshold, uint32_t bit, uint32_t& q) {
  if (value > threshold) {
    q |= bit;
    return value - kDot;
  }
  return value;
}

}  // namespace

void Ht2Line1BitDiffuse(const Ht2OneBitLine& line, const Ht2DiffusionInputs& in) {
  OneBitPlaneOutput out(line.out[0], line.out[1], *line.tables, line.position);
  out.SetWord(0, line.words[0]);
  out.SetWord(1, line.words[1]);
  const uint32_t* grey = line.greyLine;
  const int32_t* curve = in.curve;
  Carries k;
  int32_t zeroCells = 7;
  uint32_t noise = in.noise;
  uint32_t pool = 0;
  int32_t lastX = -1;
  for (int32_t z = 0; z < kZoneCount; ++z) {
    const ZoneRecord& zone = line.cut->zone[z];
    if (zone.start >= zone.end) continue;
    Ht2ZoneLevel level(line.slot, *line.uncut, z, line.set);
    for (int32_t x = zone.start; x < zone.end; x += 2) {
      lastX = x;
      level.AtColumn(x);
      // Taken in order, not by x, so the packed greys must hold one entry for each cell of the cut
      // zones, with no gaps.
      const uint32_t g = *grey++;
      const Cell cell{level.Level(g >> 24), level.Level(g >> 16), level.Level(g >> 8), level.Level(g)};
      const int32_t s = cell.a + cell.b + cell.c + cell.d;
      // Runs for every cell, blank ones too, so the noise at a column does not depend on the
      // levels. Sixteen bits serve up to four cells, fewer when the bits left are all zero.
      pool >>= 4;
      if (pool == 0) {
        noise = noise * 17u - 1u;
        pool = noise >> 16;
      }
      const int32_t raise = static_cast<int32_t>((pool & 31u) * 32u + 192u);
      int32_t* e = in.rowB + x;
      uint32_t q = 0;
      if (s <= 0) {
        // Up to seven blank cells in a row still pass on the error; from the eighth on it is
        // dropped, so it cannot drift across a wide gap.
        if (zeroCells > 0) {
          --zeroCells;
          Quiet(e[0] + e[1] + k.r1 + k.r2, e, k);
        } else {
          e[-2] = 0;
          e[-1] = 0;
          // b1 and r2 need no reset: the seven Quiet calls before this left them at 0.
          k.d = k.b2 = k.r1 = 0;
        }
        out.PutPair(0, 0);
        continue;
      }
      zeroCells = 7;
      const int32_t threshold = curve[(s >> 6) & 255];
      // 16320 is four dots of 4080. All four are set and s is left out of the sum, so only the
      // incoming error moves on.
      if (s >= 16320) {
        q = 15;
        Quiet(e[0] + e[1] + k.r1 + k.r2, e, k);
      } else if (s < 576) {
        const int32_t t = e[0] + e[1] + k.r1 + k.r2 + s;
        // The same noise moves the threshold by 0 to 60 and, in its low two bits, picks the pixel
        // that gets the dot.
        if (t > threshold + static_cast<int32_t>(pool & 15u) * 4) {
          const uint32_t position = pool & 3u;
          q = 1u << position;
          SpreadSparse(s, position, t - kDot, e, k);
        } else {
          Quiet(t, e, k);
        }
      } else if (s <= 832 && e[0] + e[1] + k.r1 + k.r2 + s <= threshold) {
        Quiet(e[0] + e[1] + k.r1 + k.r2 + s, e, k);
      } else {
        const uint32_t h = k.history;
        const bool p6 = (pool & 6u) != 0, p14 = (pool & 14u) == 0, p2 = (pool & 2u) != 0;
        // A mask has one bit per recorded cell, at the same pixel: 0x11111 asks for pixel 0 in the
        // last five, 0x11 in the last two. andSix raises the threshold on such a dot only if noise
        // bit 1 or 2 is set; orFourteen raises it on such a dot, or without one when bits 1 to 3
        // are all 0.
        auto andSix = [&](uint32_t m) { return (h & m) != 0 && p6; };
        auto orFourteen = [&](uint32_t m) { return (h & m) != 0 || p14; };
        auto at = [&](bool raised) { return threshold + (raised ? raise : 0); };
        const int32_t d = k.d, b1 = k.b1, b2 = k.b2;
        int32_t r0, r1, r2, r3;
        if (s <= 832) {
          // Each pixel's rest feeds the later pixels, so the order is fixed. In every range the
          // shares of each rest add up to the whole: here r0 gives 3/8, 1/4 and 3/8.
          r0 = Decide(cell.a + k.r1 + e[0], at(andSix(0x11111)), 1, q);
          r1 = Decide(cell.b + e[1] + (r0 >> 3) + (r0 >> 2), at(andSix(0x22222)), 2, q);
          r2 = Decide(cell.c + k.r2 + (r0 >> 2) + (r1 >> 2), at(andSix(0x44444)), 4, q);
          r3 = Decide(cell.d + (r2 >> 2) + (r2 >> 3) + (r1 >> 4) + (r1 >> 3) + (r0 >> 3) + (r0 >> 2),
                      at(andSix(0x88888)), 8, q);
          e[-4] += r2 >> 3;
          e[-2] = d + (r2 >> 3);
          e[3] += r3 >> 3;
          e[-1] = (r3 >> 3) + b1;
          k.b1 = (r3 >> 3) + (r2 >> 2);
          k.b2 = r3 >> 3;
          k.d = (r3 >> 3) + b2;
          k.r1 = (r3 >> 3) + (r2 >> 3) + (r1 >> 3) + (r1 >> 2);
          k.r2 = (r3 >> 2) + (r1 >> 4) + (r1 >> 3);
        } else if (s <= 2560) {
          r0 = Decide(cell.a + k.r1 + e[0], at(orFourteen(0x111)), 1, q);
          r1 = Decide(cell.b + e[1] + (r0 >> 3) + (r0 >> 2), at(andSix(0x222)), 2, q);
          r2 = Decide(cell.c + k.r2 + (r0 >> 2) + (r1 >> 2), at(orFourteen(0x444)), 4, q);
          r3 = Decide(cell.d + (r2 >> 3) + (r2 >> 2) + (r1 >> 3) + (r0 >> 3) + (r0 >> 2), at(orFourteen(0x888)), 8,
                      q);
          e[-2] = d + (r2 >> 3);
          e[3] += r3 >> 3;
          e[-1] = (r3 >> 3) + b1;
          k.b1 = (r3 >> 3) + (r2 >> 2);
          k.b2 = (r3 >> 4) + (r3 >> 3);
          k.d = (r2 >> 3) + (r3 >> 3) + b2;
          k.r1 = (r2 >> 3) + (r3 >> 3) + (r1 >> 3) + (r1 >> 2);
          k.r2 = (r3 >> 4) + (r3 >> 3) + (r1 >> 2);
        } else if (s <= 3072) {
          r0 = Decide(cell.a + k.r1 + e[0], at(orFourteen(0x111)), 1, q);
          r1 = Decide(cell.b + e[1] + (r0 >> 1), at(orFourteen(0x222)), 2, q);
          r2 = Decide(cell.c + k.r2 + (r0 >> 2) + (r1 >> 2), at(andSix(0x444)), 4, q);
          int32_t u1 = r2 >> 2, u2 = r2 >> 1;
          // Changes the split but not its sum: r2 = -800 gives -200 and -400, or -300 twice.
          if ((q & 4u) != 0 && p2) u1 = u2 = (r2 >> 2) + (r2 >> 3);
          r3 = Decide(cell.d + u2 + (r1 >> 3) + (r0 >> 3), at(orFourteen(0x888)), 8, q);
          e[-2] = d;
          e[-1] = u1 + (r0 >> 3) + b1;
          k.b1 = (r3 >> 3) + (r2 >> 3);
          k.b2 = r3 >> 3;
          k.d = (r3 >> 2) + (r2 >> 3) + b2;
          k.r1 = (r1 >> 3) + (r1 >> 2) + (r3 >> 2);
          k.r2 = (r3 >> 2) + (r1 >> 2);
        } else {
          r0 = Decide(cell.a + k.r1 + e[0], at(orFourteen(0x11)), 1, q);
          r1 = Decide(cell.b + e[1] + (r0 >> 3) + (r0 >> 2), at(orFourteen(0x22)), 2, q);
          r2 = Decide(cell.c + k.r2 + (r1 >> 2) + (r0 >> 3) + (r0 >> 2), at(orFourteen(0x44)), 4, q);
          r3 = Decide(cell.d + (r2 >> 2) + (r2 >> 5) + (r1 >> 2) + (r0 >> 2), at(orFourteen(0x88)), 8, q);
          e[-2] = d;
          e[-1] = (r2 >> 2) - (r2 >> 5) + b1;
          k.b1 = (r3 >> 2) - (r2 >> 5) + (r2 >> 2);
          k.b2 = r3 >> 2;
          k.d = (r2 >> 5) + (r3 >> 3) + (r2 >> 2) + b2;
          k.r1 = (r1 >> 2) + (r3 >> 3);
          k.r2 = (r3 >> 2) + (r1 >> 2);
        }
        // Only cells decided pixel by pixel are recorded; the other branches leave the history as
        // it was.
        k.history = k.history * 16u + q;
      }
      // q: 1 line 0 first, 2 line 0 second, 4 line 1 first, 8 line 1 second.
      out.PutPair(q & 3u, q >> 2);
    }
  }
  // Stores what the next cell would have written as its e[-2] and e[-1]. lastX stays -1 when every
  // zone is empty, and then the row is left alone.
  if (lastX >= 0) {
    in.rowB[lastX] = k.d;
    in.rowB[lastX + 1] = k.b1;
  }
  out.Finish(line.bitOffset, line.width);
}

}  // namespace dithra
