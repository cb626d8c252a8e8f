/*
 * Prepares a band for its driver by filling one BandFrame from the work block. The line's
 * dot-level set comes first, rewritten if the line lies in a blend range, then the matrix indices,
 * pointers and pattern, and last the rebuilt and clipped window. A refused line or window ends the
 * sequence early and leaves the frame partly filled.
 */
#include "render/halftone/engine1/kernels/band/band_start.h"

#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/kernels/blend_levels.h"
#include "render/halftone/kernels/matrix_indices.h"
#include "render/halftone/kernels/plane_pointers.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

BandSet SelectBandSet(const HtEngine1Work& w) { return SelectLevelSet(w.lastLine, w.zoneBounds); }

void SelectInputLines(uint8_t* out[2], const HtEngine1Work& w) {
  out[0] = w.band.inLines[0];
  out[1] = w.band.lineCount == 2 ? w.band.inLines[1] : w.band.inLines[0];
}

void BlendDotTablesByLine(HtEngine1Work& w) { BlendDotTablesByLine(w.lastLine, w.dotLevels, w.zoneEnds, w.zoneBounds); }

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
  // The reset comes after the last refusal, so a band turned away leaves the error lines as they
  // were.
  if (reset) reset(w);
  return kOk;
}

}  // namespace dithra
