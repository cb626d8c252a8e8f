// Owners of the GDI objects the controls draw with: pens, brushes, bitmaps,
// fonts and palettes deleted when they go, objects selected into a DC put
// back, and an off-screen canvas for double-buffered painting.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/win32/unique_handle.h"

namespace controls {

struct GdiObjectTraits {
  static HGDIOBJ Invalid() { return nullptr; }
  static void Close(HGDIOBJ object) { ::DeleteObject(object); }
};
using UniqueGdiObject = common::UniqueAny<HGDIOBJ, GdiObjectTraits>;

// Selects an object into a DC for its scope.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? ::SelectObject(dc, object) : nullptr) {}
  ~ScopedSelect() {
    if (old_) ::SelectObject(dc_, old_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A memory DC with a bitmap compatible with `reference`, of the given size.
class Canvas {
 public:
  Canvas(HDC reference, int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ok() const { return dc_ != nullptr && selected_ != nullptr; }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return static_cast<HBITMAP>(bitmap_.get()); }

 private:
  HDC dc_ = nullptr;
  UniqueGdiObject bitmap_;
  HGDIOBJ selected_ = nullptr;
};

COLORREF SystemColour(int index);

void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
// A one-pixel line from (x0, y0) to (x1, y1), the end point excluded.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);
void FillPolygon(HDC dc, const POINT* points, int count, COLORREF colour);
// A 50 % checkerboard of the two colours, aligned to the DC's origin.
void FillChecker(HDC dc, const RECT& rect, COLORREF even, COLORREF odd);

}  // namespace controls
