// A plain transcription of the second engine's two-bit band drivers,
// written from their description beside the line routines' transcription
// and sharing no code with the kernels: its own matrix start, zone layout
// and cut, level set choice and ramp blend, error-row upkeep, grey line,
// head and leading-bit merge. The tests run it on copies of an engine's
// tables and state and compare bytes, error rows and noise after each band.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/halftone/engine2/kernels/tests/two_bit_transcription.h"

namespace ht2_oracle {

struct Engine {
  uint32_t lineWidth = 0;
  uint32_t mode = 1, ratioClass = 0;
  int32_t interleaveCode = 0;
  std::vector<int32_t> dots;  // [slot 0..8][set 0..2][grey][small, medium, large]
  int32_t curve[256] = {};
  int32_t w = 0, h = 0;
  std::vector<int16_t> cells;
  int32_t offsets[8][2] = {};
  int32_t edges[4] = {};   // L, Lr, R, Rr
  int32_t ramp[6] = {};    // r1..r4 from entry 1
  int32_t bounds[6] = {};  // b1..b5 from entry 1
  std::vector<int32_t> errors;  // 16 rows of rowEntries, x 0 at entry 30
  uint32_t rowEntries = 0;
  Rng rng{};
  uint32_t lineY = 0, prevLineY = 0;
  bool addAtBack = false;
  int32_t* Row(int slot, int l) { return errors.data() + (2 * slot + l) * rowEntries + 30; }
  int32_t& Dot(int slot, int set, int grey, int k) { return dots[((slot * 3 + set) * 256 + grey) * 3 + k]; }
};

struct BandIn {
  const uint8_t* in[2];
  uint32_t xStart, width, lineCount, bitOffset, y;
  std::vector<uint8_t>* out[2];  // eight planes of `stride` bytes per band line
  size_t stride;
};

inline int32_t GreyOfPixel(const uint8_t* p) { return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100; }

// 0, 512 or 768.
inline uint32_t RunTwoBitBand(Engine& e, const BandIn& b) {
  e.prevLineY = e.lineY;
  e.lineY = b.y;
  const int64_t y = b.y;
  const int32_t xStart = static_cast<int32_t>(b.xStart);
  const int32_t xEnd = xStart + static_cast<int32_t>(b.width);
  const int64_t area = int64_t{e.w} * e.h;

  // Matrix start of every output ink.
  int64_t index[8];
  for (int k = 0; k < 8; ++k) {
    int64_t a = int64_t{e.offsets[k][0]} + xStart;
    int64_t yy = y;
    while (a < 0) {
      a += 2 * e.w;
      yy -= 2;
    }
    int64_t row = int64_t{e.offsets[k][1]} + 2 * (a / e.w) + yy;
    row %= e.h;
    if (row < 0) row += e.h;
    const int64_t col = a % e.w;
    index[k] = (row & (e.h - 2)) * e.w + 2 * col - 4;
  }

  // Zones of the line and their cut.
  const int32_t W = static_cast<int32_t>(e.lineWidth + (e.lineWidth & 1));
  const int32_t L = e.edges[0], Lr = e.edges[1], R = e.edges[2], Rr = e.edges[3];
  Zone whole[5] = {{0, L, L, 1}, {L, L + Lr, Lr, 0}, {L + Lr, W - R - Rr, (W - R - Rr) - (L + Lr), 1},
                   {W - R - Rr, W - R, Rr, 0}, {W - R, W, R, 1}};
  if (W - R - Rr < L + Lr) whole[2] = {0, 0, 0, 1};
  auto cutAt = [&](int32_t x, Zone out[5]) -> bool {
    Zone z[5];
    for (int i = 0; i < 5; ++i) z[i] = whole[i];
    if (z[3].start < z[1].end) {
      int32_t m = (z[1].end + z[3].start) / 2;
      if (m % 2 != 0) m += 1;
      z[1].end = m;
      z[3].start = m;
    }
    Zone c[5];
    for (int i = 0; i < 5; ++i) c[i] = z[i];
    int first = -1;
    for (int i = 0; i < 5 && first < 0; ++i) {
      if (z[i].start <= x && x < z[i].end) first = i;
    }
    if (first >= 0) {
      c[first].start = x;
      for (int i = 0; i < first; ++i) c[i].start = c[i].end = 0;
    } else if (x == W) {
      for (int i = 0; i < 5; ++i) c[i].start = c[i].end = xEnd;
    } else {
      return false;
    }
    int last = -1;
    for (int i = 0; i < 5 && last < 0; ++i) {
      if (z[i].start < xEnd && xEnd <= z[i].end) last = i;
    }
    if (last >= 0) {
      c[last].end = xEnd;
      for (int i = last + 1; i < 5; ++i) c[i].start = c[i].end = 0;
    } else if (xEnd == 0) {
      for (int i = 0; i < 5; ++i) c[i].start = c[i].end = 0;
    } else {
      return false;
    }
    for (int i = 0; i < 5; ++i) {
      if ((c[i].end - c[i].start) % 2 != 0) {
        c[i].end += 1;
        for (int j = i + 1; j < 5; ++j) {
          if (c[j].start != c[j].end) {
            c[j].start += 1;
            c[j].end += 1;
          }
        }
      }
    }
    for (int i = 0; i < 5; ++i) {
      if (c[i].end > xEnd) c[i].end = xEnd;
      out[i] = c[i];
    }
    return true;
  };
  Zone zones[5];
  if (!cutAt(xStart, zones)) return 768;

  // The line's level set, set 2 rebuilt on a ramp.
  int set;
  if (y < e.bounds[1]) set = 0;
  else if (y < e.bounds[2]) set = 2;
  else if (y < e.bounds[3]) set = 1;
  else if (y < e.bounds[4]) set = 2;
  else if (y < e.bounds[5]) set = 0;
  else return 512;
  if (set == 2) {
    const bool upper = y < e.bounds[2];
    const int64_t wt = upper ? (e.ramp[2] - y) * 32 / (e.ramp[2] - e.ramp[1])
                             : (e.ramp[4] - y) * 32 / (e.ramp[4] - e.ramp[3]);
    for (int s = 0; s < 8; ++s) {
      for (int g = 0; g < 256; ++g) {
        for (int k = 0; k < 3; ++k) {
          const int64_t v0 = e.Dot(s, 0, g, k), v1 = e.Dot(s, 1, g, k);
          e.Dot(s, 2, g, k) = static_cast<int32_t>(upper ? (v1 * (32 - wt) + v0 * wt) / 32
                                                         : (v0 * (32 - wt) + v1 * wt) / 32);
        }
      }
    }
  }

  // Error rows.
  if (int64_t{e.lineY} > int64_t{e.prevLineY} + 2) {
    std::fill(e.errors.begin(), e.errors.end(), 0);
  } else if (int64_t{e.lineY} == int64_t{e.prevLineY} + 1 && e.lineY % 16 == 15 && xEnd != 0) {
    for (int r = 0; r < 16; ++r) {
      for (int32_t x = xEnd; x < static_cast<int32_t>(e.lineWidth); ++x) e.Row(r / 2, r % 2)[x] = 0;
    }
  }

  static const int32_t kPattern[16][9] = {
      {2, 2, 2, 2, -1, -1, -1, -1, -1}, {1, 1, 1, 1, -1, -1, -1, -1, -1}, {0, 1, 1, -1, -1, -1, -1, -1, -1},
      {0, 1, 0, 1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
      {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
      {0, 0, 0, 0, 0, 0, 0, 1, -1}};
  const int32_t* pattern = kPattern[e.interleaveCode & 15];
  static const int kSlot[8] = {1, 2, 3, 0, 4, 5, 6, 7};

  // An empty band: its head and its lines' tails would store the first
  // byte of every plane line, in front of the band's place, where the
  // engine writes nothing. The rule runs on scratch planes, so that all it
  // leaves elsewhere (the noise its diffused inks draw, the error rows) is
  // the rule's.
  std::vector<uint8_t> scratch[2];
  std::vector<uint8_t>* planes[2] = {b.out[0], b.out[1]};
  if (b.width == 0) {
    for (int l = 0; l < 2; ++l) {
      scratch[l] = *b.out[l];
      planes[l] = &scratch[l];
    }
  }
  // Plane line of ink k, band line l (line 1 = line 0 for one line).
  auto plane = [&](int k, int l) -> uint8_t* {
    const int line = b.lineCount == 2 ? l : 0;
    return planes[line]->data() + b.stride * k;
  };

  // Head.
  uint32_t words[16] = {};
  const uint8_t* in0 = b.in[0];
  const uint8_t* in1 = b.lineCount == 2 ? b.in[1] : b.in[0];
  int32_t x = xStart, position = 0, phase = 0;
  const int32_t bo = static_cast<int32_t>(b.bitOffset);
  if (bo != 0) {
    if (bo % 2 == 1) {
      const int32_t g0 = GreyOfPixel(in0), g1 = GreyOfPixel(in1);
      int z = 0;
      while (z < 5 && !(xStart < zones[z].end)) ++z;
      for (int k = 0; k < 8; ++k) {
        const int s = kSlot[k];
        index[k] = (index[k] + 4) & (area - 1);
        int32_t th[2][3] = {};
        for (int line = 0; line < 2; ++line) {
          const int32_t g = line == 0 ? g0 : g1;
          for (int v = 0; v < 3; ++v) {
            if (z == 0 || z == 4) {
              th[line][v] = e.Dot(s, 0, g, v);
            } else if (z == 2) {
              th[line][v] = e.Dot(s, set, g, v);
            } else if (z == 1 || z == 3) {
              const int32_t wt = (xStart - whole[z].start) * 32 / whole[z].length;
              const int32_t a = e.Dot(s, 0, g, v), c = e.Dot(s, set, g, v);
              th[line][v] = z == 1 ? (a * (32 - wt) + c * wt) / 32 : (c * (32 - wt) + a * wt) / 32;
            }
          }
        }
        const int32_t cellOf[4] = {e.cells[index[k]], e.cells[index[k] + 2], e.cells[index[k] + 1],
                                   e.cells[index[k] + 3]};
        for (int j = 0; j < 4; ++j) {
          const int32_t* t = th[j / 2];
          uint32_t code = 0;
          if (t[2] > cellOf[j]) code = 3;
          else if (t[1] > cellOf[j]) code = 2;
          else if (t[0] > cellOf[j]) code = 1;
          words[2 * k + j / 2] |= code << MaskShift(bo - 1 + (j % 2));
        }
      }
      x = xStart + 1;
      position = bo + 1;
      if (pattern[0] != 0) {
        in0 += 4;
        in1 += 4;
      }
    } else {
      position = bo;
    }
    uint32_t M = 0;
    for (int p = 0; p < bo; ++p) M |= 3u << MaskShift(p);
    for (uint32_t l = 0; l < b.lineCount; ++l) {
      for (int k = 0; k < 8; ++k) {
        const uint32_t B = words[2 * k + l] & 0xFF;
        const uint32_t O = plane(k, static_cast<int>(l))[0];
        words[2 * k + l] = (B & ~M) | (O & M);
      }
    }
    const int p = bo <= 2 ? 1 : 2;
    phase = pattern[p] != -1 ? p : 0;
  }

  // Zones cut again, then the grey line.
  if (!cutAt(x, zones)) return 768;
  if (x >= xEnd) {
    for (Zone& z : zones) z.start = z.end = 0;
  }
  std::vector<uint32_t> grey;
  for (int32_t gx = x; gx < xEnd; gx += 2) {
    int32_t g[4];
    if (gx != xEnd - 1 && e.interleaveCode == 0) {
      g[0] = GreyOfPixel(in0);
      g[1] = GreyOfPixel(in0 + 4);
      g[2] = GreyOfPixel(in1);
      g[3] = GreyOfPixel(in1 + 4);
      in0 += 8;
      in1 += 8;
    } else {
      g[0] = g[1] = GreyOfPixel(in0);
      g[2] = g[3] = GreyOfPixel(in1);
      if (pattern[phase] != 0) {
        in0 += 4;
        in1 += 4;
      }
      phase += 1;
      if (pattern[phase] == -1) phase = 0;
    }
    grey.push_back(static_cast<uint32_t>(g[0] << 24 | g[1] << 16 | g[2] << 8 | g[3]));
  }
  grey.push_back(0);

  // The ink lines.
  static const int kOrder[8] = {4, 5, 6, 0, 1, 2, 7, 3};
  for (int k : kOrder) {
    const int s = kSlot[k];
    Line line{};
    for (int z = 0; z < 5; ++z) {
      line.cut[z] = zones[z];
      line.whole[z] = whole[z];
    }
    line.word0 = words[2 * k];
    line.word1 = words[2 * k + 1];
    line.tables = &e.Dot(s, 0, 0, 0);
    line.set = set;
    line.index = static_cast<uint32_t>(index[k] & (area - 1));
    line.cells = e.cells.data();
    line.w = e.w;
    line.h = e.h;
    line.grey = grey.data();
    line.out0 = plane(k, 0);
    line.out1 = plane(k, 1);
    line.position = position;
    line.width = b.width;
    line.bitOffset = b.bitOffset;
    line.rowA = e.Row(s, 0);
    line.rowB = e.Row(s, 1);
    line.curve = e.curve;
    line.addAtBack = e.addAtBack;
    Routine routine = Routine::kMatrix;
    if (e.mode == 1 && k >= 4 && k <= 6) {
      routine = e.ratioClass == 0 ? Routine::kRatio11 : e.ratioClass == 1 ? Routine::kRatio21 : Routine::kRatio41;
    }
    RunLine(routine, line, e.rng);
  }
  return 0;
}

}  // namespace ht2_oracle
