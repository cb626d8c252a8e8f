/*
 * Keeps a range, a position and two colours, and derives from them the two rectangles that
 * painting fills. The setters and WM_SIZE go through one path that recomputes the split and then,
 * if asked, invalidates the window. Painting uses the stored split and recomputes it when the
 * client area has changed since.
 */
#include "monitor/ui/owner_drawn/bar_meter.h"

#include "monitor/ui/owner_drawn/owner_drawn_paint.h"

namespace pellark {

CBarMeter::CBarMeter(int direction)
    : direction_(direction), bar_(::GetSysColor(COLOR_WINDOWTEXT)), background_(::GetSysColor(COLOR_WINDOW)) {}

// Before a window is attached the client rectangle is all zeros; range and position are kept and
// take effect at the next call.
void CBarMeter::Resize() {
  RECT r{};
  if (hwnd()) ::GetClientRect(hwnd(), &r);
  client_ = UiRect{r.left, r.top, r.right, r.bottom};
  split_ = SplitBar(direction_, client_, position_, minimum_, maximum_);
}

// The split is recomputed even without a redraw, so that IsEmpty matches the latest values.
void CBarMeter::Changed(BOOL redraw) {
  Resize();
  if (redraw && hwnd()) ::InvalidateRect(hwnd(), nullptr, FALSE);
}

void CBarMeter::SetRange(int32_t minimum, int32_t maximum, BOOL redraw) {
  minimum_ = minimum;
  maximum_ = maximum;
  Changed(redraw);
}

void CBarMeter::SetPos(int32_t position, BOOL redraw) {
  position_ = position;
  Changed(redraw);
}

void CBarMeter::SetBarColor(COLORREF colour, BOOL redraw) {
  bar_ = colour;
  Changed(redraw);
}

void CBarMeter::SetBackColor(COLORREF colour, BOOL redraw) {
  background_ = colour;
  Changed(redraw);
}

void CBarMeter::Paint(HDC dc) {
  RECT r{};
  ::GetClientRect(hwnd(), &r);
  if (!(UiRect{r.left, r.top, r.right, r.bottom} == client_)) Resize();
  PaintBar(dc, client_, split_, bar_, background_);
}

LRESULT CBarMeter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (PaintMessage(message, wParam, [this](HDC dc) { Paint(dc); })) return 0;
  switch (message) {
    case WM_SIZE:
      Changed(TRUE);
      return 0;
    // Reporting the background as erased avoids flicker, since it is not filled before the bar is
    // drawn over it.
    case WM_ERASEBKGND:
      return 1;  // the bar covers the whole client area
    default:
      return CallPrevious(message, wParam, lParam);
  }
}

}  // namespace pellark
