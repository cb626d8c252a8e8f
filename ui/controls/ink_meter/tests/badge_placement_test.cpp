/*
 * Checks where PlaceBadge puts a warning or alert badge and its percentage strip. Warning builds a
 * base input, and small helpers each take an input by value, change a few fields and return it, so
 * a row can nest them without touching another row. The table pairs such inputs with the expected
 * step, size and positions, and one loop compares them. A separate test covers a tank too narrow
 * for every badge size.
 */
#include "ui/controls/ink_meter/badge_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using controls::BadgeInput;
using controls::BadgePlacement;
using controls::StripKind;

// The warning badge set: 30, 24, 15 and 8 pixels square.
BadgeInput Warning(controls::InkRect painter, int32_t levelY) {
  // Rectangles are left, top, right, bottom: a painter of {5, 0, 40, 100} is 35 wide, so the
  // 30-pixel badge fits, while {5, 0, 20, 100} is 15 wide and takes the 15-pixel one.
  BadgeInput in;
  in.painter = painter;
  in.client = {0, 0, 44, 98};
  in.levelY = levelY;
  in.unit = 5;
  const int32_t sizes[4] = {30, 24, 15, 8};
  for (int i = 0; i < 4; ++i) in.images[i] = {true, sizes[i], sizes[i]};
  in.showPercentage = 1;
  return in;
}

// The fields from `placed` on are expected results. Rows are filled by position, so a new field
// has to keep this order or every row shifts.
struct Case {
  std::string name;
  BadgeInput input;
  bool placed;
  int step;
  int32_t size;
  int32_t top;
  StripKind strip;
  int32_t stripTop;
};

// Sets all three switches together, so a row that changes one has to restate the others; Warning
// itself starts with the percentage shown.
BadgeInput With(BadgeInput in, int32_t showPercentage, int32_t bottomAlign, bool warningW) {
  in.showPercentage = showPercentage;
  in.bottomAlign = bottomAlign;
  in.warningW = warningW;
  return in;
}

BadgeInput Alert(BadgeInput in) {
  in.alertBadge = true;
  return in;
}

BadgeInput Free(BadgeInput in, int32_t freeHeight) {
  in.freeHeight = freeHeight;
  return in;
}

// Bottom-aligned tops follow this edge: 98 - 30 = 68 in the base client, 50 - 30 = 20 in a client
// 50 high.
BadgeInput InClient(BadgeInput in, int32_t bottom) {
  in.client.bottom = bottom;
  return in;
}

// Images a little lower than wide, so that a size taken from the height shows.
BadgeInput Flat(BadgeInput in) {
  // The widths stay 30, 24, 15 and 8. The row using this expects 13, which is the third image's
  // height and no image's width.
  const int32_t heights[4] = {28, 22, 13, 6};
  for (int i = 0; i < 4; ++i) in.images[i].height = heights[i];
  return in;
}

