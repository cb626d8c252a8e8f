/*
 * Chooses a badge size and position by trying up to four placements in a fixed order and keeping
 * the first that fits. The size functions pick an image, the placement functions test the room for
 * it and write the result, and PlaceBadge numbers the attempt that succeeded. Nothing is kept
 * between calls; the caller passes the earlier size in as previousSize.
 */
#include "ui/controls/ink_meter/badge_placement.h"

#include <algorithm>

namespace controls {
namespace {

struct Size {
  int index;
  int32_t size;
};

// Takes the first loaded image whose width is at most painter.right. If none fits it falls back to
// index 3 with the previous size, and the placement still fails when image 3 is not loaded.
Size SizeByWidth(const BadgeInput& in) {
  for (int i = 0; i < 4; ++i) {
    if (in.images[i].loaded && in.images[i].width <= in.painter.right) return {i, in.images[i].width};
  }
  return {3, in.previousSize};
}

Size SizeByHeight(const BadgeInput& in) {
  // 17 is the 2-pixel top margin plus the 15-pixel strip.
  int32_t room = in.client.bottom - in.painter.top - 17;
  for (int i = 0; i < 4; ++i) {
    const BadgeImage& image = in.images[i];
    if (image.loaded && image.width <= in.painter.right && image.height <= room) return {i, image.height};
  }
  return {3, in.previousSize};
}

int32_t OneAndAHalf(int32_t u) { return u + u / 2; }

// The badge at the top, with no percentage strip.
bool TopPlacement(const BadgeInput& in, Size size, BadgePlacement& out) {
  const InkRect& k = in.client;
  int32_t t = in.painter.top;
  int32_t s = size.size;
  if (!in.images[size.index].loaded || k.bottom - k.top < s) return false;
  int32_t top;
  if (k.bottom - (t + 2) >= s) {
    if (in.bottomAlign == 0 && k.bottom - k.top - (t + 2) - 15 >= s) {
      top = (in.showPercentage == 1 && !in.alertBadge) ? t + 17 : t + 2;
    } else {
      top = s < k.bottom - in.unit - 15 ? k.top + OneAndAHalf(in.unit) + 15 : t + 2;
    }
  } else {
    top = 0;
  }
  if (in.bottomAlign) top = k.bottom - s;
  out.index = size.index;
  out.size = s;
  out.top = top;
  out.strip = StripKind::kNone;
  return true;
}

// The badge with the percentage strip beside or below it.
bool StripPlacement(const BadgeInput& in, Size size, BadgePlacement& out) {
  const InkRect& k = in.client;
  const InkRect& p = in.painter;
  int32_t t = p.top;
  int32_t s = size.size;
  int32_t u15 = OneAndAHalf(in.unit);
  if (!in.images[size.index].loaded) return false;
  // Written before the room is tested, so a false return can leave `out` partly filled; a later
  // success overwrites index and size.
  out.index = size.index;
  out.size = s;
  // The 15-pixel strip must fit between t + 2 and the level line: with t = 0, levelY 17 passes and
  // 16 does not.
  if (in.levelY - (t + 2) > 14) {
    int32_t top = in.warningW ? t + 17 : t + 2;
    if (k.bottom - top >= s) {
      out.top = in.bottomAlign ? k.bottom - s : top;
      out.strip = StripKind::kNormal;
      out.stripTop = t + 2;
      return true;
    }
  }
  if (in.bottomAlign == 0 && k.bottom - p.bottom > 14) {
    out.strip = StripKind::kFullWidth;
    out.stripTop = k.bottom - 15;
    if (k.bottom - t - 2 < s + 15) {
      if (k.bottom - k.top - 15 < s || k.bottom - 17 < p.bottom) return false;
      out.top = k.bottom - s - 15;
      return true;
    }
    out.top = t + 2;
    int32_t e = t + 2 + s;
    bool roomForW = in.warningW && k.bottom >= e + 30;
    if (p.bottom < e) {
      out.stripTop = e;
      if (roomForW) {
        out.stripTop = e + 15;
        out.top = t + 17;
      }
    } else {
      out.stripTop = p.bottom + 3;
      if (roomForW) {
        out.top = t + 17;
        out.stripTop = std::max(p.bottom + 3, e + 15);
      }
    }
    return true;
  }
  if (in.bottomAlign == 1 && in.freeHeight > 14 && k.bottom - k.top - 15 >= s) {
    out.top = k.bottom - s;
    out.strip = StripKind::kFullWidth;
    out.stripTop = 0;
    if (s + u15 + 17 < k.bottom) {
      if (u15 + 17 < in.freeHeight) {
        out.stripTop = u15 + 2;
      } else if (t - u15 < k.bottom - s) {
        out.stripTop = t - u15 - 15;
      } else {
        out.stripTop = k.bottom - s - 15;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

BadgePlacement PlaceBadge(const BadgeInput& in) {
  BadgePlacement out;
  // With showPercentage 0 this same test is what step 4 repeats, so step 4 can succeed only for
  // another value.
  if (in.showPercentage == 0 && TopPlacement(in, SizeByWidth(in), out)) {
    out.step = 1;
  } else if (StripPlacement(in, SizeByWidth(in), out)) {
    out.step = 2;
  } else if (StripPlacement(in, SizeByHeight(in), out)) {
    out.step = 3;
  } else if (TopPlacement(in, SizeByWidth(in), out)) {
    out.step = 4;
  } else {
    return BadgePlacement{};
  }
  out.placed = true;
  return out;
}

}  // namespace controls
