/*
 * Paints the meter in one pass: background, then the tank, chambers or gauge, then the badge and
 * percentage strip on top. The tank and chamber painters get their measurements from TankOf and
 * share the scale, box, fill and frame steps; the gauge works out its own. Each painter returns a
 * Frame with its rectangle, level line and unit, from which DrawBadgeAndStrip builds the input for
 * PlaceBadge. The memory argument carries the last placed badge size from one paint to the next,
 * so the caller has to keep it between calls.
 */
#include "ui/controls/ink_meter/ink_meter_paint.h"

#include <algorithm>
#include <cstdio>

#include "ui/controls/gdi/gdi_objects.h"
#include "ui/controls/ink_meter/badge_placement.h"

namespace controls {
namespace {

COLORREF AsColour(uint32_t rgb) { return static_cast<COLORREF>(rgb); }

bool BackgroundIs(const InkMeterState& s, COLORREF colour) { return s.backgroundSet && s.background == colour; }

// The geometry every painter passes on to the badge and the strip.
struct Frame {
  InkRect painter;     // P
  int32_t levelY = 0;  // Y
  int32_t freeHeight = 0;
  int32_t unit = 0;
  int32_t stripUnit = 0;  // u in the strip's width; 0 for the gauge
  int32_t level = 0;
};

struct TankGeometry {
  int32_t u, u15;
  int32_t top, left, right;              // T, L, R of the face rectangle
  int32_t faceTop, faceBottom, faceRight;
  int32_t levelY;
  int32_t freeHeight;
};

// Splits the client area into scale margin, cap and face. At full height the face ends 2 pixels
// above the client bottom, because body is what remains after the cap's u15 and those 2 pixels.
TankGeometry TankOf(const InkMeterState& s, const RECT& client, int32_t level) {
  int32_t w = client.right - client.left, h = client.bottom - client.top;
  TankGeometry g{};
  // The + 1 keeps the depth at 1 or more: 70 by 100 pixels gives min(11, 11) = 11, and u15 becomes
  // 16.
  g.u = std::min(h / 10 + 1, w / 7 + 1);
  g.u15 = g.u + g.u / 2;
  RECT area = client;
  if ((s.kind >= 0 && s.kind <= 3) || s.kind == 19) {
    area.left += w / 4;
    area.right -= w / 4;
  }
  int32_t body = h - g.u15 - 2;
  int32_t height = body;
  int32_t shift = 0;
  if ((s.kind >= 13 && s.kind <= 16) || s.kind == 18) {
    // Kinds 13 to 16 and 18 can be shorter: body 200 at 60 % is 120 high, leaving freeHeight 80,
    // which goes above the tank when bottomAlign is set.
    height = body * s.heightPercent / 100;
    if (s.bottomAlign) shift = body - height;
  }
  g.freeHeight = body - height;
  g.top = area.top + shift;
  g.left = area.left + 5;
  g.right = area.right - 2;
  g.faceTop = g.top + g.u15;
  g.faceBottom = g.faceTop + height;
  g.faceRight = g.right - g.u;
  // Level 100 lands on faceTop and level 0 on faceBottom; 75 in a height of 200 lies 50 pixels
  // below faceTop.
  g.levelY = g.faceTop + (100 - level) * height / 100;
  return g;
}

COLORREF OutlineColour(const InkMeterState& s) {
  if (IsCheckered(s.kind)) {
    return BackgroundIs(s, RGB(255, 255, 255)) || BackgroundIs(s, RGB(0, 0, 0)) ? RGB(192, 192, 192)
                                                                                 : RGB(255, 255, 255);
  }
  return SystemColour(COLOR_WINDOWTEXT);
}

void DrawScale(const InkMeterState& s, const TankGeometry& g, HDC dc, int32_t x) {
  COLORREF mark = BackgroundIs(s, RGB(0, 0, 0)) ? RGB(255, 255, 255) : SystemColour(COLOR_WINDOWTEXT);
  int32_t height = g.faceBottom - g.faceTop;
  // Five marks from full to empty, a quarter of the face apart. Disabled marks are drawn twice,
  // the highlight copy one pixel down and right, for an etched look.
  for (int k = 0; k <= 4; ++k) {
    int32_t y = g.faceTop + k * height / 4;
    if (!s.enabled) {
      Line(dc, x + 1, y + 1, x + 5, y + 1, SystemColour(COLOR_BTNHIGHLIGHT));
      Line(dc, x, y, x + 4, y, SystemColour(COLOR_BTNSHADOW));
    } else {
      Line(dc, x, y, x + 4, y, mark);
    }
  }
}

// The cap of the box and its right side, in oblique perspective of depth u.
void DrawBox(const TankGeometry& g, HDC dc) {
  COLORREF face = SystemColour(COLOR_BTNFACE), shadow = SystemColour(COLOR_BTNSHADOW),
           light = SystemColour(COLOR_BTNHIGHLIGHT);
  int32_t u = g.u, t = g.top, l = g.left, r = g.right;
  POINT top[4] = {{l + u, t}, {r, t}, {r - u, t + u}, {l, t + u}};
  FillPolygon(dc, top, 4, face);
  FillSolid(dc, RECT{l, t + u, r - u, t + u + u * 6 / 10}, face);
  POINT capSide[4] = {{r - u, t + u}, {r, t}, {r, t + u / 2}, {r - u, t + g.u15}};
  FillPolygon(dc, capSide, 4, shadow);
  Line(dc, l, t + u, r - u, t + u, light);
  Line(dc, r - u, t + u, r, t, light);
  Line(dc, r - u, t + u, r - u, t + g.u15, light);
  // The body's right side: face above the level line, shadow below.
  int32_t bottom = g.faceBottom;
  int32_t y = std::clamp(g.levelY, g.faceTop, bottom);
  POINT upper[4] = {{r - u, g.faceTop}, {r, g.faceTop - u}, {r, y - u}, {r - u, y}};
  POINT lower[4] = {{r - u, y}, {r, y - u}, {r, bottom - u}, {r - u, bottom}};
  // Polygon also strokes its outline, so a half of zero height would still leave a line; the tests
  // skip it.
  if (y > g.faceTop) FillPolygon(dc, upper, 4, face);
  if (bottom > y) FillPolygon(dc, lower, 4, shadow);
  Line(dc, r, g.faceTop - u, r, bottom - u + 1, shadow);
  Line(dc, r - u, bottom, r, bottom - u, shadow);
  Line(dc, r - u, g.faceTop, r, g.faceTop - u, light);
}

// The order of the tests sets the priority: disabled beats the checker, which beats the gradient.
void FillInk(const InkMeterState& s, HDC dc, const RECT& below, COLORREF ink, bool gradient) {
  if (!s.enabled) {
    FillSolid(dc, below, SystemColour(COLOR_BTNFACE));
    return;
  }
  if (IsCheckered(s.kind)) {
    int32_t id = s.values[0];
    // Ink id 1 is normally black, and a black partner would turn its checker into a solid fill, so
    // it pairs with white, as do 7, 8 and 11.
    bool light = id == 1 || id == 7 || id == 8 || id == 11;
    FillChecker(dc, below, ink, light ? RGB(255, 255, 255) : RGB(0, 0, 0));
    return;
  }
  if (gradient) {
    int32_t h = below.bottom - below.top;
    for (int32_t n = 0; n < h; ++n) {
      // Counted from the bottom row up, white darkens towards the level line: with h = 63 the grey
      // runs from 255 to 193.
      int grey = 255 - ::MulDiv(n, 63, h);
      RECT row = {below.left, below.bottom - 1 - n, below.right, below.bottom - n};
      FillSolid(dc, row, PALETTERGB(grey, grey, grey));
    }
    return;
  }
  FillSolid(dc, below, ink);
}

void FillAboveLevel(const InkMeterState& s, HDC dc, const RECT& above) {
  if (!s.enabled) {
    FillSolid(dc, above, SystemColour(COLOR_BTNFACE));
  } else if (IsCheckered(s.kind)) {
    FillChecker(dc, above, RGB(0, 0, 0), RGB(255, 255, 255));
  } else {
    FillSolid(dc, above, RGB(255, 255, 255));
  }
}

void FrameFace(const InkMeterState& s, HDC dc, const RECT& face) {
  COLORREF outline = OutlineColour(s);
  // LineTo leaves out its end point; going round in this order, each line starts on a corner that
  // another leaves out.
  Line(dc, face.left, face.top, face.right, face.top, outline);
  Line(dc, face.right, face.top, face.right, face.bottom, outline);
  Line(dc, face.right, face.bottom, face.left, face.bottom, outline);
  Line(dc, face.left, face.bottom, face.left, face.top, outline);
}

Frame DrawTank(const InkMeterState& s, const RECT& client, HDC dc, int32_t level) {
  TankGeometry g = TankOf(s, client, level);
  DrawScale(s, g, dc, g.left - 5);
  DrawBox(g, dc);
  int32_t y = std::clamp(g.levelY, g.faceTop, g.faceBottom);
  InkLevelClass levelClass = LevelClassOf(s.kind);
  bool gradient = s.values[0] == 11 && s.kind != 18 &&
                  (levelClass == InkLevelClass::kById || levelClass == InkLevelClass::kBySlot);
  FillAboveLevel(s, dc, RECT{g.left, g.faceTop, g.faceRight, y});
  FillInk(s, dc, RECT{g.left, y, g.faceRight, g.faceBottom}, AsColour(InkColourOf(s)), gradient);
  FrameFace(s, dc, RECT{g.left, g.faceTop, g.faceRight, g.faceBottom});
  return {{g.left, g.top, g.right, g.faceBottom}, g.levelY, g.freeHeight, g.u, g.u, level};
}

Frame DrawChambers(const InkMeterState& s, const RECT& client, HDC dc, int32_t level) {
  TankGeometry g = TankOf(s, client, level);
  DrawScale(s, g, dc, g.left - 5);
  DrawBox(g, dc);
  int32_t y = std::clamp(g.levelY, g.faceTop, g.faceBottom);
  ChamberLayout layout = ChambersOf(s.values[0]);
  int32_t width = g.faceRight - g.left;
  FillAboveLevel(s, dc, RECT{g.left, g.faceTop, g.faceRight, y});
  // White goes under the chambers because rounding can leave columns uncovered: four chambers of
  // 25 % in a width of 102 fill 100.
  FillSolid(dc, RECT{g.left, y, g.faceRight, g.faceBottom}, RGB(255, 255, 255));
  int32_t x = g.left;
  for (int i = 0; i < layout.count; ++i) {
    bool last = i == layout.count - 1;
    // Boundaries build on the one before, so rounding adds up; lastReachesEnd stretches the final
    // chamber to the edge and std::min stops an overshoot. Width 100 at 34 % gives 34, 68 and then
    // 100.
    int32_t next = (last && layout.lastReachesEnd) ? g.faceRight : std::min(g.faceRight, x + width * layout.widthPercent / 100);
    COLORREF colour = AsColour(layout.colours[i]);
    // The chambers share one level line, taken from DisplayedLevel's single figure, so y does not
    // change in the loop.
    FillInk(s, dc, RECT{x, y, next, g.faceBottom}, colour, false);
    if (!last) {
      Line(dc, next, g.faceTop, next, g.faceBottom, SystemColour(COLOR_BTNSHADOW));
      Line(dc, next + 1, g.faceTop, next + 1, g.faceBottom, SystemColour(COLOR_BTNHIGHLIGHT));
      Line(dc, next, g.faceBottom + 1, next, g.faceBottom + 4, SystemColour(COLOR_WINDOWTEXT));
    }
    x = next;
  }
  FrameFace(s, dc, RECT{g.left, g.faceTop, g.faceRight, g.faceBottom});
  return {{g.left, g.top, g.right, g.faceBottom}, g.levelY, g.freeHeight, g.u, g.u, level};
}

int Channel(int value) { return std::clamp(value, 0, 255); }

COLORREF Shade(COLORREF c, int delta) {
  return RGB(Channel(GetRValue(c) + delta), Channel(GetGValue(c) + delta), Channel(GetBValue(c) + delta));
}

COLORREF Blend(COLORREF from, COLORREF to, int step) {
  auto mix = [step](int a, int b) { return a + (b - a) * step / 31; };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)), mix(GetBValue(from), GetBValue(to)));
}

