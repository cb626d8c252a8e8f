/*
 * Checks the prompt's placement against a 1024 by 768 screen, one row per edge case, and the
 * centring of a control.
 */
#include "monitor/ui/dialogs/double_sides/double_sides_model.h"

#include <gtest/gtest.h>

namespace pellark {
namespace {

TEST(DoubleSidesModel, PlacedAtTheStatusWindowWithinTheScreen) {
  struct Row {
    const char* name;
    int x, y, w, h, sw, sh;
    PromptPlace expected;
  } rows[] = {
      {"fits", 100, 50, 400, 300, 1024, 768, {100, 50}},
      {"ends at the right edge", 800, 50, 400, 300, 1024, 768, {624, 50}},
      {"ends at the bottom", 100, 600, 400, 300, 1024, 768, {100, 468}},
      {"both", 900, 700, 400, 300, 1024, 768, {624, 468}},
      {"exactly at the edge", 624, 468, 400, 300, 1024, 768, {624, 468}},
  };
  // For the right edge, 800 + 400 = 1200 passes 1024, so x becomes 1024 - 400 = 624; y stays at
  // 50.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PromptPlace p = PlaceDoubleSidesPrompt(row.x, row.y, row.w, row.h, row.sw, row.sh);
    EXPECT_EQ(p.x, row.expected.x);
    EXPECT_EQ(p.y, row.expected.y);
  }
  // (450 - 420) / 2 = 15.
  EXPECT_EQ(CentredLeft(450, 420), 15);
}

}  // namespace
}  // namespace pellark
