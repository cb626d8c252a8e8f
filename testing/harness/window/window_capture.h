// Captures a window as the user would see it, through PrintWindow: the
// window and then each visible child, bottom of the z-order first, into one
// memory bitmap, so that a control that keys out its background shows what
// its parent drew beneath it. Captures are saved as PNG files for the golden
// image check (compare-captures.sh).
#pragma once

#include <windows.h>

#include <string>

#include "testing/harness/window/png_writer.h"

namespace window {

// The client area of `hwnd` (a window of this process; empty for another
// process's window) with its children. The bitmap starts filled with
// `underlay`, which shows wherever nothing paints. A visible window prints
// as its thread's active window, so that its focus cues show as they do for
// its user, whichever program has the foreground: the capture takes the
// foreground from no one and leaves the window's activation as it was.
// Popup menus, which are never active, print as they are: a menu draws its
// frame in its client area, so its capture is the whole menu.
RgbImage CaptureClient(HWND hwnd, COLORREF underlay = RGB(255, 0, 255));

// The screen's pixels inside `rect` (screen coordinates), as the user sees
// them, whatever lies there: for what cannot print itself, such as the
// notification area. Empty for an empty rectangle.
RgbImage CaptureScreen(const RECT& rect);

// Writes window-captures/<name>.png under the current folder (the programs'
// folder), where the golden check looks for it; returns the path, empty on
// failure. Names start with the prefix of the golden check that reads them.
std::string SaveCapture(const RgbImage& image, const std::string& name);

}  // namespace window
