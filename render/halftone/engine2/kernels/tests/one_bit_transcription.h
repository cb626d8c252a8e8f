// A second, plain transcription of the second engine's one-bit band: the
// frame (matrix start, zones and their cut, the line's level set, the error
// rows' upkeep, the grey line, the head) and both line routines, written
// straight from the rules with no code of the kernels: its own zone walk,
// its own noise pool and its own bit packing, one pixel at a time. The tests
// run it beside the kernels on copies of the same engine state.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/halftone/support/random_state.h"

namespace dithra_test {

// Renders a band of one or two lines of 4-byte pixels into eight one-bit planes, one per ink.
// TranscribedOneBitBand places the matrix and the zones, picks the level set for y and ages the
// error rows. It then turns pixels into greys, four per pair, and decides each ink's dots by
// matrix comparison or error diffusion. Dots gather in a buffer with one int per position and are
// packed last. Line numbers, errors and noise state stay in the engine between calls, so bands
// must run in order on the same instance.
struct TranscribedEngine {
  // Configuration and tables.
  uint32_t lineWidth = 0;
  uint32_t mode = 3;
  uint32_t ratioClass = 0;
  int32_t interleaveCode = 0;
  // Indexed by slot, set and grey. Sets 0 and 1 are inputs; set 2 is scratch, rewritten whenever a
  // band's y falls in a vertical blend. Slots come from kSlot, whereas offsets and output planes
  // are indexed by the ink k itself.
  int32_t levels[9][3][256] = {};
  // Diffusion threshold by cell sum, read at S >> 6. Four levels of 4080 sum to 16320, which gives
  // entry 255; a sum of 16384 or more would read past the end.
  int32_t curve[256] = {};
  int32_t w = 0, h = 0;
  // Rows are stored in pairs: i and i + 2 are neighbours on the upper row, i + 1 and i + 3 lie
  // below them. An index can reach w * h - 2, so reading i + 3 needs the two entries after the
  // matrix.
  std::vector<int16_t> cells;  // w x h + 2
  int32_t offsets[8][2] = {};
  int32_t edge[4] = {};        // L, Lr, R, Rr
  int32_t ramp[6] = {};        // r1..r4 from entry 1
  // The bounds choose the set while ramp only supplies the blend weight. That weight is not
  // clamped, so b1..b2 must lie within r1..r2 and b3..b4 within r3..r4 to keep it in 0..32.
  int32_t bounds[6] = {};      // b1..b5 from entry 1
  // State carried from band to band.
  std::vector<int32_t> errorBlock;  // 16 rows of rowEntries
  // Has to cover 30 entries left of x = 0, the line itself and diffusion writes up to 16 entries
  // right of a pair's x.
  uint32_t rowEntries = 0;
  dithra::RandomState random{};
  uint32_t lineY = 0, prevLineY = 0;
  // The sparse cell with q = 0 for sums 129..320: true adds to E[-1] as the
  // rule was first written, false replaces it as every other rule does.
  bool sparseAdds = false;
};

struct TranscribedBand {
  const uint8_t* in[2];
  // bitOffset is the first pixel's position in the first output byte and must be 0 to 7, because
  // the caller's earlier bits are all taken from that single byte.
  uint32_t xStart, width, lineCount, bitOffset, y;
  std::vector<uint8_t>* out[2];  // eight planes of `stride` bytes per band line
  size_t stride;
};

namespace transcription {

// The weights add up to 100, so the result stays in 0..255; (200, 100, 50) gives 12450 / 100 =
// 124. The fourth byte of a pixel is skipped.
inline int32_t Grey(const uint8_t* p) { return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100; }

struct Zone {
  int32_t start, end, length, plain;
};

// Position 0 is the top bit: position 10 is mask 0x20 of the second byte. A missing dot clears its
// bit, so old plane contents do not show through.
inline void SetBit(std::vector<uint8_t>& plane, size_t base, int32_t position, bool dot) {
  uint8_t& byte = plane[base + position / 8];
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (position % 8));
  if (dot) {
    byte |= bit;
  } else {
    byte &= static_cast<uint8_t>(~bit);
  }
}

}  // namespace transcription