void DrawBar(HDC dc, const RECT& bar, COLORREF c) {
  FillSolid(dc, bar, c);
  if (bar.bottom - bar.top <= 2) return;
  // Each shade starts from the clamped one before, so the deltas cannot be added up: a channel of
  // 0 goes 0, 84, 0, 123, 0.
  COLORREF c1 = Shade(c, -18), c2 = Shade(c1, 84), c3 = Shade(c2, -114), c4 = Shade(c3, 123), c5 = Shade(c4, -158);
  Line(dc, bar.left, bar.top, bar.right, bar.top, c2);
  Line(dc, bar.left, bar.top, bar.left, bar.bottom, c2);
  Line(dc, bar.right - 1, bar.top, bar.right - 1, bar.bottom, c3);
  Line(dc, bar.left, bar.bottom - 1, bar.right, bar.bottom - 1, c3);
  ::SetPixelV(dc, bar.left, bar.top, c1);
  ::SetPixelV(dc, bar.right - 1, bar.top, c4);
  ::SetPixelV(dc, bar.left, bar.bottom - 1, c5);
}

Frame DrawGauge(const InkMeterState& s, const RECT& client, HDC dc, int32_t level) {
  RECT g = client;
  if (g.right - g.left > 7) {
    g.left += 3;
    g.right -= 4;
  }
  int32_t w = g.right - g.left, h = g.bottom - g.top;
  int32_t y = g.top + (100 - level) * h / 100;
  if (s.kind == 33) {
    FillSolid(dc, g, RGB(165, 165, 165));
    FillSolid(dc, RECT{g.left, y, g.right, g.bottom}, SystemColour(COLOR_BTNFACE));
    common::UniqueGdiObject outline(::CreateSolidBrush(SystemColour(COLOR_BTNSHADOW)));
    ::FrameRect(dc, &g, static_cast<HBRUSH>(outline.get()));
  } else if (w > 0 && h > 0) {
    COLORREF shadow = SystemColour(COLOR_BTNSHADOW), face = SystemColour(COLOR_BTNFACE);
    int32_t smaller = std::min(w, h);
    int32_t strips = smaller / 2;
    // The bevel moves from shadow towards face as i grows inwards: with smaller = 40, i = 10 gives
    // 2 * 7 = 14 and the last strip, i = 19, gives 28.
    auto stepOf = [smaller](int32_t i) { return std::min(31, 2 * (i * 31 / smaller)); };
    FillSolid(dc, g, Blend(shadow, face, stepOf(std::max(0, strips - 1))));
    for (int32_t i = 0; i < strips; ++i) {
      COLORREF colour = Blend(shadow, face, stepOf(i));
      Line(dc, g.left + i, g.top + i, g.right - i, g.top + i, colour);
      Line(dc, g.left + i, g.top + i, g.left + i, g.bottom - i, colour);
    }
    if (s.kind != 32 && s.enabled) {
      RECT bar = {g.left, y, g.right, g.bottom};
      // An empty level keeps a one-pixel bar, except for kind 28.
      if (bar.bottom - bar.top == 0 && s.kind != 28) bar.top = bar.bottom - 1;
      if (bar.bottom > bar.top) DrawBar(dc, bar, AsColour(InkColourOf(s)));
    }
    if (s.kind == 32 && s.enabled) FillChecker(dc, g, RGB(255, 255, 255), RGB(0, 0, 0));
  }
  InkRect p = {client.left, client.top, client.right, client.bottom};
  // Unit and freeHeight are 0 here and the rectangle reaches the full client bottom, so
  // StripPlacement can pick just the normal strip: its full-width branches need space below the
  // painter or a free height.
  return {p, y, 0, 0, 0, level};
}

