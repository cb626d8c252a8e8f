// The first steps every band driver of the first engine takes, on its work
// block: the noise, the band's dot-level set (set 2 rewritten in a blend
// range), the matrix indices, the plane and input lines, the interleave
// pattern and the line window cut to the band.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/band/work_block.h"
#include "render/halftone/kernels/band_frame.h"
#include "render/halftone/kernels/interleave_pattern.h"

namespace dithra {

// The dot-level set of the band's line y = lastLine against the work block's bounds.
BandSet SelectBandSet(const HtEngine1Work& w);

// out[0] = input line 0; out[1] = input line 1 with two lines, else line 0 again.
void SelectInputLines(uint8_t* out[2], const HtEngine1Work& w);

// The two-bit form of the vertical blend for the band's line (lastLine) and
// the work block's ranges: all three values of every entry of set 2.
void BlendDotTablesByLine(HtEngine1Work& w);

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
