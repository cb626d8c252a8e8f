// The button view on the house library's status window template in a plain
// test dialog: its band, the captions of a status's button set, the rules
// by mode, the focus and the ink-order button's caption.
#include <gtest/gtest.h>
#include <windows.h>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/views/button/button_view.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using window::StatusTemplate;

bool Shown(HWND hwnd) { return (::GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

TEST(ButtonViewWindow, BandCaptionsAndModes) {
  StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  const int bandHeight = status.Top(IDC_MARK_TIPS) - status.Top(IDC_MARK_BUTTONS);
  CButtonView view;
  ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
  int width = 0, height = 0;
  view.GetSize(&width, &height);
  EXPECT_EQ(height, bandHeight);
  EXPECT_FALSE(Shown(status.Item(IDC_MARK_TIPS)));  // the marker is hidden once measured
  EXPECT_EQ(window::TextOf(status.Item(IDC_INK_ORDER)), L"");  // caption drawn by the button itself

  EXPECT_EQ(view.SetMode(1), 1);
  EXPECT_EQ(view.SetMode(1), 0);
  EXPECT_EQ(view.SetButtons(IDS_CLOSE_ONLY, IDS_INK_OFFLINE_CANCEL), 1);
  EXPECT_EQ(window::TextOf(status.Item(IDOK)), L"Close");
  EXPECT_EQ(window::TextOf(status.Item(IDC_SECOND_BUTTON)), L"Cancel printing");
  view.EnableInkOrder(1);
  view.EnableWindow(1);
  view.ShowWindow(1);
  EXPECT_TRUE(Shown(status.Item(IDOK)));
  EXPECT_TRUE(Shown(status.Item(IDC_SECOND_BUTTON)));
  EXPECT_TRUE(Shown(status.Item(IDC_INK_ORDER)));
  EXPECT_EQ(view.SetDefaultFocus(), 1);
  EXPECT_EQ(::GetFocus(), status.Item(IDC_SECOND_BUTTON));

  // A second id of 0 leaves 325 hidden and disabled.
  view.SetButtons(IDS_STOP, 0);
  EXPECT_EQ(window::TextOf(status.Item(IDOK)), L"Stop");
  EXPECT_FALSE(Shown(status.Item(IDC_SECOND_BUTTON)));
  EXPECT_FALSE(::IsWindowEnabled(status.Item(IDC_SECOND_BUTTON)));
  EXPECT_EQ(view.SetDefaultFocus(), 0);  // 325 is not visible

  // Progress modes hide all three whatever the flags.
  view.SetMode(3);
  view.ShowWindow(1);
  EXPECT_FALSE(Shown(status.Item(IDOK)));
  EXPECT_FALSE(Shown(status.Item(IDC_INK_ORDER)));
  // A caption that does not load hides its button.
  view.SetMode(2);
  view.SetButtons(4242, 0);
  EXPECT_FALSE(Shown(status.Item(IDOK)));
  EXPECT_EQ(window::TextOf(status.Item(IDOK)), L"");
}

TEST(ButtonViewWindow, MoveShiftsTheBandsControls) {
  StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  CButtonView view;
  view.Initialize(status.dialog(), status.module(), nullptr);
  const int before = status.Top(IDOK);
  const ViewPoint origin = view.Origin();
  EXPECT_EQ(view.Move(origin.x, origin.y - 30), 1);
  EXPECT_EQ(status.Top(IDOK), before - 30);
  EXPECT_EQ(view.Origin().y, origin.y - 30);
  view.SetInkOrderText(L"Buy ink");
  EXPECT_EQ(window::TextOf(status.Item(IDC_INK_ORDER)), L"Buy ink");
}

}  // namespace
}  // namespace pellark
