// The sector graph's painting: white ground, the grey half-disc with a thin
// black outline, the needle and the hub.
#include "common/win32/gdi.h"
#include "monitor/ui/dialogs/ink_order/sector_graph.h"

namespace pellark {
namespace {

constexpr COLORREF kOutline = RGB(0, 0, 0);
constexpr COLORREF kDisc = RGB(153, 153, 153);
// The needle and the hub each have a colour constant of their own, so either can be recoloured
// without touching the other.
constexpr COLORREF kNeedle = RGB(0, 0, 0);
constexpr COLORREF kHub = RGB(0, 0, 0);
constexpr int kNeedleWidth = 4;
constexpr int kHubRadius = 7;

}  // namespace

void CSectorGraph::Paint(HDC dc) const {
  RECT client{};
  if (!hwnd_ || !::GetClientRect(hwnd_, &client)) return;
  // Geometry() hands back a copy taken under the lock, so the disc, needle and hub are all drawn
  // from one consistent set of numbers.
  const SectorGeometry g = Geometry();
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

  {
    // Pen and brush are declared before their selections so that they outlive them, since GDI
    // objects must not be deleted while selected. For a 100 x 80 client the box runs from (15, 6)
    // to (85, 134), and Pie goes counterclockwise from right to left, which fills just the upper
    // half.
    common::UniqueGdiObject outline(::CreatePen(PS_SOLID, 0, kOutline));
    common::UniqueGdiObject disc(::CreateSolidBrush(kDisc));
    common::ScopedSelect pen(dc, outline.get());
    common::ScopedSelect brush(dc, disc.get());
    ::Pie(dc, g.centreX - g.radiusX, g.centreY - g.radiusY, g.centreX + g.radiusX, g.centreY + g.radiusY, g.rightX,
          g.centreY, g.leftX, g.centreY);
  }
  {
    common::UniqueGdiObject needle(::CreatePen(PS_SOLID, kNeedleWidth, kNeedle));
    common::ScopedSelect pen(dc, needle.get());
    ::MoveToEx(dc, g.centreX, g.centreY, nullptr);
    ::LineTo(dc, g.needleX, g.needleY);
  }
  // Ellipse leaves out the right and bottom edges, hence the + 1: radius 7 gives 15 pixels,
  // centred on the needle's foot.
  common::UniqueGdiObject hubPen(::CreatePen(PS_SOLID, 0, kHub));
  common::UniqueGdiObject hubBrush(::CreateSolidBrush(kHub));
  common::ScopedSelect pen(dc, hubPen.get());
  common::ScopedSelect brush(dc, hubBrush.get());
  ::Ellipse(dc, g.centreX - kHubRadius, g.centreY - kHubRadius, g.centreX + kHubRadius + 1, g.centreY + kHubRadius + 1);
}

}  // namespace pellark
