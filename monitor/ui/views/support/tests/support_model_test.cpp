// The support view's toggle button: shown only in the progress window.
#include <gtest/gtest.h>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/views/support/support_model.h"

namespace pellark {
namespace {

TEST(SupportModelTest, ToggleOnlyInTheProgressWindow) {
  for (int mode = 0; mode <= 5; ++mode) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(ToggleButtonShown(true, true, mode), mode == 3);
    EXPECT_FALSE(ToggleButtonShown(false, true, mode));
    EXPECT_FALSE(ToggleButtonShown(true, false, mode));
  }
  EXPECT_EQ(ToggleCaptionId(1), IDS_INK_VIEW_HIDE);
  EXPECT_EQ(ToggleCaptionId(0), IDS_INK_VIEW_SHOW);
}

}  // namespace
}  // namespace pellark