// The badge bitmaps of one kind, largest first, with their masks at id + 2.
class BadgeSet {
 public:
  // Image and mask ids interleave across the two bases: for base 15001, index 1 uses image 15005
  // and mask 15007.
  BadgeSet(HMODULE module, int base) {
    for (int i = 0; i < 4; ++i) {
      // LoadBitmap with a null module would look among the system's own bitmaps, so the set stays
      // empty instead.
      if (!module) break;
      images_[i].reset(::LoadBitmapA(module, MAKEINTRESOURCEA(base + 4 * i)));
      masks_[i].reset(::LoadBitmapA(module, MAKEINTRESOURCEA(base + 4 * i + 2)));
      BITMAP info = {};
      if (images_[i] && masks_[i] && ::GetObjectA(images_[i].get(), sizeof info, &info) == sizeof info) {
        sizes_[i] = {true, info.bmWidth, info.bmHeight};
      }
    }
  }
  const BadgeImage& size(int i) const { return sizes_[i]; }
  void Draw(HDC dc, int i, int x, int y) const {
    if (!sizes_[i].loaded) return;
    common::Canvas source(dc, 1, 1);
    if (!source.ok()) return;
    {
      // MERGEPAINT ORs in the inverted mask, so black mask pixels turn the target white and white
      // ones leave it alone. SRCAND then lays the image over that white. The inner scope ends the
      // mask's selection before the image is selected.
      common::ScopedSelect use(source.dc(), masks_[i].get());
      ::BitBlt(dc, x, y, sizes_[i].width, sizes_[i].height, source.dc(), 0, 0, MERGEPAINT);
    }
    common::ScopedSelect use(source.dc(), images_[i].get());
    ::BitBlt(dc, x, y, sizes_[i].width, sizes_[i].height, source.dc(), 0, 0, SRCAND);
  }

