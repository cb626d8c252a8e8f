/*
 * Draws with short-lived GDI brushes and pens: the filling and stroking functions create the
 * objects they need, use them and let the owners free them on return. Where an object is selected,
 * the selection is declared after its owner, so it ends before the object is deleted.
 */
#include "ui/controls/gdi/gdi_objects.h"

namespace controls {

COLORREF SystemColour(int index) { return ::GetSysColor(index); }

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  common::UniqueGdiObject brush(::CreateSolidBrush(colour));
  if (brush) ::FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  common::UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, colour));
  common::ScopedSelect use(dc, pen.get());
  ::MoveToEx(dc, x0, y0, nullptr);
  ::LineTo(dc, x1, y1);
}

void FillPolygon(HDC dc, const POINT* points, int count, COLORREF colour) {
  common::UniqueGdiObject brush(::CreateSolidBrush(colour));
  // Polygon strokes the outline with the selected pen, so a pen in the fill colour keeps another
  // pen's colour off the edge.
  common::UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, colour));
  common::ScopedSelect useBrush(dc, brush.get());
  common::ScopedSelect usePen(dc, pen.get());
  ::Polygon(dc, points, count);
}

void FillChecker(HDC dc, const RECT& rect, COLORREF even, COLORREF odd) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // An 8x8 two-colour pattern: 0xAA / 0x55 rows alternate.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
    DWORD rows[8];
  } pattern = {};
  pattern.header.biSize = sizeof(pattern.header);
  pattern.header.biWidth = 8;
  pattern.header.biHeight = 8;
  pattern.header.biPlanes = 1;
  pattern.header.biBitCount = 1;
  pattern.header.biCompression = BI_RGB;
  pattern.header.biClrUsed = 2;
  // RGBQUAD stores blue first, the reverse of a COLORREF's byte order.
  pattern.colours[0] = {GetBValue(even), GetGValue(even), GetRValue(even), 0};
  pattern.colours[1] = {GetBValue(odd), GetGValue(odd), GetRValue(odd), 0};
  // DIB rows are padded to 32 bits; the 8 pixels sit in the low byte, and a 0 bit picks
  // colours[0].
  for (int y = 0; y < 8; ++y) pattern.rows[y] = (y % 2) ? 0xAA : 0x55;
  common::UniqueGdiObject brush(::CreateDIBPatternBrushPt(&pattern, DIB_RGB_COLORS));
  if (!brush) return;
  POINT old;
  ::SetBrushOrgEx(dc, 0, 0, &old);
  ::FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
  ::SetBrushOrgEx(dc, old.x, old.y, nullptr);
}

}  // namespace controls
