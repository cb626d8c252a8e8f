// The two-bit band drivers of ratio codes 0 to 3: the band frame, a lead-in
// pixel when the band starts at an odd position of its first output byte,
// the colour pass and one line kernel per plane (error diffusion for the
// planes the configuration selects, the matrix for the others).
#include "render/halftone/engine1/kernels/band/band_start.h"
#include "render/halftone/engine1/kernels/band/error_lines.h"
#include "render/halftone/engine1/kernels/band/lead_in_levels.h"
#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/engine1/kernels/colour_pass/two_bit_colour_pass.h"
#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/engine1/kernels/lanes/two_bit_lane_forms.h"
#include "render/halftone/engine1/kernels/two_bit/two_bit_kernels.h"
#include "render/halftone/kernels/band_frame.h"
#include "render/halftone/kernels/blend_levels.h"
#include "render/halftone/kernels/dot_size.h"
#include "render/halftone/kernels/interleave_pattern.h"
#include "render/halftone/kernels/lead_in.h"
#include "render/halftone/kernels/line_window.h"
#include "render/halftone/kernels/matrix_indices.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// What differs between the four-ink and the eight-ink drivers.
struct InkSet {
  int32_t planes;
  int32_t order[kPlaneCount];  // the planes in the order of their kernel calls
  void (*resetErrorLines)(HtEngine1Work& w);
  void (*lookup)(const PairRecord&, const int32_t[256], const uint32_t*, const uint32_t*, uint32_t, InkRecord*);
  void (*zoneValues)(const HtEngine1Work&, int32_t, const LineWindow&, const InkRecord&, int32_t, LevelRecord*);
  void (*pick)(const int16_t*, const uint32_t[kPlaneCount], uint32_t[2 * kPlaneCount], const uint32_t*,
               const uint32_t*, const uint32_t*, const LevelRecord&);
  void (*merge)(uint8_t* const[2 * kPlaneCount], int32_t, const int32_t*, uint32_t, uint32_t[2 * kPlaneCount]);
  uint32_t (*convert)(HtEngine1Work&, int32_t, int32_t, uint8_t*[2], const uint32_t*);
};

constexpr InkSet kFourInks = {4,
                              {0, 1, 3, 2, 0, 0, 0, 0},
                              ResetErrorLines4,
                              LookupInkGrid4,
                              ZoneDotValues4,
                              PickDotSize4,
                              MergeLeadingPixels4,
                              ConvertBandLevels4};
constexpr InkSet kEightInks = {8,
                               {4, 5, 6, 0, 1, 2, 3, 7},
                               ResetErrorLines8,
                               LookupInkGrid8,
                               ZoneDotValues8,
                               PickDotSize,
                               MergeLeadingPixels8,
                               ConvertBandLevels8};

bool UsesDiffusion(const HtEngine1Work& w, const InkSet& inks, int32_t plane) {
  if (inks.planes == 4) return w.mode == 1 && plane <= 1;
  return w.inkFlags[kPlaneLevelTable[plane]] == 1;
}

// Whether a kernel's words, from the start position over every column of
// the window, end inside the plane's line (its stride): only then are the
// planes' bytes apart, so that the order of the kernel calls cannot matter.
bool WalkStaysInPlane(const HtEngine1Work& w, const LineWindow& window, int32_t startPosition) {
  int64_t columns = 0;
  for (const ZoneRecord& z : window.zone) {
    if (z.start < z.end) columns += z.end - z.start;
  }
  const int64_t bytes = 4 * ((startPosition + columns) / kTwoBitPositions + 1);
  return bytes <= static_cast<int64_t>(w.band.planeStride);
}

// The lead-in pixel: one input pixel per line stands for both pixels of
// that line; its codes go to the two positions from `position` on.
void LeadInPixel(HtEngine1Work& w, const InkSet& inks, uint8_t* in[2], const int32_t pattern[kPatternLength],
                 uint32_t noise, const LineWindow& window, int32_t bandSet, int32_t column, int32_t position,
                 uint32_t index[kPlaneCount], uint32_t words[2 * kPlaneCount]) {
  PairRecord pair{};
  for (int32_t l = 0; l < 2; ++l) {
    const uint8_t* px = in[l];
    if (w.interleaveCode == -1) {
      px = LighterOfTwo(in[l]);
      in[l] += 8;
    } else if (pattern[0] != 0) {
      in[l] += 4;
    }
    for (int32_t i = 2 * l; i < 2 * l + 2; ++i) {
      pair.v[1 + i] = px[0];
      pair.v[5 + i] = px[1];
      pair.v[9 + i] = px[2];
      pair.v[13 + i] = px[3];
    }
  }
  InkRecord inkRecord{};
  inks.lookup(pair, w.levelScale, w.inkTables[0], w.inkTables[1], noise, &inkRecord);
  AdvanceMatrixIndices(index, inks.planes, MatrixWrapMask(w.matrix));
  // A column past the band's last zone gets no values: zero levels, no dots.
  LevelRecord levels{};
  inks.zoneValues(w, column, window, inkRecord, bandSet, &levels);
  const TwoBitTables& t = GetTwoBitTables();
  inks.pick(w.matrix.cells, index, words, t.code1 + position, t.code2 + position, t.code3 + position, levels);
}

