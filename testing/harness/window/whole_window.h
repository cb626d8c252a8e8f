// A top-level window captured whole, as the screen shows it: its frame and
// caption, its children and whatever of them overlaps or is cut off, so a
// golden image sees what a capture of each control on its own cannot.
// Tests that use it hold the desktop lock (WINDOW in project_add_test): no
// other window of the test screen may come between.
#pragma once

#include <windows.h>

#include "testing/harness/window/png_writer.h"

namespace window {

// Brings `top` (a visible top-level window) to the top at `position`
// (screen coordinates, so each capture has the same place on the screen),
// lets its thread paint everything with the caption of an active window,
// then cuts the screen to its window rectangle. Empty when the window is not visible.
RgbImage CaptureWholeWindow(HWND top, POINT position = {16, 16});

}  // namespace window