// One band: 0, 512 or 768.
inline uint32_t TranscribedOneBitBand(TranscribedEngine& e, const TranscribedBand& b) {
  using transcription::Zone;
  // Both line numbers move before any check can refuse the band, so after a 768 or 512 the next
  // band still measures its gap from the refused one.
  e.prevLineY = e.lineY;
  e.lineY = b.y;
  const int64_t y = b.y;
  const int32_t xStart = static_cast<int32_t>(b.xStart);
  const int32_t xEnd = xStart + static_cast<int32_t>(b.width);
  const int64_t area = int64_t{e.w} * e.h;

  // Matrix starts, each ink by its offsets.
  int64_t index[8];
  for (int32_t k = 0; k < 8; ++k) {
    int64_t a = int64_t{e.offsets[k][0]} + xStart;
    int64_t yy = y;
    if (a < 0) {
      const int64_t n = (-a + 2 * e.w - 1) / (2 * e.w);
      a += n * 2 * e.w;
      yy -= 2 * n;
    }
    // Walking right past the matrix width lands on the next stored row pair, hence two rows for
    // each w pixels. With w = h = 8, zero offsets, y 0 and xStart 10, row is 2 and the index 2 * 8
    // + 2 * 2 - 4 = 16.
    int64_t row = e.offsets[k][1] + 2 * (a / e.w) + yy;
    row = ((row % e.h) + e.h) % e.h;
    // The 4 is taken off because every pair advances the index before reading its cells. The mask
    // drops the row's low bit only if h is a power of two.
    index[k] = (row & (e.h - 2)) * e.w + 2 * (a % e.w) - 4;
    index[k] = ((index[k] % area) + area) % area;
  }

  // Zones.
  const int32_t W = static_cast<int32_t>(e.lineWidth + e.lineWidth % 2);
  const int32_t L = e.edge[0], Lr = e.edge[1], R = e.edge[2], Rr = e.edge[3];
  // From left to right: plain edge, ramp, middle, ramp, plain edge. This uncut copy is kept
  // because ramp weights are measured from a ramp's full start and length, not from the part
  // inside the band.
  Zone uncut[5] = {{0, L, L, 1},
                   {L, L + Lr, Lr, 0},
                   {L + Lr, W - R - Rr, (W - R - Rr) - (L + Lr), 1},
                   {W - R - Rr, W - R, Rr, 0},
                   {W - R, W, R, 1}};
  if (W - R - Rr < L + Lr) uncut[2] = {0, 0, 0, 1};
  auto cut = [&](int32_t x, Zone out[5]) -> bool {
    Zone bnd[5];
    std::memcpy(bnd, uncut, sizeof bnd);
    // Ramps that overlap meet halfway, on an even x: ends of 100 and 90 give 95, rounded up to 96.
    // Their slopes stay the same, since level() uses the uncut lengths.
    if (bnd[3].start < bnd[1].end) {
      int32_t m = (bnd[1].end + bnd[3].start) / 2;
      if (m % 2 != 0) m += 1;
      bnd[1].end = m;
      bnd[3].start = m;
    }
    std::memcpy(out, bnd, sizeof bnd);
    int32_t first = 5;
    // Counting down leaves the lowest matching zone, so the leftmost one wins if zones overlap.
    for (int32_t i = 4; i >= 0; --i) {
      if (bnd[i].start <= x && x < bnd[i].end) first = i;
    }
    if (first < 5) {
      out[first].start = x;
      for (int32_t i = 0; i < first; ++i) out[i].start = out[i].end = 0;
    } else if (x == W) {
      for (int32_t i = 0; i < 5; ++i) out[i].start = out[i].end = xEnd;
    } else {
      return false;
    }
    int32_t last = 5;
    for (int32_t i = 4; i >= 0; --i) {
      if (bnd[i].start < xEnd && xEnd <= bnd[i].end) last = i;
    }
    if (last < 5) {
      out[last].end = xEnd;
      for (int32_t i = last + 1; i < 5; ++i) out[i].start = out[i].end = 0;
    } else if (xEnd == 0) {
      for (int32_t i = 0; i < 5; ++i) out[i].start = out[i].end = 0;
    } else {
      return false;
    }
    // Zones are walked in pairs, so an odd one takes a pixel from its neighbour and shifts the
    // later ones. With x 1 and xEnd 10, {1,4} {4,10} becomes {1,5} {5,11}, and the clamp below
    // brings 11 back to 10. The pair count then matches the grey line's.
    for (int32_t i = 0; i < 5; ++i) {
      if ((out[i].end - out[i].start) % 2 == 0) continue;
      out[i].end += 1;
      for (int32_t j = i + 1; j < 5; ++j) {
        if (out[j].start != out[j].end) {
          ++out[j].start;
          ++out[j].end;
        }
      }
    }
    for (int32_t i = 0; i < 5; ++i) {
      if (out[i].end > xEnd) out[i].end = xEnd;
    }
    return true;
  };
  Zone zones[5];
  if (!cut(xStart, zones)) return 768;

  // The line's level set.
  int32_t set;
  if (y < e.bounds[1]) {
    set = 0;
  } else if (y < e.bounds[2]) {
    set = 2;
  } else if (y < e.bounds[3]) {
    set = 1;
  } else if (y < e.bounds[4]) {
    set = 2;
  } else if (y < e.bounds[5]) {
    set = 0;
  } else {
    return 512;
  }
  if (set == 2) {
    for (int32_t s = 0; s < 8; ++s) {
      for (int32_t g = 0; g < 256; ++g) {
        const int64_t s0 = e.levels[s][0][g], s1 = e.levels[s][1][g];
        if (y < e.bounds[2]) {
          // At y = r1 the weight is 32, pure set 0, and it falls to 0, pure set 1, at r2. For r1 =
          // 100, r2 = 164 and y = 116 it is 48 * 32 / 64 = 24, so set 0 counts for 24 of 32 parts.
          // An empty ramp gives set 1 directly.
          const int64_t len = e.ramp[2] - e.ramp[1];
          const int64_t wt = len == 0 ? 0 : (e.ramp[2] - y) * 32 / len;
          e.levels[s][2][g] = static_cast<int32_t>((s1 * (32 - wt) + s0 * wt) / 32);
        } else {
          const int64_t len = e.ramp[4] - e.ramp[3];
          const int64_t wt = len == 0 ? 0 : (e.ramp[4] - y) * 32 / len;
          e.levels[s][2][g] = static_cast<int32_t>((s0 * (32 - wt) + s1 * wt) / 32);
        }
      }
    }
  }

  // Error rows.
  auto rowOf = [&](int32_t slot, int32_t l) { return e.errorBlock.data() + (2 * slot + l) * e.rowEntries + 30; };
  // A jump of more than two lines makes the stored errors stale, so all rows are cleared: 10 to 12
  // keeps them, 10 to 13 does not. On a step of one to a line with y % 16 == 15, only the entries
  // right of the band are cleared.
  if (int64_t{e.lineY} > int64_t{e.prevLineY} + 2) {
    std::fill(e.errorBlock.begin(), e.errorBlock.end(), 0);
  } else if (int64_t{e.lineY} == int64_t{e.prevLineY} + 1 && e.lineY % 16 == 15 && xEnd != 0) {
    for (int32_t r = 0; r < 16; ++r) {
      for (int32_t x = xEnd; x < static_cast<int32_t>(e.lineWidth); ++x) rowOf(r / 2, r % 2)[x] = 0;
    }
  }

  // The level of grey g in slot s for a pair at x in (cut) zone z.
  auto level = [&](int32_t s, int32_t z, int32_t x, int32_t g) -> int32_t {
    if (z == 0 || z == 4) return e.levels[s][0][g];
    if (z == 2) return e.levels[s][set][g];
    // Both pixels of a pair share the weight of the pair's x. On a ramp from 32 of length 64, x 48
    // gives 8: 24 parts edge level, 8 parts middle level.
    const int32_t wt = uncut[z].length == 0 ? 0 : (x - uncut[z].start) * 32 / uncut[z].length;
    if (z == 1) return (e.levels[s][0][g] * (32 - wt) + e.levels[s][set][g] * wt) / 32;
    return (e.levels[s][set][g] * (32 - wt) + e.levels[s][0][g] * wt) / 32;
  };
  auto cell = [&](int64_t i) -> int32_t { return e.cells[static_cast<size_t>(i)]; };
  static const int32_t kSlot[8] = {1, 2, 3, 0, 4, 5, 6, 7};
  static const int32_t kPattern[16][9] = {
      {2, 2, 2, 2, -1, -1, -1, -1, -1}, {1, 1, 1, 1, -1, -1, -1, -1, -1}, {0, 1, 1, -1, -1, -1, -1, -1, -1},
      {0, 1, 0, 1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
      {0, 0, 0, 0, 0, 0, 0, 1, -1}};
  // Each entry is one step of the source walk: 0 reuses the pixel for the next pair, another value
  // moves on, and -1 restarts the row. With {0, 1, 1}, the first two pairs share a pixel and the
  // third takes the next. A row starting with -1 is refused further down.
  const int32_t* pattern = kPattern[e.interleaveCode & 15];

  // The bits of every ink and line: positions from the first output byte.
  const int32_t totalPositions = static_cast<int32_t>(b.bitOffset + b.width + 1);
  std::vector<std::vector<int32_t>> bits(16, std::vector<int32_t>(totalPositions + 2, 0));
  const uint8_t* in0 = b.in[0];
  const uint8_t* in1 = b.lineCount == 2 ? b.in[1] : b.in[0];
  int32_t x = xStart;
  int32_t position = 0;
  int32_t phase = 0;
  if (b.bitOffset != 0) {
    // Pairs sit on even positions, so an odd offset leaves the first pixel as the right half of a
    // pair begun before the band. It uses up one matrix step here, and the main loops start one
    // pixel later.
    if (b.bitOffset % 2 == 1) {
      const int32_t g0 = transcription::Grey(in0), g1 = transcription::Grey(in1);
      int32_t z = 0;
      while (z < 5 && zones[z].end <= xStart) ++z;
      for (int32_t k = 0; k < 8; ++k) {
        index[k] = (index[k] + 4) % area;
        const int32_t s = kSlot[k];
        const int32_t a = z < 5 ? level(s, z, xStart, g0) : 0;
        const int32_t c = z < 5 ? level(s, z, xStart, g1) : 0;
        const int32_t p0 = static_cast<int32_t>(b.bitOffset) - 1;
        bits[2 * k][p0] = a > cell(index[k]);
        bits[2 * k][p0 + 1] = a > cell(index[k] + 2);
        bits[2 * k + 1][p0] = c > cell(index[k] + 1);
        bits[2 * k + 1][p0 + 1] = c > cell(index[k] + 3);
      }
      x = xStart + 1;
      position = static_cast<int32_t>(b.bitOffset) + 1;
      if (pattern[0] != 0) {
        in0 += 4;
        in1 += 4;
      }
    } else {
      position = static_cast<int32_t>(b.bitOffset);
    }
    const int32_t p = b.bitOffset <= 2 ? 1 : 2;
    phase = pattern[p] != -1 ? p : 0;
  }
  // The caller's bits before the band: from the output of lines below lineCount.
  for (int32_t k = 0; k < 8; ++k) {
    // Must follow the odd-offset pair above, which also wrote position bitOffset - 1; the caller's
    // bit has to win there.
    for (uint32_t l = 0; l < b.lineCount; ++l) {
      for (uint32_t j = 0; j < b.bitOffset; ++j) {
        bits[2 * k + l][j] = ((*b.out[l])[k * b.stride] >> (7 - j)) & 1;
      }
    }
  }
  // Cut again because x may have moved by one, which changes the first zone and the evening out of
  // odd lengths.
  if (!cut(x, zones)) return 768;
  if (pattern[0] == -1) return 768;

  // The grey line, pair by pair from x.
  std::vector<int32_t> greys;
  for (int32_t gx = x; gx < xEnd; gx += 2) {
    // At code 0 a pair takes two source pixels. A last lone pixel goes through the other branch,
    // which doubles its grey rather than reading past the band.
    if (e.interleaveCode == 0 && gx + 1 < xEnd) {
      greys.insert(greys.end(), {transcription::Grey(in0), transcription::Grey(in0 + 4), transcription::Grey(in1),
                                 transcription::Grey(in1 + 4)});
      in0 += 8;
      in1 += 8;
    } else {
      const int32_t g0 = transcription::Grey(in0), g1 = transcription::Grey(in1);
      greys.insert(greys.end(), {g0, g0, g1, g1});
      if (pattern[phase] != 0) {
        in0 += 4;
        in1 += 4;
      }
      ++phase;
      if (pattern[phase] == -1) phase = 0;
    }
  }

  static const int32_t kOrder[8] = {4, 5, 6, 0, 1, 2, 7, 3};
  // The order matters for inks 4, 5 and 6: each diffused line draws once from the shared noise
  // state, so swapping them changes their dots.
  for (const int32_t k : kOrder) {
    const int32_t s = kSlot[k];
    std::vector<int32_t>& line0 = bits[2 * k];
    std::vector<int32_t>& line1 = bits[2 * k + 1];
    const bool diffuse = e.mode == 1 && e.ratioClass == 1 && k >= 4 && k <= 6;
    int32_t pos = position;
    size_t n = 0;
    if (!diffuse) {
      for (int32_t z = 0; z < 5; ++z) {
        for (int32_t px = zones[z].start; px < zones[z].end; px += 2, ++n, pos += 2) {
          index[k] = (index[k] + 4) % area;
          const int32_t* g = &greys[4 * n];
          line0[pos] = level(s, z, px, g[0]) > cell(index[k]);
          line0[pos + 1] = level(s, z, px, g[1]) > cell(index[k] + 2);
          line1[pos] = level(s, z, px, g[2]) > cell(index[k] + 1);
          line1[pos + 1] = level(s, z, px, g[3]) > cell(index[k] + 3);
        }
      }
      continue;
    }
    // Diffusion, cell by cell.
    int32_t* E0 = rowOf(s, 1);
    // R1 and R2 carry error to the next cell's upper and lower row. D, B1 and B2 are delayed
    // writes for this cell's E[0], E[1] and E[2]: the next cell stores D and B1 and folds B2 into
    // its own D. E[2] has to wait, as it still holds error the next cell must read.
    int32_t R1 = 0, R2 = 0, D = 0, B1 = 0, B2 = 0, Z = 7;
    uint32_t H = 0, P = 0;
    uint32_t Ln = dithra::NextRandom(&e.random);
    int32_t lastX = -1;
    for (int32_t z = 0; z < 5; ++z) {
      for (int32_t px = zones[z].start; px < zones[z].end; px += 2, ++n, pos += 2) {
        lastX = px;
        int32_t* E = E0 + px;
        const int32_t* g = &greys[4 * n];
        const int32_t a = level(s, z, px, g[0]), bb = level(s, z, px, g[1]);
        const int32_t c = level(s, z, px, g[2]), d = level(s, z, px, g[3]);
        const int32_t S = a + bb + c + d;
        // Each cell uses up four noise bits, blank cells included. A draw of 0x0A31 serves three
        // cells (0x0A31, 0xA3, 0xA) before the shift gives 0 and forces a refill.
        P = P >> 4;
        if (P == 0) {
          Ln = Ln * 17 - 1;
          P = Ln >> 16;
        }
        const int32_t N = static_cast<int32_t>((P & 31) * 32 + 192);
        const uint32_t q = P & 3;
        const int32_t T = e.curve[S >> 6];
        const int32_t oD = D, oB1 = B1, oB2 = B2;
        int32_t dots[4] = {0, 0, 0, 0};
        // Passes the whole of t on without a dot: 3/8 behind, 1/8 each through D and B2, 3/8 to
        // the next cell. E[-2] and E[-1] are overwritten, not added to, because the previous cell
        // has already taken their old values in.
        auto quiet = [&](int32_t t) {
          E[-2] = oD;
          E[-1] = (t >> 3) + (t >> 2) + oB1;
          D = (t >> 3) + oB2;
          B2 = t >> 3;
          B1 = 0;
          R1 = (t >> 3) + (t >> 2);
          R2 = 0;
        };
        if (S == 0) {
          if (Z > 0) {
            Z -= 1;
            quiet(E[0] + E[1] + R1 + R2);
          } else {
            // After seven blank cells in a row the remaining error is dropped. B1 and R2 need no
            // reset, as quiet() already left them at 0.
            E[-2] = 0;
            E[-1] = 0;
            D = 0;
            B2 = 0;
            R1 = 0;
          }
        } else {
          Z = 7;
          const int32_t t = E[0] + E[1] + R1 + R2 + S;
          if (S <= 575) {
            // Light cells get at most one dot, at the noise-picked pixel q, with 0 to 60 of noise
            // added to the threshold.
            if (t > T + static_cast<int32_t>(P & 15) * 4) {
              dots[q] = 1;
              const int32_t err = t - 4080;
              const int32_t e2 = err >> 1, e8 = err >> 3, e16 = err >> 4;
              E[-2] = oD;
              // In every branch the shares add up to sixteen sixteenths of err. With t = 400, err
              // is -3680 and e16 is -230, placed sixteen times. Entries further behind are added
              // to because they already hold error for the next line; those ahead are read later
              // on this line.
              if (S <= 64 || (S <= 128 && q == 0)) {
                for (int32_t i : {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12, 14, 16}) E[i] += e16;
                E[-1] = e16 + oB1;
                D = e16 + oB2;
                B2 = e16;
                B1 = 0;
                R1 = e16;
                R2 = 0;
              } else if (S <= 128) {
                for (int32_t i : {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12}) E[i] += e16;
                E[-1] = e16 + oB1;
                D = e16 + oB2;
                B2 = B1 = R1 = R2 = e16;
              } else if (S <= 320 && q != 0) {
                for (int32_t i : {-7, -3, 6, 8}) E[i] += e16;
                for (int32_t i : {-5, 4}) E[i] += e8;
                E[-1] = e8 + oB1;
                D = e16 + oB2;
                B2 = B1 = R2 = e16;
                R1 = e8;
              } else if (S <= 320) {
                for (int32_t i : {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12}) E[i] += e16;
                if (e.sparseAdds) {
                  E[-1] += e16 + oB1;
                } else {
                  E[-1] = e16 + oB1;
                }
                D = e16 + oB2;
                B2 = B1 = R1 = R2 = e16;
              } else if (q != 0) {
                E[-5] += e16;
                E[-3] += e8;
                E[4] += e2;
                E[-1] = e8 + oB1;
                D = e8 + oB2;
                B2 = 0;
                B1 = 0;
                R1 = e16;
                R2 = 0;
              } else {
                for (int32_t i : {-7, -3, 6, 8}) E[i] += e16;
                for (int32_t i : {-5, 4}) E[i] += e8;
                E[-1] = e8 + oB1;
                D = e16 + oB2;
                B2 = B1 = R2 = e16;
                R1 = e8;
              }
            } else {
              quiet(t);
            }
          } else if (S == 16320) {
            dots[0] = dots[1] = dots[2] = dots[3] = 1;
            // Four levels of 4080 equal four dots, so a full cell creates no error and only passes
            // on what came in.
            quiet(E[0] + E[1] + R1 + R2);
          } else if (S <= 832 && !(t > T)) {
            // From 576 to 832 the whole cell must first pass the threshold. Failing cells, like
            // blank, sparse and full ones, leave the history H as it was.
            quiet(t);
          } else {
            // H holds four bits per cell, newest lowest, so 0x11111 asks about pixel 0 in the last
            // five cells and 0x11 in the last two. This test also needs one of two noise bits set,
            // while orFourteen also raises the limit with no earlier dot when three noise bits are
            // 0.
            auto andSix = [&](uint32_t m) { return (H & m) != 0 && (P & 6) != 0; };
            auto orFourteen = [&](uint32_t m) { return (H & m) != 0 || (P & 14) == 0; };
            int32_t r0, r1, r2, r3;
            // Returns the pixel's leftover error, 4080 less if it was dotted. A raised limit adds
            // N, which lies in 192..1184.
            auto decide = [&](int32_t v, bool raised, int32_t i) {
              if (v > T + (raised ? N : 0)) {
                dots[i] = 1;
                return v - 4080;
              }
              return v;
            };
            // Each rule visits the pixels in order, since later ones take in earlier leftovers.
            // Apart from the rounding of shifts, the shares of every leftover add up to one; in
            // rule 1, r0 gives 3/8, 1/4 and 3/8. A changed share needs a matching change
            // elsewhere.
            const int32_t rule = S <= 832 ? 1 : S <= 2560 ? 2 : S <= 3072 ? 3 : 4;
            if (rule == 1) {
              r0 = decide(a + R1 + E[0], andSix(0x11111), 0);
              r1 = decide(bb + E[1] + (r0 >> 3) + (r0 >> 2), andSix(0x22222), 1);
              r2 = decide(c + R2 + (r0 >> 2) + (r1 >> 2), andSix(0x44444), 2);
              r3 = decide(d + (r2 >> 2) + (r2 >> 3) + (r1 >> 4) + (r1 >> 3) + (r0 >> 3) + (r0 >> 2), andSix(0x88888), 3);
              E[-4] += r2 >> 3;
              E[-2] = oD + (r2 >> 3);
              E[3] += r3 >> 3;
              E[-1] = (r3 >> 3) + oB1;
              B1 = (r3 >> 3) + (r2 >> 2);
              B2 = r3 >> 3;
              D = (r3 >> 3) + oB2;
              R1 = (r3 >> 3) + (r2 >> 3) + (r1 >> 3) + (r1 >> 2);
              R2 = (r3 >> 2) + (r1 >> 4) + (r1 >> 3);
            } else if (rule == 2) {
              r0 = decide(a + R1 + E[0], orFourteen(0x111), 0);
              r1 = decide(bb + E[1] + (r0 >> 3) + (r0 >> 2), andSix(0x222), 1);
              r2 = decide(c + R2 + (r0 >> 2) + (r1 >> 2), orFourteen(0x444), 2);
              r3 = decide(d + (r2 >> 3) + (r2 >> 2) + (r1 >> 3) + (r0 >> 3) + (r0 >> 2), orFourteen(0x888), 3);
              E[-2] = oD + (r2 >> 3);
              E[3] += r3 >> 3;
              E[-1] = (r3 >> 3) + oB1;
              B1 = (r3 >> 3) + (r2 >> 2);
              B2 = (r3 >> 4) + (r3 >> 3);
              D = (r2 >> 3) + (r3 >> 3) + oB2;
              R1 = (r2 >> 3) + (r3 >> 3) + (r1 >> 3) + (r1 >> 2);
              R2 = (r3 >> 4) + (r3 >> 3) + (r1 >> 2);
            } else if (rule == 3) {
              r0 = decide(a + R1 + E[0], orFourteen(0x111), 0);
              r1 = decide(bb + E[1] + (r0 >> 1), orFourteen(0x222), 1);
              r2 = decide(c + R2 + (r0 >> 2) + (r1 >> 2), andSix(0x444), 2);
              int32_t u1 = r2 >> 2, u2 = r2 >> 1;
              // Moves an eighth of r2 from the fourth pixel to the entry behind: 1/2 and 1/4
              // become 3/8 and 3/8, so the total holds.
              if (dots[2] && (P & 2) != 0) u1 = u2 = (r2 >> 2) + (r2 >> 3);
              r3 = decide(d + u2 + (r1 >> 3) + (r0 >> 3), orFourteen(0x888), 3);
              E[-2] = oD;
              E[-1] = u1 + (r0 >> 3) + oB1;
              B1 = (r3 >> 3) + (r2 >> 3);
              B2 = r3 >> 3;
              D = (r3 >> 2) + (r2 >> 3) + oB2;
              R1 = (r1 >> 3) + (r1 >> 2) + (r3 >> 2);
              R2 = (r3 >> 2) + (r1 >> 2);
            } else {
              r0 = decide(a + R1 + E[0], orFourteen(0x11), 0);
              r1 = decide(bb + E[1] + (r0 >> 3) + (r0 >> 2), orFourteen(0x22), 1);
              r2 = decide(c + R2 + (r1 >> 2) + (r0 >> 3) + (r0 >> 2), orFourteen(0x44), 2);
              r3 = decide(d + (r2 >> 2) + (r2 >> 5) + (r1 >> 2) + (r0 >> 2), orFourteen(0x88), 3);
              E[-2] = oD;
              E[-1] = (r2 >> 2) - (r2 >> 5) + oB1;
              B1 = (r3 >> 2) - (r2 >> 5) + (r2 >> 2);
              B2 = r3 >> 2;
              D = (r2 >> 5) + (r3 >> 3) + (r2 >> 2) + oB2;
              R1 = (r1 >> 2) + (r3 >> 3);
              R2 = (r3 >> 2) + (r1 >> 2);
            }
            H = H * 16 + static_cast<uint32_t>(dots[0] + 2 * dots[1] + 4 * dots[2] + 8 * dots[3]);
          }
        }
        line0[pos] = dots[0];
        line0[pos + 1] = dots[1];
        line1[pos] = dots[2];
        line1[pos + 1] = dots[3];
      }
    }
    // No further cell will store the last D and B1, so they are written here; B2, R1 and R2 are
    // dropped at the line's end.
    if (lastX >= 0) {
      E0[lastX] = D;
      E0[lastX + 1] = B1;
    }
  }

  // Packing: every byte from the first to the one holding the band's last
  // pixel; positions past the last pixel of the last byte are 0. Line 1 is
  // written first, so a one-line band (one output line) keeps line 0.
  const int32_t lastPosition = static_cast<int32_t>(b.bitOffset + b.width);  // one past
  const int32_t bytes = (lastPosition + 7) / 8;
  for (int32_t k = 0; k < 8; ++k) {
    for (int32_t l = 1; l >= 0; --l) {
      std::vector<uint8_t>& plane = *b.out[b.lineCount == 2 ? l : 0];
      const size_t base = k * b.stride;
      for (int32_t p = 0; p < 8 * bytes; ++p) {
        // An odd end keeps the second half of its last pair: with lastPosition 13, position 13 can
        // still hold a dot while 14 and 15 become 0.
        transcription::SetBit(plane, base, p, p < lastPosition + (lastPosition % 2) && bits[2 * k + l][p] != 0);
      }
    }
  }
  return 0;
}

}  // namespace dithra_test
