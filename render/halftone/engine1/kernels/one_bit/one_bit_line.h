// What the one-bit line kernels share: the arguments a driver hands them for
// one plane. They read value 2 of a level-table entry, the one dot level.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/band/work_block.h"
#include "render/halftone/engine1/kernels/band/zone_walk.h"
#include "render/halftone/kernels/one_bit_output.h"

namespace dithra {

// One plane's band as a driver hands it to a one-bit line kernel.
struct OneBitLineArgs {
  HtEngine1Work* work;
  const LineWindow* window;    // the line window clipped to the band
  uint32_t words[2];           // first words of line 0 and line 1 (the lead-in bits)
  const DotLevelTable* table;  // the plane's level table
  int32_t bandSet;
  int32_t startPosition;       // 0, 2, 4, 6 or 8
  uint32_t matrixIndex;        // the cell group before the first pair (the matrix kernel)
  const uint32_t* levels;      // the plane's level array
  const uint32_t* detail;      // the band's detail bitmap
  uint8_t* out[2];             // the plane's output lines (the same pointer for one line)
  int32_t* errors;             // the plane's odd error line (the diffusion kernel)
  const OneBitTables* tables;  // position masks and the bit table
};
using OneBitLineKernel = void (*)(const OneBitLineArgs& a);

// The regimes of the diffusion kernel by a block's sum of four dot levels:
// empty, light (one decision for the block), light guarded (a block test,
// then four pixel decisions), the pixel-by-pixel regimes low, middle, high
// and band, and full.
enum class OneBitRegime { kEmpty, kLight, kLightGuarded, kPixelLow, kPixelMiddle, kPixelHigh, kPixelBand, kFull };
OneBitRegime OneBitRegimeOf(int32_t sum);

// The threshold-matrix kernel: one plane's dots from its level array.
void Ht1Line1BitMatrix(const OneBitLineArgs& a);
// The same dots, every pair decided alone (Ht1Line1BitMatrix decides long
// runs of a zone eight pairs at a time where the processor allows): the
// form the faster one is checked against.
void Ht1Line1BitMatrixPairByPair(const OneBitLineArgs& a);
// The error-diffusion kernel: one plane's dots by blocks of 2 x 2 pixels.
void Ht1Line1BitDiffusion(const OneBitLineArgs& a);

}  // namespace dithra