TEST(BadgePlacement, Steps) {
  // The images keep their sizes and lose only the loaded flag, so the missing badge can come from
  // that flag alone.
  BadgeInput none = Warning({5, 0, 40, 100}, 50);
  for (auto& image : none.images) image.loaded = false;
  // Several rows sit in pairs on either side of a limit. A level at 17 is 15 below the strip's top
  // of 2 and keeps the strip beside the tank; at 16 it is 14 below and the strip goes. A tank
  // ending at 83 leaves 98 - 83 = 15 pixels and gets a full-width strip at 86, three pixels lower;
  // one ending at 84 leaves 14 and gets none.
  const std::vector<Case> cases = {
      {"no percentage: at the top", With(Warning({5, 0, 40, 100}, 50), 0, 0, false), true, 1, 30, 2, StripKind::kNone, 0},
      {"no percentage, bottom-aligned", With(Warning({5, 0, 40, 100}, 50), 0, 1, false), true, 1, 30, 68, StripKind::kNone, 0},
      {"percentage beside a low level", Warning({5, 0, 40, 100}, 50), true, 2, 30, 2, StripKind::kNormal, 2},
      {"a warning leaves room for the strip", With(Warning({5, 0, 40, 100}, 50), 1, 0, true), true, 2, 30, 17, StripKind::kNormal, 2},
      {"a narrow tank takes a smaller badge", Warning({5, 0, 20, 100}, 50), true, 2, 15, 2, StripKind::kNormal, 2},
      {"a full tank with room below: full-width strip", Warning({5, 0, 40, 60}, 10), true, 2, 30, 2, StripKind::kFullWidth, 63},
      {"a full tank without room: the top again", Warning({5, 0, 40, 100}, 10), true, 4, 30, 17, StripKind::kNone, 0},
      {"no bitmap loads: no badge", none, false, 0, 0, 0, StripKind::kNone, 0},
      // The client's bottom is 98, u is 5 (1.5u = 7); the badge sizes by width are 30, 24, 15, 8.
      {"no percentage, little room under the top: the low top", With(Warning({5, 60, 40, 100}, 70), 0, 0, false),
       true, 1, 30, 7 + 15, StripKind::kNone, 0},
      {"no percentage, less room under the top than the badge: a top of 0",
       With(Warning({5, 80, 40, 100}, 90), 0, 0, false), true, 1, 30, 0, StripKind::kNone, 0},
      {"the top again for an alert badge: no room left for a strip", Alert(Warning({5, 0, 40, 100}, 10)), true, 4,
       30, 2, StripKind::kNone, 0},
      {"the level 15 under the strip's place: beside it", Warning({5, 0, 40, 100}, 17), true, 2, 30, 2,
       StripKind::kNormal, 2},
      {"the level 14 under the strip's place: the top again", Warning({5, 0, 40, 100}, 16), true, 4, 30, 17,
       StripKind::kNone, 0},
      {"15 pixels under the tank: a full-width strip there", Warning({5, 0, 40, 83}, 10), true, 2, 30, 2,
       StripKind::kFullWidth, 86},
      {"14 pixels under the tank: the top again", Warning({5, 0, 40, 84}, 10), true, 4, 30, 17, StripKind::kNone, 0},
      {"bottom-aligned beside a low level", With(Warning({5, 0, 40, 100}, 50), 1, 1, false), true, 2, 30, 68,
       StripKind::kNormal, 2},
      {"a short tank low in the client: the size by height", Flat(Warning({5, 60, 40, 82}, 65)), true, 3, 13, 62,
       StripKind::kFullWidth, 85},
      // Bottom-aligned, the level too near the top for a strip beside the badge.
      {"bottom-aligned strip in the free height", Free(With(Warning({5, 30, 40, 98}, 35), 1, 1, false), 30), true, 2,
       30, 68, StripKind::kFullWidth, 7 + 2},
      {"bottom-aligned strip above the tank", Free(With(Warning({5, 30, 40, 98}, 35), 1, 1, false), 24), true, 2,
       30, 68, StripKind::kFullWidth, 30 - 7 - 15},
      {"bottom-aligned strip above the badge", Free(With(Warning({5, 80, 40, 98}, 85), 1, 1, false), 24), true, 2,
       30, 68, StripKind::kFullWidth, 98 - 30 - 15},
      {"bottom-aligned strip in a low client: at 0",
       InClient(Free(With(Warning({5, 10, 40, 50}, 12), 1, 1, false), 20), 50), true, 2, 30, 20,
       StripKind::kFullWidth, 0},
      {"bottom-aligned with 14 pixels free: the top again", Free(With(Warning({5, 30, 40, 98}, 35), 1, 1, false), 14),
       true, 4, 30, 68, StripKind::kNone, 0},
      {"a warning with exactly 30 pixels under the badge: room for it",
       InClient(With(Warning({5, 0, 40, 40}, 10), 1, 0, true), 62), true, 2, 30, 17, StripKind::kFullWidth, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BadgePlacement place = controls::PlaceBadge(c.input);
    EXPECT_EQ(place.placed, c.placed);
    // Without a badge the remaining expectations are placeholders and are not compared.
    if (!c.placed) continue;
    EXPECT_EQ(place.step, c.step);
    EXPECT_EQ(place.size, c.size);
    EXPECT_EQ(place.top, c.top);
    EXPECT_EQ(place.strip, c.strip);
    // Likewise, stripTop counts only when a strip is expected.
    if (c.strip != StripKind::kNone) {
      EXPECT_EQ(place.stripTop, c.stripTop);
    }
  }
}

// The tank is 4 wide, less than the smallest badge of 8. The last image is still chosen, but the
// size stays at the earlier 11, a number no image has, so it can only come from previousSize.
TEST(BadgePlacement, NoSizeFitsUsesTheSmallestAndKeepsTheSize) {
  BadgeInput in = With(Warning({0, 0, 4, 100}, 50), 0, 0, false);
  in.previousSize = 11;
  BadgePlacement place = controls::PlaceBadge(in);
  EXPECT_TRUE(place.placed);
  EXPECT_EQ(place.index, 3);
  EXPECT_EQ(place.size, 11);
}

}  // namespace
