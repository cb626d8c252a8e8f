// A plain transcription of the two-bit band drivers of halftone modes 2 and
// 3 (four and eight inks), written step by step from their description for
// an engine whose page zones have zero widths (the engine's own set-up) and
// whose rows all use the centre tables: grid noise, matrix start indices,
// error-line housekeeping, the leading block, the block-line conversion with
// its smoothing and block mask, and one line kernel per plane (the mode's
// diffusion kernel from two_bit_mode23_oracle.h or the threshold-only one).
// It shares no code with the drivers; the interleave pattern rows are data
// and come in as an argument.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/halftone/engine1/kernels/tests/two_bit_mode23_oracle.h"

namespace band_oracle {

using mode23_oracle::Rng;

// Everything one run needs, gathered by the caller: span, ink grids, tables, matrix, input and
// error lines. Run takes it const yet writes through out and errorLine, so both must point at
// buffers meant to change. The errorLine pointers lead into the block that errorBase and
// errorBytes describe, since ClearErrors uses either view.
struct Band {
  int32_t inks;       // 4 or 8
  int32_t mode;       // halftone mode 2 or 3
  uint32_t config;    // HtConfig mode 1 or 3
  uint32_t flags[8];  // per ink slot (eight inks)
  const uint32_t* grid[2];
  const int32_t* positions;  // 256 channel positions
  const uint32_t* triples[8];  // per slot: 3 values at 6 v (centre tables)
  const uint32_t* tab;
  int32_t mw, mh;
  int16_t offsets[16];
  const int16_t* cells;
  int32_t pattern[9];
  int32_t code;
  uint32_t x, width, bitOffset, lineCount, maxWidth;
  int32_t y, previousY;
  const uint8_t* in[2];
  uint8_t* out[2];  // output line pointers
  uint32_t stride;
  int32_t* errorBase;  // all sixteen lines with margins
  uint32_t errorBytes;
  int32_t* errorLine[16];
};

// Plane j finds its triples and its diffusion flag at slot kSlot[j]; plane 3 uses slot 0, and from
// plane 4 on the two numbers agree.
constexpr int32_t kSlot[8] = {1, 2, 3, 0, 4, 5, 6, 7};
// Shift of two-bit field i in a little-endian word, so that fields run left to right through the
// bytes in memory: field 0 has the top bits of byte 0 (shift 6), field 4 those of byte 1 (shift
// 14).
constexpr int32_t kShift[16] = {6, 4, 2, 0, 14, 12, 10, 8, 22, 20, 18, 16, 30, 28, 26, 24};

// Plane j's level of a node: eight inks by the node's byte positions in
// memory, four inks from byte 3 - j of the one word.
inline uint32_t NodeLevel(const Band& b, int32_t grid, uint32_t node, int32_t plane) {
  if (b.inks == 4) return (b.grid[grid][node] >> (8 * (3 - plane))) & 255;
  static constexpr int32_t kByte[8] = {3, 1, 6, 7, 2, 0, 5, 4};
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(b.grid[grid] + 2 * node);
  return bytes[kByte[plane]];
}

// One noise value is added to all three positions before the low eight bits are dropped, so it
// decides between neighbouring nodes: position 384 gives 1 with noise 100 (484 >> 8) and 2 with
// noise 200 (584 >> 8).
inline uint32_t Node(const Band& b, int32_t c0, int32_t c1, int32_t c2, int32_t noise) {
  const int32_t i = (b.positions[c0] + noise) >> 8, j = (b.positions[c1] + noise) >> 8,
                k = (b.positions[c2] + noise) >> 8;
  return static_cast<uint32_t>((i * 64 + j) * 64 + k);
}

struct Px {
  int32_t c[3];
  int32_t tag;
};
inline Px Read(const uint8_t* p) { return {{p[0], p[1], p[2]}, p[3]}; }
inline int32_t Weight(const Px& p) { return 4 * p.c[0] + 8 * p.c[1] + p.c[2]; }
// The smaller weighted sum wins and a tie keeps the first pixel; the tag comes from the chosen
// pixel.
inline Px Darker(const uint8_t* p) {
  const Px a = Read(p), b = Read(p + 4);
  return Weight(b) < Weight(a) ? b : a;
}

// Which columns are zeroed depends on the step from previousY to y; a y below previousY clears
// nothing.
inline void ClearErrors(const Band& b) {
  const int64_t p = b.previousY, y = b.y;
  const int32_t lines = b.inks == 4 ? 8 : 16;
  const int64_t xs = b.x, xe = b.x + b.width;
  auto clear = [&](int64_t from, int64_t to) {
    if (from < -30) from = -30;
    if (to > int64_t{b.maxWidth} + 30) to = int64_t{b.maxWidth} + 30;
    for (int32_t k = 0; k < lines; ++k) {
      for (int64_t c = from; c < to; ++c) b.errorLine[k][c] = 0;
    }
  };
  const bool sixteenth = (y & 15) == 15;
  // After row 10, row 13 wipes the whole buffer, while row 12 still keeps its errors.
  if (p + 2 < y) {
    std::memset(b.errorBase, 0, b.errorBytes);
  } else if (p == y && xe < xs) {
    if (sixteenth) {
      clear(xe, xs);
    } else {
      clear(xe, xe + 1);
      clear(xs - 1, xs);
    }
  } else if (y == p + 1 && sixteenth && xe != 0) {
    // Row 31 after row 30 with a band ending at 40 and a maximum width of 96 clears columns 40 to
    // 95.
    clear(xe, b.maxWidth);
  } else if (y == p + 1 && sixteenth && xs != 0) {
    clear(0, xs);
  }
}

// The generator is drawn from in a fixed order: once for the grid noise, once for the block line,
// then by the diffusion kernels plane after plane. Its final state is part of the result, so no
// draw may be added, dropped or moved.
inline void Run(const Band& b, Rng& rng) {
  const int32_t planes = b.inks;
  // Grid noise.
  uint32_t r = rng.Next();
  while (r < 0x1000000u) r = r * 17 - 1;
  // The loop has made the top byte nonzero (a zero word wraps to all ones and ends it), so this is
  // an even number from 0 to 254. Only the leading block uses it.
  const int32_t gridNoise = static_cast<int32_t>((r >> 24) & 0xFE);
  // Matrix start indices.
  uint32_t index[8] = {};
  // Used as a bit mask on cell indices, which needs mw * mh to be a power of two.
  const uint32_t wrap = static_cast<uint32_t>(b.mw * b.mh) - 1;
  for (int32_t k = 0; k < planes; ++k) {
    int32_t a = b.offsets[2 * k] + static_cast<int32_t>(b.x);
    int32_t y = b.y;
    while (a < 0) {
      a += 2 * b.mw;
      y -= 2;
    }
    int32_t row = b.offsets[2 * k + 1] + 2 * (a / b.mw) + y;
    while (row < 0) row += b.mh;
    // The row is made even because cells are stored in row pairs, and the index starts one
    // four-cell block early. With mw = mh = 4, a = 7 and row = 6 this gives 2 * 4 + 2 * 3 - 4 =
    // 10. It may wrap below zero until 4 is added and the mask applied.
    index[k] = static_cast<uint32_t>((row & (b.mh - 2)) * b.mw + 2 * (a % b.mw) - 4);
  }
  // Plane lines.
  uint8_t* line[16];
  for (int32_t k = 0; k < planes; ++k) {
    line[2 * k] = b.out[0] + k * b.stride;
    // With one line the second pointer repeats the first, as the input does below, so blocks still
    // have two rows.
    line[2 * k + 1] = b.lineCount == 2 ? b.out[1] + k * b.stride : line[2 * k];
  }
  const uint8_t* in[2] = {b.in[0], b.lineCount == 2 ? b.in[1] : b.in[0]};
  ClearErrors(b);

  // Leading positions.
  uint32_t leading[16] = {};
  int32_t phase = 0, field = 0;
  uint32_t x = b.x;
  // Puts the first n fields already in the output's first byte back into the leading words, so
  // pixels left of the band survive. For n = 2 the mask is 0xF0. It must run after codes are
  // merged in, because it overwrites those fields.
  auto keep = [&](int32_t n) {
    uint32_t mask = 0;
    for (int32_t i = 0; i < n; ++i) mask |= 3u << kShift[i];
    mask &= 0xFF;
    for (uint32_t l = 0; l < b.lineCount; ++l) {
      for (int32_t k = 0; k < planes; ++k) leading[2 * k + l] = (line[2 * k + l][0] & mask) | (leading[2 * k + l] & ~mask);
    }
    for (uint32_t& v : leading) v &= 0xFF;
  };
  if (b.bitOffset == 2) {
    keep(2);
    field = 2;
    // A negative pattern entry marks the end, so a pattern of one entry starts over at 0.
    phase = b.pattern[1] >= 0 ? 1 : 0;
  } else if (b.bitOffset == 1 || b.bitOffset == 3) {
    Px p[2];
    for (int32_t l = 0; l < 2; ++l) {
      if (b.code == -1) {
        p[l] = Darker(in[l]);
        in[l] += 8;
      } else {
        p[l] = Read(in[l]);
        // A zero pattern entry leaves the pointer in place, and the next block reads the same
        // pixel again.
        if (b.pattern[0] != 0) in[l] += 4;
      }
    }
    if (b.code != -1) {
      if (b.bitOffset == 1) phase = b.pattern[1] >= 0 ? 1 : 0;
      else phase = b.pattern[2] >= 0 ? 2 : 0;
    }
    // Steps onto the leading block's cells, which also takes up the four-cell bias of the start
    // index.
    for (uint32_t& i : index) i = (i + 4) & wrap;
    const int32_t first = b.bitOffset == 1 ? 0 : 2;
    // The column the thresholds are taken at: inside the band (zone 2 of a
    // page without edge zones), so the centre tables.
    const uint32_t column = b.bitOffset == 1 && b.code != -1 ? x : x + 1;
    const uint32_t clippedEnd = x + ((b.width & 1) ? b.width + 1 : b.width);
    if (column < clippedEnd) {
      for (int32_t j = 0; j < planes; ++j) {
        const uint32_t* t = b.triples[kSlot[j]];
        for (int32_t q = 0; q < 4; ++q) {
          const Px& px = p[q / 2];
          const int32_t grid = px.tag == 3 ? 0 : 1;
          const uint32_t level = NodeLevel(b, grid, Node(b, px.c[0], px.c[1], px.c[2], gridNoise), j);
          static constexpr int32_t kCell[4] = {0, 2, 1, 3};
          const int32_t cell = b.cells[index[j] + kCell[q]];
          const int32_t* v = reinterpret_cast<const int32_t*>(t + 6 * level);
          uint32_t code = 0;
          // The largest code is tried first and equality sets no dot: with v = {900, 500, 100} a
          // cell of 300 gives 2, a cell of 500 gives 1 and a cell of 900 gives 0.
          if (v[2] > cell) code = 3;
          else if (v[1] > cell) code = 2;
          else if (v[0] > cell) code = 1;
          leading[2 * j + q / 2] |= code << kShift[first + (q & 1)];
        }
      }
    }
    // The codes above filled two fields, but only the second belongs to the band; this restores
    // the first, field 0 or field 2, from the output.
    keep(static_cast<int32_t>(b.bitOffset));
    field = b.bitOffset == 1 ? 2 : 4;
    x += 1;
  }

  // Zones of the rest of the band.
  const uint32_t end = b.x + b.width;
  uint32_t len = end - x;
  // An odd rest still fills a whole block: 3 columns become 4, hence 2 blocks.
  if (len & 1) ++len;
  mode23_oracle::Zone clipped[5] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {(int32_t)x, (int32_t)(x + len), 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}};
  const int32_t W = static_cast<int32_t>(b.maxWidth + (b.maxWidth & 1));
  mode23_oracle::Zone page[5] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, W, W, 1}, {W, W, 0, 0}, {W, W, 0, 1}};

  // Block lines.
  const int32_t blocks = static_cast<int32_t>(len / 2);
  std::vector<uint32_t> ink[8];
  for (auto& v : ink) v.assign(static_cast<size_t>(blocks) + 1, 0);
  std::vector<uint32_t> mask(static_cast<size_t>(blocks) / 32 + 2, 0);
  {
    uint32_t rr = rng.Next();
    while (rr < 0x1000000u) rr = rr * 17 - 1;
    // Starts true so that the first block is not smoothed against levels that do not exist yet.
    bool previousMixed = true;
    uint32_t maskWord = 0, pos = 0, written = 0, n = 0;
    Px prevP0{};
    uint32_t prevLevels[8] = {};
    int32_t ph = phase;
    for (uint32_t c = x; c < end; c += 2, ++n) {
      const int32_t offset = static_cast<int32_t>((rr >> 24) & ~1u);
      const uint32_t bit = (rr >> 1) & 1;
      int32_t code = b.code;
      // A last block with one column left takes a single input pixel (or pair) per line, so
      // nothing is read past the band's end.
      if (c == end - 1) code = b.code == -1 ? -2 : 1;
      Px P[4];
      bool replicated = false;
      if (code == -1) {
        P[0] = Darker(in[0]);
        P[2] = Darker(in[1]);
        P[1] = Darker(in[0] + 8);
        P[3] = Darker(in[1] + 8);
        in[0] += 16;
        in[1] += 16;
      } else if (code == -2) {
        P[0] = Darker(in[0]);
        P[2] = Darker(in[1]);
        // White fills the missing right half, with the left pixel's tag so that both use the same
        // ink grid.
        P[1] = {{255, 255, 255}, P[0].tag};
        P[3] = {{255, 255, 255}, P[2].tag};
        in[0] += 8;
        in[1] += 8;
      } else if (code == 0) {
        P[0] = Read(in[0]);
        P[1] = Read(in[0] + 4);
        P[2] = Read(in[1]);
        P[3] = Read(in[1] + 4);
        in[0] += 8;
        in[1] += 8;
      } else {
        replicated = true;
        P[0] = P[1] = Read(in[0]);
        P[2] = P[3] = Read(in[1]);
        if (b.pattern[ph] != 0) {
          in[0] += 4;
          in[1] += 4;
        }
        ph += 1;
        if (b.pattern[ph] < 0) ph = 0;
      }
      auto near = [](const Px& a, const Px& q) {
        for (int32_t k = 0; k < 3; ++k) {
          if (std::abs(a.c[k] - q.c[k]) > 25) return false;
        }
        return true;
      };
      // Only three of the six pairs are compared, so the others may lie further apart: first
      // channels 100, 120, 140 and 110 pass although P[0] and P[2] differ by 40.
      const bool uniform = replicated ? near(P[0], P[2]) : near(P[0], P[3]) && near(P[1], P[0]) && near(P[1], P[2]);
      if (uniform) {
        const bool smooth = !previousMixed && std::abs(P[0].c[0] - prevP0.c[0]) <= 8 &&
                            std::abs(P[0].c[1] - prevP0.c[1]) <= 8 && std::abs(P[0].c[2] - prevP0.c[2]) <= 20;
        int32_t avg[3];
        for (int32_t k = 0; k < 3; ++k) avg[k] = (P[0].c[k] + P[1].c[k] + P[2].c[k] + P[3].c[k]) >> 2;
        const uint32_t node = Node(b, avg[0], avg[1], avg[2], offset);
        const int32_t grid = P[0].tag == 3 ? 0 : 1;
        for (int32_t j = 0; j < planes; ++j) {
          uint32_t level = NodeLevel(b, grid, node, j);
          // The stored level is the smoothed one, so the effect carries on: after 100, two raw
          // levels of 120 give 110 and then 115. The random bit decides the rounding of odd sums,
          // and plane 2 keeps its raw level.
          if (smooth && j != 2) level = (level + prevLevels[j] + bit) >> 1;
          prevLevels[j] = level;
          ink[j][n] = level;
        }
        prevP0 = P[0];
        previousMixed = false;
      } else {
        // A set mask bit, lowest bit first, tells the kernel that the ink word holds four packed
        // levels, P[0] in the top byte, and not one level for the block.
        maskWord |= 1u << pos;
        for (int32_t j = 0; j < planes; ++j) {
          uint32_t packed = 0;
          for (int32_t q = 0; q < 4; ++q) {
            const int32_t grid = P[q].tag == 3 ? 0 : 1;
            packed |= NodeLevel(b, grid, Node(b, P[q].c[0], P[q].c[1], P[q].c[2], offset), j) << (24 - 8 * q);
          }
          ink[j][n] = packed;
        }
        // Breaks the smoothing chain, as prevP0 and prevLevels still describe an older block.
        previousMixed = true;
      }
      rr = rr * 17 - 1;
      pos += 1;
      if (pos == 32) {
        mask[written++] = maskWord;
        maskWord = 0;
        pos = 0;
      }
    }
    if (pos != 0) mask[written] = maskWord;
  }

  // One kernel per plane.
  static constexpr int32_t kOrder4[4] = {0, 1, 3, 2};
  static constexpr int32_t kOrder8[8] = {4, 5, 6, 0, 1, 2, 3, 7};
  for (int32_t c = 0; c < planes; ++c) {
    // The plane order matters because the diffusion kernels share one generator; threshold-only
    // planes take nothing from it.
    const int32_t j = planes == 4 ? kOrder4[c] : kOrder8[c];
    // Four inks diffuse only planes 0 and 1, and only in config 1; eight inks go by the slot's
    // flag alone.
    const bool diffused = planes == 4 ? (b.config == 1 && j <= 1) : b.flags[kSlot[j]] == 1;
    mode23_oracle::LineInput li{};
    for (int32_t z = 0; z < 5; ++z) {
      li.clipped[z] = clipped[z];
      li.page[z] = page[z];
    }
    for (auto& t : li.triples) t = b.triples[kSlot[j]];
    li.region = 1;
    li.firstField = field;
    li.lead0 = leading[2 * j];
    li.lead1 = leading[2 * j + 1];
    li.cells = b.cells;
    li.index = index[j];
    li.wrap = wrap;
    li.inkLine = ink[j].data();
    li.maskLine = mask.data();
    li.tab = b.tab;
    li.bitOffset = b.bitOffset;
    li.width = b.width;
    mode23_oracle::LineOutput lo{line[2 * j], line[2 * j + 1], b.errorLine[2 * j], b.errorLine[2 * j + 1]};
    if (!diffused) {
      mode23_oracle::Walk(li, lo, [&](int32_t, bool white, const mode23_oracle::Triple* tr, const int32_t* cell,
                                      uint32_t* w, int32_t f) {
        if (white) return;
        for (int32_t q = 0; q < 4; ++q) {
          uint32_t code = 0;
          if (tr[q].c > cell[q]) code = 3;
          else if (tr[q].b > cell[q]) code = 2;
          else if (tr[q].a > cell[q]) code = 1;
          mode23_oracle::Put(w, f, q, code);
        }
      });
    } else if (b.mode == 3) {
      mode23_oracle::Mode3Line(li, lo, rng);
    } else {
      mode23_oracle::Mode2Line(li, lo, planes == 8, rng);
    }
  }
}

}  // namespace band_oracle
