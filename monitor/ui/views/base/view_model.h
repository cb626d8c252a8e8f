// The layout every view of the status window follows, without a window:
// a view's band from its anchor and marker controls, where a control lands
// when its view moves, the view-mode rule and the control-state bits.
#pragma once

#include <cstdint>

namespace pellark {

struct ViewRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct ViewPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct BandLayout {
  ViewRect rect;     // window-relative
  ViewPoint origin;  // window-relative top-left corner
};

// The band between the anchor's top and the marker's top (screen
// coordinates), `frame` the dialog frame's width and `dialog` the dialog's
// screen rectangle: {frame, 0, width - frame, marker - anchor}, origin
// (frame, anchor - dialog top).
BandLayout LayoutBand(int32_t frame, const ViewRect& dialog, int32_t anchorTop, int32_t markerTop);

// The client position a control of screen rectangle `control` takes when
// moved by (dx, dy) in a dialog at `dialog` with the given frame and caption.
ViewPoint MovedControlPosition(const ViewRect& control, const ViewRect& dialog, int32_t dx, int32_t dy,
                               int32_t frame, int32_t caption);

// SetMode: false (nothing to do) only when `wanted` equals a non-zero
// current mode.
bool ModeChanges(int32_t current, int32_t wanted);

// A control's state as views report it: bit 1 visible, bit 0 enabled.
constexpr uint16_t ControlStateBits(bool visible, bool enabled) {
  return static_cast<uint16_t>((visible ? 2 : 0) | (enabled ? 1 : 0));
}
constexpr uint16_t kNoSuchControlState = 0xFFFF;

}  // namespace pellark
