/*
 * Computes a view's band, a moved control's client position and whether a mode needs setting,
 * purely from the arguments, with no window calls.
 */
#include "monitor/ui/views/base/view_model.h"

namespace pellark {

BandLayout LayoutBand(int32_t frame, const ViewRect& dialog, int32_t anchorTop, int32_t markerTop) {
  BandLayout band;
  band.rect = ViewRect{frame, 0, (dialog.right - dialog.left) - frame, markerTop - anchorTop};
  band.origin = ViewPoint{frame, anchorTop - dialog.top};
  return band;
}

ViewPoint MovedControlPosition(const ViewRect& control, const ViewRect& dialog, int32_t dx, int32_t dy,
                               int32_t frame, int32_t caption) {
  // Screen rectangles include the dialog's frame and caption; client coordinates start inside
  // them.
  return ViewPoint{control.left + dx - dialog.left - frame, control.top + dy - dialog.top - frame - caption};
}

bool ModeChanges(int32_t current, int32_t wanted) { return !(current != 0 && wanted == current); }

}  // namespace pellark
