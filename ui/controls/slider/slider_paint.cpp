/*
 * Paints the whole slider from its state into the DC it is given, without changing the state.
 * DrawSlider fills the background and then draws channel, ticks and thumb over it, so the order
 * decides what covers what. Ticks take their x from PixelOf and the thumb from thumbX, while the
 * heights hang on channelY and the layout's offsets.
 */
#include "ui/controls/gdi/gdi_objects.h"
#include "ui/controls/slider/slider_window.h"

namespace controls {
namespace {

void DrawChannel(const SliderState& s, HDC dc) {
  int y = s.channelY;
  int left = s.client.left + s.thumbWidth / 2;
  // lastLeftover pulls the right end in by one pixel when the thumb's last position also falls one
  // short, as with range 3 on 100 pixels, where the maximum lies at 99.
  int right = s.client.right - s.thumbWidth / 2 - s.lastLeftover;
  COLORREF shadow = SystemColour(COLOR_BTNSHADOW), light = SystemColour(COLOR_BTNHIGHLIGHT);
  Line(dc, left, y - 1, right, y - 1, shadow);
  Line(dc, left, y - 1, left, y + 2, shadow);
  Line(dc, left, y + 2, right + 1, y + 2, light);
  Line(dc, right, y - 1, right, y + 2, light);
  Line(dc, left + 1, y, right, y, SystemColour(COLOR_WINDOWTEXT));
}

void DrawTicks(const SliderState& s, HDC dc) {
  COLORREF text = SystemColour(COLOR_WINDOWTEXT);
  int top = s.channelY - s.bottomOffset + 14;
  if (s.ticksShown && s.tickFrequency > 0) {
    // Values are relative, so ticks count from the start of the range: 13 to 23 with frequency 5
    // has them at 13 and 18. The maximum is left to the longer end tick below.
    for (int32_t v = s.minimum; v < s.maximum; ++v) {
      if (v % s.tickFrequency == 0) Line(dc, PixelOf(s, v), top, PixelOf(s, v), top + 3, text);
    }
  }
  Line(dc, PixelOf(s, s.minimum), top, PixelOf(s, s.minimum), top + 4, text);
  Line(dc, PixelOf(s, s.maximum), top, PixelOf(s, s.maximum), top + 4, text);
  // -1 means no mark, and 0 is the minimum, which already has its long tick.
  if (s.marked > 0) Line(dc, PixelOf(s, s.marked), top, PixelOf(s, s.marked), top + 4, text);
}

// A five-sided thumb pointing down.
void DrawThumb(const SliderState& s, HDC dc) {
  int x = s.thumbX, y = s.channelY, i = s.inset, t = s.topOffset, b = s.bottomOffset;
  int top = y + t - 8, side = y - i + 7, tip = y - b + 12;
  int left = x - 5 + i, right = x + 5 - i;
  COLORREF face = SystemColour(COLOR_BTNFACE), light = SystemColour(COLOR_BTNHIGHLIGHT);
  POINT outline[5] = {{left, top}, {right, top}, {right, side}, {x, tip}, {left, side}};
  if (s.enabled && !s.dragging) {
    FillPolygon(dc, outline, 5, face);
  } else {
    // Pressed or disabled: highlight dots over the face.
    FillPolygon(dc, outline, 5, face);
    common::UniqueGdiObject region(::CreatePolygonRgn(outline, 5, WINDING));
    // The clip region confines the checker box to the five-sided outline. Restoring the DC lifts
    // it again before the edge lines are drawn.
    int saved = ::SaveDC(dc);
    ::SelectClipRgn(dc, static_cast<HRGN>(region.get()));
    RECT box = {left, top, right + 1, tip + 1};
    FillChecker(dc, box, face, light);
    ::RestoreDC(dc, saved);
  }
  Line(dc, left, top, right, top, light);                       // top edge
  Line(dc, left, top, left, side, light);                       // left side
  Line(dc, left, side, x, tip, light);                          // left diagonal
  Line(dc, left + 1, top + 1, right - 1, top + 1, face);        // one pixel inside
  Line(dc, left + 1, top + 1, left + 1, side, face);
  Line(dc, left + 1, side, x, tip - 1, face);
  COLORREF shadow = SystemColour(COLOR_BTNSHADOW), text = SystemColour(COLOR_WINDOWTEXT);
  Line(dc, x + 4 - i, top + 1, x + 4 - i, side, shadow);        // inner right side
  Line(dc, x + 4 - i, side, x - 1, tip, shadow);                // inner right diagonal
  Line(dc, x + 5 - i, top, x + 5 - i, side, text);              // outer right side
  Line(dc, x + 5 - i, side, x - 1, tip + 1, text);              // outer right diagonal
}

}  // namespace

void DrawSlider(const SliderState& s, HDC dc) {
  RECT client = {s.client.left, s.client.top, s.client.right, s.client.bottom};
  FillSolid(dc, client, RGB(0, 128, 128));
  DrawChannel(s, dc);
  DrawTicks(s, dc);
  DrawThumb(s, dc);
  // DrawFocusRect inverts pixels, so it relies on the background filled in this same pass; a
  // second call over the same pixels would remove the rectangle.
  if (s.focusShown) ::DrawFocusRect(dc, &client);
}

}  // namespace controls
