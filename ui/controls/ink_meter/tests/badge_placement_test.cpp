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

BadgeInput With(BadgeInput in, int32_t showPercentage, int32_t bottomAlign, bool warningW) {
  in.showPercentage = showPercentage;
  in.bottomAlign = bottomAlign;
  in.warningW = warningW;
  return in;
}

TEST(BadgePlacement, Steps) {
  BadgeInput none = Warning({5, 0, 40, 100}, 50);
  for (auto& image : none.images) image.loaded = false;
  const std::vector<Case> cases = {
      {"no percentage: at the top", With(Warning({5, 0, 40, 100}, 50), 0, 0, false), true, 1, 30, 2, StripKind::kNone, 0},
      {"no percentage, bottom-aligned", With(Warning({5, 0, 40, 100}, 50), 0, 1, false), true, 1, 30, 68, StripKind::kNone, 0},
      {"percentage beside a low level", Warning({5, 0, 40, 100}, 50), true, 2, 30, 2, StripKind::kNormal, 2},
      {"a warning leaves room for the strip", With(Warning({5, 0, 40, 100}, 50), 1, 0, true), true, 2, 30, 17, StripKind::kNormal, 2},
      {"a narrow tank takes a smaller badge", Warning({5, 0, 20, 100}, 50), true, 2, 15, 2, StripKind::kNormal, 2},
      {"a full tank with room below: full-width strip", Warning({5, 0, 40, 60}, 10), true, 2, 30, 2, StripKind::kFullWidth, 63},
      {"a full tank without room: the top again", Warning({5, 0, 40, 100}, 10), true, 4, 30, 17, StripKind::kNone, 0},
      {"no bitmap loads: no badge", none, false, 0, 0, 0, StripKind::kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BadgePlacement place = controls::PlaceBadge(c.input);
    EXPECT_EQ(place.placed, c.placed);
    if (!c.placed) continue;
    EXPECT_EQ(place.step, c.step);
    EXPECT_EQ(place.size, c.size);
    EXPECT_EQ(place.top, c.top);
    EXPECT_EQ(place.strip, c.strip);
    if (c.strip != StripKind::kNone) {
      EXPECT_EQ(place.stripTop, c.stripTop);
    }
  }
}

TEST(BadgePlacement, NoSizeFitsUsesTheSmallestAndKeepsTheSize) {
  BadgeInput in = With(Warning({0, 0, 4, 100}, 50), 0, 0, false);
  in.previousSize = 11;
  BadgePlacement place = controls::PlaceBadge(in);
  EXPECT_TRUE(place.placed);
  EXPECT_EQ(place.index, 3);
  EXPECT_EQ(place.size, 11);
}

}  // namespace