 private:
  common::UniqueGdiObject images_[4];
  common::UniqueGdiObject masks_[4];
  BadgeImage sizes_[4];
};

void DrawPercentStrip(HDC dc, const RECT& strip, bool full, int32_t level) {
  FillSolid(dc, strip, full ? SystemColour(COLOR_BTNFACE) : RGB(255, 255, 255));
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(level));
  int width = strip.right - strip.left, height = strip.bottom - strip.top;
  int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  common::UniqueGdiObject font;
  // Tries 9 points down to 1 and stops at the first size that fits; if none does, the 1-point font
  // stays. At 96 dpi 9 points is -12, where the minus asks for character height. `use` ends with
  // each pass, so the old font is out of the DC before reset replaces it, and the chosen one has
  // to be selected again afterwards.
  for (int points = 9; points >= 1; --points) {
    font.reset(::CreateFontA(-::MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0x22, "Arial"));
    common::ScopedSelect use(dc, font.get());
    RECT need = {0, 0, 0, 0};
    ::DrawTextA(dc, text, -1, &need, DT_CALCRECT | DT_SINGLELINE);
    if (need.right <= width && need.bottom <= height) break;
  }
  common::ScopedSelect use(dc, font.get());
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  COLORREF oldColour = ::SetTextColor(dc, full ? SystemColour(COLOR_WINDOWTEXT) : RGB(0, 0, 0));
  RECT box = strip;
  ::DrawTextA(dc, text, -1, &box, DT_CENTER | DT_TOP | DT_SINGLELINE);
  ::SetTextColor(dc, oldColour);
  ::SetBkMode(dc, oldMode);
}

