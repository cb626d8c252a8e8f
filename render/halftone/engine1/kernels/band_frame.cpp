/*
 * Draws a band's noise, picks its dot-level set by line and gathers what a driver needs into a
 * BandFrame. The noise is drawn before any check, so a refused band still advances the generator.
 * A refusal by the window comes after the blend and can leave set 2 rewritten.
 */
#include "render/halftone/engine1/kernels/band_frame.h"

#include "render/halftone/engine1/kernels/line_window.h"
#include "render/halftone/engine1/kernels/matrix_indices.h"
#include "render/halftone/engine1/kernels/plane_pointers.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t DrawNoiseWord(RandomState* s) {
  // Zero steps to 0xFFFFFFFF, and any other word below 2^24 grows about seventeenfold a step
  // without wrapping, so the loop ends.
  uint32_t r = NextRandom(s);
  while (r < 0x1000000u) r = StepNoise(r);
  return r;
}

BandSet SelectBandSet(const HtEngine1Work& w) { return SelectLevelSet(w.lastLine, w.zoneBounds); }

BandSet SelectLevelSet(int64_t y, const int32_t b[6]) {
  if (y < b[1]) return {kOk, 0, false};
  if (y < b[2]) return {kOk, 2, true};
  if (y < b[3]) return {kOk, 1, false};
  if (y < b[4]) return {kOk, 2, true};
  if (y < b[5]) return {kOk, 0, false};
  return {kBadArgument, 0, false};
}

uint32_t BeginBandFrame(HtEngine1Work& w, ErrorLineReset reset, BlendRewrite blend, BandFrame* f) {
  f->leadInNoise = LeadInNoise(&w.randomState);
  const BandSet set = SelectBandSet(w);
  if (set.code != kOk) return set.code;
  f->bandSet = set.set;
  if (set.blend && blend) blend(w);

  const int32_t planes = w.inkCount < kPlaneCount ? w.inkCount : kPlaneCount;
  StartMatrixIndices(f->matrixIndex, w.matrix, planes, static_cast<int32_t>(w.band.xStart), w.lastLine);
  BuildPlanePointers(f->planes, w.band.outLines, w.band.planeStride, w.band.lineCount, w.inkCount);
  f->wrapMask = MatrixWrapMask(w.matrix);
  SelectInputLines(f->input, w);
  GetInterleavePattern(w.interleaveCode, f->pattern);

  ResetLineWindow(w);
  const uint32_t code = ClipLineWindow(w, static_cast<int32_t>(w.band.xStart), &f->window);
  if (code != kOk) return code;
  if (reset) reset(w);
  return kOk;
}

}  // namespace dithra
