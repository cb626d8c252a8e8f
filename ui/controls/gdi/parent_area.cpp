/*
 * Converts the window's screen rectangle to its parent's client coordinates, then invalidates that
 * rectangle in the parent.
 */
#include "ui/controls/gdi/parent_area.h"

namespace controls {

void InvalidateParentArea(HWND hwnd) {
  HWND parent = ::GetParent(hwnd);
  if (!parent) return;
  RECT area;
  ::GetWindowRect(hwnd, &area);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
  ::InvalidateRect(parent, &area, TRUE);
}

}  // namespace controls
