// The button view's show, enable and focus rules by mode and caption flags.
#include <gtest/gtest.h>

#include "monitor/ui/views/button/button_model.h"

namespace pellark {
namespace {

// The flag values read as mode, first caption, second caption, ink order allowed, ink order
// present in the template. The popup row has one caption and no ink order, so OK alone shows.
TEST(ButtonModelTest, ShownByModeCaptionsAndInkOrder) {
  struct Row {
    const char* name;
    ButtonViewFlags flags;
    bool show;
    bool ok, second, inkOrder;
  } rows[] = {
      {"popup: the captioned button", {1, true, false, false, true}, true, true, false, false},
      {"detail: both captions and the ink order", {2, true, true, true, true}, true, true, true, true},
      {"progress: none whatever the flags", {3, true, true, true, true}, true, false, false, false},
      {"hidden progress: none", {4, true, true, true, true}, true, false, false, false},
      {"hide: none", {1, true, true, true, true}, false, false, false, false},
      {"ink order allowed but missing from the template", {1, true, false, true, false}, true, true, false, false},
      {"mode 0 before the first SetMode", {0, true, true, true, true}, true, false, false, false},
  };
  for (const Row& row : rows) {
    // Names the failing row in the output, since the rows share the same three checks.
    SCOPED_TRACE(row.name);
    const ButtonSet set = ButtonsShown(row.flags, row.show);
    EXPECT_EQ(set.ok, row.ok);
    EXPECT_EQ(set.second, row.second);
    EXPECT_EQ(set.inkOrder, row.inkOrder);
  }
}

TEST(ButtonModelTest, EnabledAndFocus) {
  // Both captions are present, so it is mode 3 that keeps the two buttons disabled. The ink
  // order's allowed flag is false and it is still enabled: that flag limits showing, not enabling.
  const ButtonSet progress = ButtonsEnabled({3, true, true, false, true}, true);
  EXPECT_FALSE(progress.ok);
  EXPECT_FALSE(progress.second);
  EXPECT_TRUE(progress.inkOrder);  // the ink order follows enable in every mode
  const ButtonSet detail = ButtonsEnabled({2, true, false, false, true}, true);
  EXPECT_TRUE(detail.ok);
  EXPECT_FALSE(detail.second);
  EXPECT_FALSE(ButtonsEnabled({2, true, true, true, true}, false).inkOrder);

  // The arguments are mode, enabled, visible and second button visible. Mode 1 picks the second
  // button and mode 2 picks OK, but mode 2 also gives no focus when the second button is hidden.
  EXPECT_EQ(ButtonDefaultFocus(1, true, true, true), ButtonFocus::kSecond);
  EXPECT_EQ(ButtonDefaultFocus(2, true, true, true), ButtonFocus::kOk);
  EXPECT_EQ(ButtonDefaultFocus(3, true, true, true), ButtonFocus::kNone);
  EXPECT_EQ(ButtonDefaultFocus(1, false, true, true), ButtonFocus::kNone);
  EXPECT_EQ(ButtonDefaultFocus(1, true, false, true), ButtonFocus::kNone);
  EXPECT_EQ(ButtonDefaultFocus(2, true, true, false), ButtonFocus::kNone);
}

}  // namespace
}  // namespace pellark