// `planes`, when given, takes the diffusion planes of the band in one call
// (in the order of their kernel calls: each draws its noise seed in turn);
// the matrix planes draw none, so they may go first. `form` gives the
// matrix kernel and the eight-ink colour pass.
uint32_t TwoBitBand(HtEngine1Work& w, const InkSet& inks, TwoBitLineKernel diffusion,
                    TwoBitPlanesKernel planesKernel = nullptr, const TwoBitLaneForm& form = ChosenTwoBitLaneForm()) {
  const TwoBitTables& tables = GetTwoBitTables();
  BandFrame f{};
  uint32_t code = BeginBandFrame(w, inks.resetErrorLines, BlendDotTablesByLine, &f);
  if (code != kOk) return code;
  const int32_t* pattern = f.pattern;
  uint8_t** in = f.input;
  uint8_t** planes = f.planes;
  uint32_t* index = f.matrixIndex;
  LineWindow window = f.window;

  // The lead-in by the band's bit offset: positions before it keep the
  // caller's codes; an odd offset gets a lead-in pixel in the pair it ends.
  uint32_t words[2 * kPlaneCount] = {};
  const int32_t k = static_cast<int32_t>(w.band.bitOffset);
  int32_t first = static_cast<int32_t>(w.band.xStart);
  int32_t startPosition = 0;
  int32_t patternIndex = 0;
  if (k >= 1) {
    const int32_t pairStart = k <= 2 ? 0 : 2;
    startPosition = pairStart + 2;
    const int32_t entry = k <= 2 ? 1 : 2;
    patternIndex = pattern[entry] != -1 ? entry : 0;
    if (k == 1 || k == 3) {
      const int32_t column = k == 1 && w.interleaveCode != -1 ? first : first + 1;
      LeadInPixel(w, inks, in, pattern, f.leadInNoise, window, f.bandSet, column, pairStart, index, words);
      first += 1;
    }
    inks.merge(planes, k, tables.shift, w.band.lineCount, words);
  }

  code = ClipLineWindow(w, first, &window);
  if (code != kOk) return code;
  (inks.planes == 8 ? form.convert8 : inks.convert)(w, patternIndex, first, in, tables.bitTable);

  TwoBitLineArgs diffused[kPlaneCount];
  int32_t diffusedCount = 0;
  const bool together = planesKernel != nullptr && WalkStaysInPlane(w, window, startPosition);
  for (int32_t c = 0; c < inks.planes; ++c) {
    const int32_t s = inks.order[c];
    TwoBitLineArgs a;
    a.work = &w;
    a.window = &window;
    a.leadIn[0] = words[2 * s];
    a.leadIn[1] = words[2 * s + 1];
    a.table = &w.dotLevels[kPlaneLevelTable[s]];
    a.bandSet = f.bandSet;
    a.startPosition = startPosition;
    a.matrixIndex = index[s];
    a.levels = w.levelArrays[s];
    a.detail = w.detailBitmap;
    a.out[0] = planes[2 * s];
    a.out[1] = planes[2 * s + 1];
    a.mediumErrors = w.errorLine[2 * s];
    a.smallErrors = w.errorLine[2 * s + 1];
    a.bitTable = tables.bitTable;
    a.code1 = tables.code1;
    a.code2 = tables.code2;
    a.code3 = tables.code3;
    if (!UsesDiffusion(w, inks, s)) {
      form.matrix(a);
    } else if (together) {
      diffused[diffusedCount++] = a;
    } else {
      diffusion(a);
    }
  }
  if (diffusedCount > 0) planesKernel(diffused, diffusedCount);
  return kOk;
}

}  // namespace

uint32_t Ht1Band2BitMode0Ink4(HtEngine1Work& w) { return TwoBitBand(w, kFourInks, Ht1Line2BitMode0Ink4); }
uint32_t Ht1Band2BitMode0Ink8(HtEngine1Work& w) {
  return Ht1Band2BitMode0Ink8With(w, ChosenTwoBitLaneForm().mode0Ink8);
}
uint32_t Ht1Band2BitMode0Ink8With(HtEngine1Work& w, TwoBitPlanesKernel planes) {
  return TwoBitBand(w, kEightInks, Ht1Line2BitMode0Ink8, planes);
}
uint32_t Ht1Band2BitMode1Ink4(HtEngine1Work& w) { return TwoBitBand(w, kFourInks, Ht1Line2BitMode1); }
uint32_t Ht1Band2BitMode1Ink8(HtEngine1Work& w) { return Ht1Band2BitMode1Ink8With(w, ChosenTwoBitLaneForm().mode1); }
uint32_t Ht1Band2BitMode1Ink8With(HtEngine1Work& w, TwoBitPlanesKernel planes) {
  return TwoBitBand(w, kEightInks, Ht1Line2BitMode1, planes);
}
uint32_t Ht1Band2BitInk8With(HtEngine1Work& w, const TwoBitLaneForm& form) {
  switch (w.ratioCode) {
    case 0:
      return TwoBitBand(w, kEightInks, Ht1Line2BitMode0Ink8, form.mode0Ink8, form);
    case 1:
      return TwoBitBand(w, kEightInks, Ht1Line2BitMode1, form.mode1, form);
    case 2:
      return TwoBitBand(w, kEightInks, Ht1Line2BitMode2Ink8, nullptr, form);
    default:
      return TwoBitBand(w, kEightInks, Ht1Line2BitMode3, nullptr, form);
  }
}
uint32_t Ht1Band2BitMode2Ink4(HtEngine1Work& w) { return TwoBitBand(w, kFourInks, Ht1Line2BitMode2Ink4); }
uint32_t Ht1Band2BitMode2Ink8(HtEngine1Work& w) { return TwoBitBand(w, kEightInks, Ht1Line2BitMode2Ink8); }
uint32_t Ht1Band2BitMode3Ink4(HtEngine1Work& w) { return TwoBitBand(w, kFourInks, Ht1Line2BitMode3); }
uint32_t Ht1Band2BitMode3Ink8(HtEngine1Work& w) { return TwoBitBand(w, kEightInks, Ht1Line2BitMode3); }

}  // namespace dithra
