// The drawing steps the controls share, over the GDI owners of
// common/win32/gdi.h.
#pragma once

#include <windows.h>

#include "common/win32/gdi.h"

namespace controls {

COLORREF SystemColour(int index);

void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
// A one-pixel line from (x0, y0) to (x1, y1), the end point excluded.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);
void FillPolygon(HDC dc, const POINT* points, int count, COLORREF colour);
// A 50 % checkerboard of the two colours, aligned to the DC's origin.
void FillChecker(HDC dc, const RECT& rect, COLORREF even, COLORREF odd);

}  // namespace controls
