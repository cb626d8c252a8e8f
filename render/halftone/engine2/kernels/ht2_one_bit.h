// The one-bit kernels of the second engine: each ink line of a band either
// compared with the threshold matrix or, for three inks of a 2:1 band in
// halftone mode 1, diffused cell by cell (two pixels by two lines).
#pragma once

#include <cstdint>

#include "render/halftone/engine2/ht_engine2.h"
#include "render/halftone/engine2/kernels/ht2_levels.h"
#include "render/halftone/kernels/line_window.h"
#include "render/halftone/kernels/one_bit_output.h"

namespace dithra {

// The band kernels: 0, or 512 / 768 from the frame before any byte is written.
uint32_t Ht2Band1BitRatio11(HtEngine2& e);
uint32_t Ht2Band1BitRatio21(HtEngine2& e);

// The one-bit word layout (position j in bit 8 (j / 8) + 7 - j mod 8).
const OneBitTables& GetHt2OneBitTables();

// One ink line as the kernel hands it to a line routine.
struct Ht2OneBitLine {
  const LineWindow* cut;    // the zones cut at x
  const LineWindow* uncut;  // the engine's edge zones
  const int32_t (*slot)[kGreyLevels];  // the ink's three level sets
  int32_t set;
  int32_t x;
  int32_t position;         // the first word position
  uint32_t words[2];        // the starting words of line 0 and line 1
  const uint32_t* greyLine;
  uint8_t* out[2];          // the ink's plane lines (the same pointer twice for a one-line band)
  uint32_t bitOffset;
  uint32_t width;
  const OneBitTables* tables;
};

// The matrix test of every pair: a level above its cell sets the bit.
void Ht2Line1BitMatrix(const Ht2OneBitLine& line, const int16_t* cells, uint32_t matrixIndex, uint32_t wrapMask);

// The diffusion state's random start and the error row the ink carries.
struct Ht2DiffusionInputs {
  int32_t* rowB;              // the ink's error row, indexed by x
  const int32_t* curve;       // the level curve, 256 entries
  uint32_t noise;             // one step of the engine's generator
};
void Ht2Line1BitDiffuse(const Ht2OneBitLine& line, const Ht2DiffusionInputs& in);

// The matrix test of the head pair for all eight inks (levels[4s + j] of
// slot s): word 2k is output ink k line 0, 2k + 1 its line 1; m0 and m1 mark
// the pair's two positions.
void CompareHeadPair(const int16_t* cells, const uint32_t matrixIndex[8], uint32_t words[16], uint32_t m0,
                     uint32_t m1, const int32_t levels[32]);
// The caller's bits of positions 0 .. bitOffset - 1 kept in the first byte
// of every ink line below lineCount; every word is then cut to that byte.
void MergeHeadBits(uint8_t* const planes[16], uint32_t bitOffset, uint32_t lineCount, uint32_t words[16]);

}  // namespace dithra
