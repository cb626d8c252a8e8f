// One output ink of a two-bit band of the second engine: what a line
// routine receives, and the four routines a driver chooses from (the
// threshold matrix for every pixel, or, for the diffused inks of halftone
// mode 1, the error diffusion of the page's resolution ratio).
//
// An output word holds sixteen two-bit positions (0 none, 1 small, 2 medium,
// 3 large); position p of code c is c x small[p], the small code mask of p.
// Words are stored four bytes at a time, least significant first, line 1
// before line 0, so a one-line band (both pointers the same) keeps line 0.
#pragma once

#include <cstdint>

#include "render/halftone/engine2/ht_engine2.h"
#include "render/halftone/kernels/kernel_form.h"
#include "render/halftone/kernels/line_window.h"

namespace dithra {

constexpr int32_t kHt2WordPositions = 16;
// Entries of each dot-code mask array: sixteen positions and four zero entries.
constexpr int32_t kHt2CodeMaskEntries = kHt2WordPositions + 4;

struct Ht2InkLine {
  const LineWindow* cutZones;   // cut to the band from the walk's first x
  const LineWindow* edgeZones;  // the engine's zones, uncut (ramp weights)
  uint32_t words[2];            // first words of line 0 and line 1 (the bits before the band)
  const int32_t* slotTables;    // three level sets of 256 x (small, medium, large)
  int32_t set;                  // the line's level set
  uint32_t matrixIndex;         // the cell group before the first pair
  const uint32_t* greyLine;     // one entry per pair from entry 0
  uint8_t* out[2];              // line 0 and line 1 of the ink's plane
  int32_t position;             // of the first pair in the first word: 0, 2 or 4
  int32_t* rowA;                // medium-pass errors of the ink's slot (diffusion only)
  int32_t* rowB;                // small-pass errors
  const uint32_t* small;        // the dot-code masks, kHt2CodeMaskEntries each
  const uint32_t* medium;
  const uint32_t* large;
};

// The line routines read the matrix, the band's width and bitOffset, the
// diffusion thresholds and (diffusion only) one draw of the noise state.
using Ht2InkLineRoutine = void (*)(HtEngine2& engine, const Ht2InkLine& line);

// The band drivers (ratio classes 0, 1, 2): the frame, the head, the grey
// line, then the eight ink lines, inks 4, 5 and 6 diffused by the ratio's
// routine in halftone mode 1 and the others by the matrix. 0, or 512 / 768
// from the frame before any output byte is written. Each runs its ink lines
// in the form ChosenKernelForm() names for the process.
uint32_t Ht2Band2BitRatio11(HtEngine2& engine);
uint32_t Ht2Band2BitRatio21(HtEngine2& engine);
uint32_t Ht2Band2BitRatio41(HtEngine2& engine);

// The driver of a ratio class in one form: `form` says how the ink lines
// go, ink after ink by the plain routines, or side by side in the lanes of
// an instruction set (ht2_lane_forms.h); the bytes, error rows and noise are
// the same in every form. Null for any other ratio class.
Ht2Kernel Ht2TwoBitBandKernel(uint32_t ratioClass, KernelForm form);

// The ink lines of one band: the diffused inks' (at most three, in the order
// the plain routine would take them, each drawing its noise seed in turn)
// and the matrix inks'.
using Ht2BandLinesRoutine = void (*)(HtEngine2& engine, const Ht2InkLine* diffused, int32_t diffusedCount,
                                     const Ht2InkLine* matrix, int32_t matrixCount);

// Keeps positions 0 .. keep - 1 of the first output byte of every ink line
// below lineCount as the caller left them, in the words the line routines
// start from (word 2k + l: output ink k, band line l); every word is then
// its low byte.
void Ht2KeepLeadingOutputBits(uint8_t* const planes[16], uint32_t keep, uint32_t lineCount, uint32_t words[16]);

void Ht2ThresholdLine2Bit(HtEngine2& engine, const Ht2InkLine& line);
void Ht2Line2BitRatio11(HtEngine2& engine, const Ht2InkLine& line);
void Ht2Line2BitRatio21(HtEngine2& engine, const Ht2InkLine& line);
void Ht2Line2BitRatio41(HtEngine2& engine, const Ht2InkLine& line);

}  // namespace dithra
