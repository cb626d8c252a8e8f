// The support view on the house library's status window template: the
// support button's flags and the ink tank view's toggle with its caption.
#include <gtest/gtest.h>
#include <windows.h>

#include "monitor/ui/views/support/support_view.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

TEST(SupportViewWindow, SupportButtonAndToggle) {
  window::StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  CSupportView view;
  ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
  EXPECT_FALSE(status.Shown(IDC_MARK_INK));
  EXPECT_EQ(view.GetInkTankViewState(), 1);
  view.SetMode(1);
  view.SetInkTankViewCtrl(1);
  view.SetSupportButton(1, 1);
  view.EnableWindow(1);
  view.ShowWindow(1);
  EXPECT_TRUE(status.Shown(IDC_SUPPORT));
  EXPECT_TRUE(::IsWindowEnabled(status.Item(IDC_SUPPORT)));
  EXPECT_FALSE(status.Shown(IDC_INK_VIEW_TOGGLE));  // only in the progress window
  view.SetMode(3);
  view.ShowWindow(1);
  EXPECT_TRUE(status.Shown(IDC_INK_VIEW_TOGGLE));
  EXPECT_EQ(window::TextOf(status.Item(IDC_INK_VIEW_TOGGLE)), L"Show ink levels");
  view.ToggleInkTankViewState();
  EXPECT_EQ(view.GetInkTankViewState(), 1);
  EXPECT_EQ(window::TextOf(status.Item(IDC_INK_VIEW_TOGGLE)), L"Hide ink levels");
  view.SetSupportButton(0, 0);
  view.ShowWindow(1);
  EXPECT_FALSE(status.Shown(IDC_SUPPORT));
}

}  // namespace
}  // namespace pellark
