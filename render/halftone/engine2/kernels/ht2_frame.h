// The frame every band kernel of the second engine runs in: the matrix
// start of each ink, the output pointers, the edge zones cut to the band,
// the level set of the band's line, the error rows' upkeep, the grey line
// made from the input pixels and the head of a band that starts inside an
// output byte. No allocation: every buffer belongs to the engine.
#pragma once

#include <cstdint>

#include "render/halftone/engine2/ht_engine2.h"
#include "render/halftone/kernels/band_frame.h"
#include "render/halftone/kernels/interleave_pattern.h"
#include "render/halftone/kernels/line_window.h"

namespace dithra {

constexpr int32_t kHt2Inks = 8;
// Output ink k reads level slot kHt2InkSlot[k] (slots are in ink-code order).
constexpr int32_t kHt2InkSlot[kHt2Inks] = {1, 2, 3, 0, 4, 5, 6, 7};

// The eight matrix start indices for the pair that begins at column x of
// line y; far-off columns and lines are reduced by remainders in 64 bits.
void StartMatrixIndices7(uint32_t out[kHt2Inks], const ThresholdMatrix& matrix, int64_t x, int64_t y);
inline uint32_t Ht2WrapMask(const ThresholdMatrix& m) {
  return static_cast<uint32_t>(m.width) * static_cast<uint32_t>(m.height) - 1u;
}

// The line width the zones are laid out on: lineWidth rounded up to even.
int32_t Ht2ZoneWidth(const HtEngine2& e);
// engine.edgeZones from lineWidth and edgeWidths (L, Lr, R, Rr).
void BuildEdgeZones(HtEngine2& e);
// engine.edgeZones cut to [x, xEnd): 0, or 768 when x or xEnd lies in no zone.
uint32_t ClipEdgeZones(const HtEngine2& e, int32_t x, LineWindow* out);

// The first cut zone whose end lies beyond x; kZoneCount when none does.
inline int32_t Ht2ZoneAt(const LineWindow& cut, int32_t x) {
  int32_t z = 0;
  while (z < kZoneCount && cut.zone[z].end <= x) ++z;
  return z;
}

// The level set of the band's line (lineY, taken unsigned): 0, 1 or 2 with
// `blend` when set 2 must first be rebuilt; code 512 at or beyond b5.
BandSet ChooseLevelSet7(const HtEngine2& e);
// Set 2 of slots 0..7 for line y in tables laid out [slot][set][values]:
// above b2 set 0 at r1 turns into set 1 towards r2, below it set 1 at r3
// turns into set 0 towards r4 (ramps and bounds hold r1..r4 and b1..b5 from
// entry 1 on). Both engines' level tables are rebuilt by it.
void BlendSet2ByRow(int64_t y, int32_t* tables, int32_t values, const int32_t verticalRamp[6],
                    const int32_t verticalBounds[6]);
// The one-bit level tables' form.
void BlendVerticalLevelSet(int64_t y, int32_t tables[kEngineDotSlots][kDotTableSets][kGreyLevels],
                           const int32_t verticalRamp[6], const int32_t verticalBounds[6]);

// The error rows' upkeep before a band: the whole block after a skip of
// lines, the entries past the band on every sixteenth line of a run.
void ClearErrorRows(HtEngine2& e);

// The grey line: one u32 per output pair (line 0 first and second pixel in
// bits 31..16, line 1 in bits 15..0), made from 4-byte input pixels.
inline uint32_t* Ht2GreyLine(HtEngine2& e) { return reinterpret_cast<uint32_t*>(e.lineBuffers[0]); }
inline uint32_t GreyOf(const uint8_t* pixel) {
  return (30u * pixel[0] + 59u * pixel[1] + 11u * pixel[2]) / 100u;
}
inline uint32_t PackGreys(uint32_t g0, uint32_t g1, uint32_t g2, uint32_t g3) {
  return g0 << 24 | g1 << 16 | g2 << 8 | g3;
}
// Fills the grey line from entry 0 for the pairs from x to xEnd, starting at
// `phase` of the interleave pattern, and moves the two input pointers on:
// 0, or 768 for an interleave code without a pattern.
uint32_t ConvertLinesToGrey(HtEngine2& e, int32_t phase, int32_t x, uint8_t* linePair[2]);

// What a kernel holds after the frame's common steps.
struct Ht2Frame {
  uint32_t matrixIndex[kHt2Inks];  // the cell group before the next pair, per output ink
  uint32_t wrapMask;
  uint8_t* planes[2 * kHt2Inks];   // output ink k, band line l at 2k + l
  uint8_t* input[2];
  int32_t pattern[kPatternLength];
  LineWindow zones;                // cut at the current x
  int32_t set;                     // the line's level set
  int32_t x;                       // the first column the line routines process
  int32_t position;                // their first position in the output word
  int32_t pairPhase;
  uint32_t words[2 * kHt2Inks];    // the starting words (ink k line l at 2k + l)
};

// Rebuilds level set 2 of the kernel's own tables for the band's line.
using Ht2SetRewrite = void (*)(HtEngine2& e);

// Steps 1 to 5 of every kernel: matrix starts at (xStart, lineY), output
// pointers, input pair and pattern, the zones cut at xStart (768), the
// line's level set (512 at or beyond b5, before anything is cleared;
// `rewrite` when the line lies on a ramp), then ClearErrorRows.
uint32_t BeginHt2Band(HtEngine2& e, Ht2SetRewrite rewrite, Ht2Frame* f);

// An empty band (width 0) stops after those steps and writes nothing; the
// routines of the diffused output inks 4, 5 and 6 (when `diffused`) would
// each have drawn one noise value for their line without pairs, and draw it.
void Ht2DrawEmptyLineNoise(HtEngine2& e, bool diffused);

// Where the head leaves a band: whether it makes a pair (odd bitOffset) at
// positions bitOffset - 1 and bitOffset, the x and word position the line
// routines start from, and pairPhase.
struct Ht2Head {
  bool pair;
  int32_t x;
  int32_t position;
  int32_t pairPhase;
};
Ht2Head PlaceHt2Head(uint32_t bitOffset, uint32_t xStart, const int32_t pattern[kPatternLength]);

// The head pair's greys (one input pixel of each line for both positions)
// into grey-line entry 0, every matrix index moved on by one pair, and the
// input pointers moved on when the pattern's first entry says so. The greys
// come back in the order line 0 first, line 0 second, line 1 first, line 1
// second.
void TakeHt2HeadPair(HtEngine2& e, Ht2Frame* f, uint32_t greys[4]);

}  // namespace dithra
