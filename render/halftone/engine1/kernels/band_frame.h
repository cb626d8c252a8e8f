// The steps every band driver takes before its own work: the noise words
// drawn from the engine's generator and the dot-level set of the band's line.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/interleave_pattern.h"
#include "render/halftone/engine1/kernels/work_block.h"

namespace dithra {

// A noise word as the drivers start one: the next word of the generator,
// stepped on while it is below 2^24 so that its top byte is never 0.
uint32_t DrawNoiseWord(RandomState* s);
// The grid noise of a word: its top byte with bit 0 cleared (even, 0..254).
inline uint32_t NoiseOf(uint32_t r) { return (r >> 24) & 0xFEu; }
// The rounding bit of a flat pair's smoothing.
inline uint32_t RoundingBitOf(uint32_t r) { return (r >> 1) & 1u; }
// The word after a pixel pair.
inline uint32_t StepNoise(uint32_t r) { return r * 17u - 1u; }

// The lead-in noise of a band: drawn by every driver first, with or without a lead-in pixel.
inline uint32_t LeadInNoise(RandomState* s) { return NoiseOf(DrawNoiseWord(s)); }

// The dot-level set of the band's line y = lastLine against the vertical
// ranges: blend says that set 2 must first be rewritten for y.
struct BandSet {
  uint32_t code;  // 0, or 512 when y lies at or past the last bound
  int32_t set;
  bool blend;
};
BandSet SelectBandSet(const HtEngine1Work& w);
// The same choice for any line y against the bounds B1..B5 (entries 1..5),
// compared in 64 bits so that no line number wraps.
BandSet SelectLevelSet(int64_t y, const int32_t bounds[6]);

// What every driver has in hand after the common first steps of a band.
struct BandFrame {
  uint32_t leadInNoise;
  int32_t bandSet;
  uint32_t matrixIndex[kPlaneCount];  // the cell group before the first pair, per plane
  uint32_t wrapMask;
  uint8_t* planes[2 * kPlaneCount];   // plane k, line l at 2k + l
  uint8_t* input[2];
  int32_t pattern[kPatternLength];
  LineWindow window;  // clipped to the band from xStart
};

using ErrorLineReset = void (*)(HtEngine1Work& w);
// Rewrites dot-level set 2 for the band's line (a band in a blend range).
using BlendRewrite = void (*)(HtEngine1Work& w);

// The band's common steps in their order: the lead-in noise (always drawn),
// the band set (512 past the last bound, before anything is written; `blend`
// rewrites set 2 when the line lies in a blend range), the matrix indices,
// plane pointers, input lines and interleave pattern, then the line window
// clipped from xStart (its 768 ends the band) and `reset` of the error
// lines. 0 or the code that ends the band.
uint32_t BeginBandFrame(HtEngine1Work& w, ErrorLineReset reset, BlendRewrite blend, BandFrame* f);

}  // namespace dithra
