// The views' shared layout rules.
#include <gtest/gtest.h>

#include "monitor/ui/views/base/view_model.h"

namespace pellark {
namespace {

// The dialog is 400 wide, so the right edge is 400 - 3 = 397. The height is 460 - 400 = 60, and
// the origin drops the dialog's top: 400 - 50 = 350.
TEST(ViewModelTest, BandFromAnchorAndMarker) {
  const ViewRect dialog{100, 50, 500, 750};
  const BandLayout band = LayoutBand(3, dialog, 400, 460);
  EXPECT_EQ(band.rect.left, 3);
  EXPECT_EQ(band.rect.top, 0);
  EXPECT_EQ(band.rect.right, 397);
  EXPECT_EQ(band.rect.bottom, 60);
  EXPECT_EQ(band.origin.x, 3);
  EXPECT_EQ(band.origin.y, 350);
}

// With dx 0, x is 120 - 100 - 3 = 17; the caption's 19 comes off y alone, giving 188.
TEST(ViewModelTest, MovedControlLandsInClientCoordinates) {
  const ViewRect dialog{100, 50, 500, 750};
  const ViewRect control{120, 300, 180, 320};
  const ViewPoint at = MovedControlPosition(control, dialog, 0, -40, 3, 19);
  EXPECT_EQ(at.x, 17);
  EXPECT_EQ(at.y, 300 - 40 - 50 - 3 - 19);
}

// Mode 0 counts as not set, so 0 to 0 still reports a change, while 1 to 1 does not.
TEST(ViewModelTest, ModeRuleAndStateBits) {
  struct Row {
    int32_t current, wanted;
    bool changes;
  } rows[] = {{0, 0, true}, {0, 1, true}, {1, 1, false}, {1, 2, true}, {2, 0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.current << " -> " << row.wanted);
    EXPECT_EQ(ModeChanges(row.current, row.wanted), row.changes);
  }
  EXPECT_EQ(ControlStateBits(true, true), 3);
  EXPECT_EQ(ControlStateBits(true, false), 2);
  EXPECT_EQ(ControlStateBits(false, true), 1);
}

}  // namespace
}  // namespace pellark
