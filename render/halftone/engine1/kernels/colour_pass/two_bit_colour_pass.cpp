/*
 * Turns two input lines into one level word per plane and pixel pair, plus a bitmap marking the
 * detail pairs. One template does the work for both ink counts; Inks tells it how a table node is
 * stored and where each plane's byte sits. Each step reads four pixels, two per line, as the
 * interleave code directs, then looks up either their mean or each pixel. The noise word, the
 * previous flat node and the line pointers carry over between pairs, so pairs must run left to
 * right.
 */
#include "render/halftone/engine1/kernels/colour_pass/two_bit_colour_pass.h"

#include "render/halftone/engine1/kernels/colour_pass/input_pixel.h"
#include "render/halftone/engine1/kernels/colour_pass/two_bit_pair_rules.h"
#include "render/halftone/kernels/band_frame.h"
#include "render/halftone/kernels/ink_grid.h"
#include "render/halftone/kernels/interleave_pattern.h"

namespace dithra {
namespace {

// The tag is the caller's, so the filler pixel is looked up in the same ink table as its
// neighbour.
InputPixel White(uint32_t tag) { return {{255, 255, 255}, tag}; }

// A node of the ink table: one word for four inks, two for eight.
struct Node {
  uint32_t w[2];
};

template <int32_t kPlanes>
struct Inks;

template <>
struct Inks<4> {
  static Node Read(const uint32_t* table, uint32_t node) { return {{table[node], 0}}; }
  static uint32_t Byte(const Node& n, int32_t s) { return (n.w[0] >> (8 * (3 - s))) & 255u; }
  // Byte 1 (the third plane's) is not averaged.
  static constexpr uint32_t kKeep[2] = {0x0000FF00u, 0};
};

template <>
struct Inks<8> {
  // A node's two words are adjacent, so the node number is doubled: node 5 is words 10 and 11.
  static Node Read(const uint32_t* table, uint32_t node) { return {{table[2 * node], table[2 * node + 1]}}; }
  static uint32_t Byte(const Node& n, int32_t s) { return (n.w[kEightInkSlots[s].word] >> kEightInkSlots[s].shift) & 255u; }
  // w1 byte 2 (the third plane's) is not averaged.
  static constexpr uint32_t kKeep[2] = {0, 0x00FF0000u};
};

// Every channel within the flat spread; the three tests are combined
// without branches, which the mixed pictures would mispredict.
uint32_t Near(const InputPixel& a, const InputPixel& b) {
  return Within(a.c[0] - b.c[0], kFlatSpread) & Within(a.c[1] - b.c[1], kFlatSpread) &
         Within(a.c[2] - b.c[2], kFlatSpread);
}

template <int32_t kPlanes>
uint32_t ConvertBandLevels(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                           const uint32_t* bitTable) {
  using I = Inks<kPlanes>;
  // The engine's generator is drawn from once a band; later pairs step this local copy.
  uint32_t r = DrawNoiseWord(&w.randomState);
  int32_t row[kPatternLength];
  GetInterleavePattern(w.interleaveCode, row);
  PatternWalk pattern(row, patternIndex);
  const int32_t endX = static_cast<int32_t>(w.endX);
  const uint32_t* tableA = w.inkTables[0];
  const uint32_t* tableB = w.inkTables[1];
  bool previousFlat = false;
  int32_t previousChannels[3] = {-9, -9, -9};
  Node previous{{0, 0}};
  uint32_t pair = 0;
  DetailBitmapWriter detail(w.detailBitmap, bitTable);
  // The planes' level arrays in locals: a store to one cannot move the others.
  uint32_t* levels[kPlanes];
  for (int32_t s = 0; s < kPlanes; ++s) levels[s] = w.levelArrays[s];
  for (; x < endX; x += 2) {
    const uint32_t n = NoiseOf(r);
    const uint32_t roundBit = RoundingBitOf(r);
    int32_t code = w.interleaveCode;
    // A last single column must not read a second column's input: code -1 becomes -2, and the rest
    // repeat one pixel per line.
    if (x == endX - 1) code = code == -1 ? -2 : 1;
    InputPixel p[4];
    if (code == 0) {
      for (int32_t l = 0; l < 2; ++l) {
        p[2 * l] = ReadInputPixel(lines[l]);
        p[2 * l + 1] = ReadInputPixel(lines[l] + kInputPixelBytes);
        lines[l] += 2 * kInputPixelBytes;
      }
    } else if (code == -1) {
      for (int32_t l = 0; l < 2; ++l) {
        p[2 * l] = ReadInputPixel(LighterOfTwo(lines[l]));
        p[2 * l + 1] = ReadInputPixel(LighterOfTwo(lines[l] + 2 * kInputPixelBytes));
        lines[l] += 16;
      }
    } else if (code == -2) {
      for (int32_t l = 0; l < 2; ++l) {
        p[2 * l] = ReadInputPixel(LighterOfTwo(lines[l]));
        p[2 * l + 1] = White(p[2 * l].tag);
        lines[l] += 2 * kInputPixelBytes;
      }
    } else {
      // Advanced once a pair, so both lines move on or repeat their pixel together.
      const bool moves = pattern.Advance();
      for (int32_t l = 0; l < 2; ++l) {
        p[2 * l] = p[2 * l + 1] = ReadInputPixel(lines[l]);
        if (moves) lines[l] += kInputPixelBytes;
      }
    }
    // Three comparisons chain the four pixels, so the ends may lie further apart: 75, 100, 125 and
    // 150 for p[3], p[0], p[1] and p[2] still count as flat.
    const bool flat = (Near(p[0], p[3]) & Near(p[1], p[0]) & Near(p[1], p[2])) != 0;
    if (flat) {
      int32_t avg[3];
#pragma GCC unroll 3
      for (int32_t c = 0; c < 3; ++c) avg[c] = (p[0].c[c] + p[1].c[c] + p[2].c[c] + p[3].c[c]) >> 2;
      // The first pixel's tag picks the table for all four; the other tags are not compared.
      const uint32_t* table = p[0].tag == kTagInkTableA ? tableA : tableB;
      Node node = I::Read(table, InkGridNode(w.levelScale, avg[0], avg[1], avg[2], n));
      const bool smooth = (static_cast<uint32_t>(previousFlat) & Within(p[0].c[0] - previousChannels[0], kSmoothLimit[0]) &
                          Within(p[0].c[1] - previousChannels[1], kSmoothLimit[1]) &
                          Within(p[0].c[2] - previousChannels[2], kSmoothLimit[2])) != 0;
      if (smooth) {
        for (int32_t k = 0; k < 2; ++k) node.w[k] = AverageBytes<uint32_t>(node.w[k], previous.w[k], roundBit, I::kKeep[k]);
      }
      // The smoothed node is kept, so a run averages onward: a byte of 100 followed by 110 gives
      // 105, and another 110 gives 107 or 108 by the rounding bit.
      previous = node;
      for (int32_t c = 0; c < 3; ++c) previousChannels[c] = p[0].c[c];
#pragma GCC unroll 8
      // A flat word holds its level in the low byte alone, so readers need the detail bit to tell
      // it from four packed levels.
      for (int32_t s = 0; s < kPlanes; ++s) levels[s][pair] = I::Byte(node, s);
      previousFlat = true;
    } else {
      // Must come before NextPair, which moves to the next bit and may write the word out.
      detail.MarkDetail();
      Node nodes[4];
      for (int32_t i = 0; i < 4; ++i) {
        const uint32_t* table = p[i].tag == kTagInkTableA ? tableA : tableB;
        nodes[i] = I::Read(table, InkGridNode(w.levelScale, p[i].c[0], p[i].c[1], p[i].c[2], n));
      }
#pragma GCC unroll 8
      for (int32_t s = 0; s < kPlanes; ++s) {
        levels[s][pair] = I::Byte(nodes[0], s) << 24 | I::Byte(nodes[1], s) << 16 |
                                 I::Byte(nodes[2], s) << 8 | I::Byte(nodes[3], s);
      }
      // Stops the next flat pair from being averaged with a node from before this detail pair.
      previousFlat = false;
    }
    // Stepped once a pair, flat or not, so the noise depends on the pair's position and not on the
    // picture.
    r = StepNoise(r);
    ++pair;
    detail.NextPair();
  }
  detail.Finish();
  return 0;
}

}  // namespace

uint32_t ConvertBandLevels4(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                            const uint32_t* bitTable) {
  return ConvertBandLevels<4>(w, patternIndex, x, lines, bitTable);
}

uint32_t ConvertBandLevels8(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                            const uint32_t* bitTable) {
  return ConvertBandLevels<8>(w, patternIndex, x, lines, bitTable);
}

}  // namespace dithra