void DrawBadgeAndStrip(const InkMeterState& s, const RECT& client, HDC dc, const Frame& frame,
                       InkMeterPaintMemory& memory) {
  InkBadge badge = BadgeOf(s);
  if (badge == InkBadge::kNone) return;
  BadgeSet set(reinterpret_cast<HMODULE>(s.module), badge == InkBadge::kWarning ? kWarningBadgeBase : kErrorBadgeBase);
  BadgeInput in;
  in.painter = frame.painter;
  // The bottom is raised by 2 to match TankOf, whose full-height face ends there too.
  in.client = {client.left, client.top, client.right, client.bottom - 2};
  in.levelY = frame.levelY;
  in.freeHeight = frame.freeHeight;
  in.unit = frame.unit;
  for (int i = 0; i < 4; ++i) in.images[i] = set.size(i);
  in.previousSize = memory.badgeSize;
  in.showPercentage = s.showPercentage;
  in.bottomAlign = s.bottomAlign;
  in.alertBadge = IsAlertBadge(s);
  in.warningW = IsWarningKindW(s);
  BadgePlacement place = PlaceBadge(in);
  if (!place.placed) return;
  // Kept only after a placement, so a paint that finds no room leaves the last good size in place.
  memory.badgeSize = place.size;
  bool slotOrGauge = LevelClassOf(s.kind) == InkLevelClass::kBySlot;
  int32_t top = place.top;
  // Kinds outside the slot class ignore place.top: their badge hangs 2 pixels under the cap, or 15
  // lower when a strip is wanted. Unit 11 gives 16 + 2 = 18, or 33.
  if (!slotOrGauge) {
    int32_t u15 = frame.unit + frame.unit / 2;
    top = u15 + 2;
    bool stripShown = WantsPercentStrip(s);
    if (stripShown && (s.kind == 11 || s.kind == 7)) top += 15;
  }
  set.Draw(dc, place.index, frame.painter.right - place.size, top);
  if (WantsPercentStrip(s) && (place.step == 2 || place.step == 3) && place.strip != StripKind::kNone) {
    bool full = place.strip == StripKind::kFullWidth;
    // With a tank the normal strip ends at painter.right - u + 1, one past the face's right
    // coordinate; the gauge passes stripUnit 0.
    RECT strip = full ? RECT{0, place.stripTop, client.right, place.stripTop + 15}
                      : RECT{7, place.stripTop, 7 + frame.painter.right - frame.stripUnit - 6, place.stripTop + 15};
    DrawPercentStrip(dc, strip, full, frame.level);
  }
}

}  // namespace

void DrawInkMeter(const InkMeterState& s, const RECT& client, HDC dc, InkMeterPaintMemory& memory) {
  FillSolid(dc, client, AsColour(s.background));
  // Clamped here, so the painters' level arithmetic stays inside the face.
  int32_t level = std::clamp(DisplayedLevel(s), 0, 100);
  Frame frame;
  switch (PainterOf(s.kind)) {
    case InkPainter::kTank:
      frame = DrawTank(s, client, dc, level);
      break;
    case InkPainter::kChambers:
      frame = DrawChambers(s, client, dc, level);
      break;
    case InkPainter::kGauge:
      frame = DrawGauge(s, client, dc, level);
      break;
    case InkPainter::kNone:
      return;
  }
  DrawBadgeAndStrip(s, client, dc, frame, memory);
}

}  // namespace controls
