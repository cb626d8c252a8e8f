/*
 * Applies the shared zone functions to the work block's window; ResetLineWindow must run before
 * the other two, which read the window it builds.
 */
#include "render/halftone/engine1/kernels/band/work_window.h"

namespace dithra {

void ResetLineWindow(HtEngine1Work& w) {
  BuildZones(WindowWidth(w), w.margins[0], w.margins[1], w.margins[2], w.margins[3], &w.window);
}

uint32_t ClipLineWindow(const HtEngine1Work& w, int32_t x, LineWindow* out) {
  return ClipZones(w.window, WindowWidth(w), x, static_cast<int32_t>(w.endX), out);
}

int32_t ZoneBlendStep(const HtEngine1Work& w, int32_t zone, int32_t column) {
  return ZoneStep(w.window.zone[zone], column);
}

}  // namespace dithra
