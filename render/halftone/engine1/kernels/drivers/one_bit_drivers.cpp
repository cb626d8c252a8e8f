// The one-bit band drivers: the band frame, the lead-in, the colour pass and
// one line kernel per plane. The members of one ink count differ only in the
// kernel the diffused planes get: ratio code 0 has none, so the matrix
// serves every plane.
#include "render/halftone/engine1/kernels/band/band_start.h"
#include "render/halftone/engine1/kernels/band/error_lines.h"
#include "render/halftone/engine1/kernels/band/lead_in_levels.h"
#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/engine1/kernels/colour_pass/one_bit_colour_pass.h"
#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/engine1/kernels/one_bit/one_bit_line.h"
#include "render/halftone/kernels/band_frame.h"
#include "render/halftone/kernels/blend_levels.h"
#include "render/halftone/kernels/interleave_pattern.h"
#include "render/halftone/kernels/line_window.h"
#include "render/halftone/kernels/matrix_indices.h"
#include "render/halftone/kernels/one_bit_lead_in.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// The order the kernels run in, which is also the order in which the
// diffused planes draw their noise.
constexpr int32_t kFourInkOrder[4] = {0, 1, 3, 2};
constexpr int32_t kEightInkOrder[8] = {4, 5, 6, 0, 1, 3, 7, 2};

bool Diffused(const HtEngine1Work& w, int32_t inks, int32_t s) {
  if (inks == 4) return w.mode == 1 && s < 2;
  return w.inkFlags[kPlaneLevelTable[s]] == 1;
}

// The lead-in pixel pair of an odd bit offset k: one input pixel per line
// for both pixels of its line, decided by the matrix at positions k - 1 and k.
void LeadInPair(HtEngine1Work& w, int32_t inks, uint8_t* in[2], const int32_t row[kPatternLength], uint32_t noise,
                uint32_t indices[kPlaneCount], uint32_t wrap, const LineWindow& clipped, int32_t bandSet,
                uint32_t m0, uint32_t m1, uint32_t words[2 * kPlaneCount]) {
  PairRecord pair{};
  const uint8_t* line0 = in[0];
  const uint8_t* line1 = in[1];
  for (int32_t k = 0; k < 3; ++k) {
    pair.v[1 + 4 * k] = pair.v[2 + 4 * k] = line0[k];
    pair.v[3 + 4 * k] = pair.v[4 + 4 * k] = line1[k];
  }
  pair.v[13] = pair.v[14] = line0[3];
  pair.v[15] = pair.v[16] = line1[3];
  if (row[0] != 0) {
    in[0] += 4;
    in[1] += 4;
  }
  InkRecord inkRecord{};
  (inks == 4 ? LookupInkGrid4 : LookupInkGrid8)(pair, w.levelScale, w.inkTables[0], w.inkTables[1], noise,
                                                &inkRecord);
  AdvanceMatrixIndices(indices, inks, wrap);
  // A lead-in column past the window's last zone writes no levels: no dots.
  LevelRecord levels{};
  (inks == 4 ? LeadInDotLevels4 : LeadInDotLevels8)(static_cast<int32_t>(w.band.xStart), inkRecord, clipped, w, bandSet,
                                                    &levels);
  (inks == 4 ? PickLeadInDots4 : PickLeadInDots8)(indices, w.matrix.cells, words, m0, m1, levels);
}

// Set 2 of value 2, the one level the one-bit kernels read.
void BlendLevelsForLine(HtEngine1Work& w) { BlendDotLevelsByLine(w.lastLine, w.dotLevels, w.zoneEnds, w.zoneBounds); }

uint32_t RunOneBitBand(HtEngine1Work& w, int32_t inks, OneBitLineKernel diffusion) {
  OneBitTables tables;
  BuildOneBitTables(&tables);
  BandFrame f;
  uint32_t code = BeginBandFrame(w, inks == 4 ? ResetErrorLines4 : ResetErrorLines8, BlendLevelsForLine, &f);
  if (code != kOk) return code;
  uint32_t words[2 * kPlaneCount] = {};
  const int32_t k = static_cast<int32_t>(w.band.bitOffset);
  int32_t start = 0;
  int32_t column = static_cast<int32_t>(w.band.xStart);
  if (k & 1) {
    LeadInPair(w, inks, f.input, f.pattern, f.leadInNoise, f.matrixIndex, f.wrapMask, f.window, f.bandSet,
               tables.positionMask[k - 1], tables.positionMask[k], words);
    start = k + 1;
    column += 1;
  } else {
    start = k;
  }
  if (k != 0) {
    (inks == 4 ? MergeLeadingBits4 : MergeLeadingBits8)(f.planes, k, tables.bitPosition, w.band.lineCount, words);
  }
  int32_t patternIndex = k == 0 ? 0 : k <= 2 ? 1 : 2;
  if (f.pattern[patternIndex] == -1) patternIndex = 0;

  code = ClipLineWindow(w, column, &f.window);
  if (code != kOk) return code;
  code = (inks == 4 ? ConvertBandLevelsOneBit4 : ConvertBandLevelsOneBit8)(w, patternIndex, column, f.input,
                                                                           tables.bitTable);
  if (code != kOk) return code;

  const int32_t* order = inks == 4 ? kFourInkOrder : kEightInkOrder;
  for (int32_t j = 0; j < inks; ++j) {
    const int32_t s = order[j];
    OneBitLineArgs a;
    a.work = &w;
    a.window = &f.window;
    a.words[0] = words[2 * s];
    a.words[1] = words[2 * s + 1];
    a.table = &w.dotLevels[kPlaneLevelTable[s]];
    a.bandSet = f.bandSet;
    a.startPosition = start;
    a.matrixIndex = f.matrixIndex[s];
    a.levels = w.levelArrays[s];
    a.detail = w.detailBitmap;
    a.out[0] = f.planes[2 * s];
    a.out[1] = f.planes[2 * s + 1];
    a.errors = w.errorLine[2 * s + 1];
    a.tables = &tables;
    (Diffused(w, inks, s) ? diffusion : Ht1Line1BitMatrix)(a);
  }
  return kOk;
}

}  // namespace

uint32_t Ht1Band1BitMode0Ink4(HtEngine1Work& w) { return RunOneBitBand(w, 4, Ht1Line1BitMatrix); }
uint32_t Ht1Band1BitMode0Ink8(HtEngine1Work& w) { return RunOneBitBand(w, 8, Ht1Line1BitMatrix); }
uint32_t Ht1Band1BitMode2Ink4(HtEngine1Work& w) { return RunOneBitBand(w, 4, Ht1Line1BitDiffusion); }
uint32_t Ht1Band1BitMode2Ink8(HtEngine1Work& w) { return RunOneBitBand(w, 8, Ht1Line1BitDiffusion); }

}  // namespace dithra
