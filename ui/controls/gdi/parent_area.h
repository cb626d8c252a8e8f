// Controls that let their parent show through repaint over a fresh
// background: the parent's area under the control is invalidated first.
#pragma once

#include <windows.h>

namespace controls {

// Invalidates, with erase, the part of `hwnd`'s parent under `hwnd`
// (nothing for a window without a parent).
void InvalidateParentArea(HWND hwnd);

}  // namespace controls
