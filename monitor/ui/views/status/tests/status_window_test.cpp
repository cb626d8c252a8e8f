// The status view on the house library's status window template in a plain
// test dialog, fed with status objects made from printer replies: mode
// rules, the message written once, help by the status's trouble page, the
// blink restart, the job name, control states, and the band as the user
// sees it, normal and in error (golden images, timer phase fixed).
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"
#include "monitor/ui/views/status/status_view.h"
#include "testing/harness/window/house_statuses.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using Statuses = window::HouseStatuses;

constexpr int kReady = 1;        // class 1: still picture, no overlay
constexpr int kInkError = 34;    // class 12: overlay 810
constexpr int kCoverOpen = 6;    // class 4, trouble page 2 of the house library

TEST(StatusViewWindow, ModesMessagesHelpAndBlink) {
  window::HouseBitmapsInContext bitmaps;
  window::StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  Statuses statuses(status.module());
  CStatusView view;
  ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
  EXPECT_FALSE(status.Shown(IDC_MARK_SUPPORT));
  EXPECT_EQ(view.SetMode(0), 0);
  EXPECT_EQ(view.SetMode(6), 0);
  EXPECT_EQ(view.SetMode(1), 1);
  view.EnableWindow(1);
  view.ShowWindow(1);
  EXPECT_TRUE(status.Shown(IDC_STATUS_JOB_NAME));

  CProgressInfo job;
  ProgressJobInfo record{};
  record.dwJobId = 12;
  record.dwParam = 1;
  const std::wstring document(60, L'W');  // far wider than the line
  wcscpy(record.szDocument, document.c_str());
  job.SetProgressData(record);

  auto ready = statuses.Make(kReady);
  ASSERT_TRUE(ready);
  view.SetViewStatus(ready.get(), &job);
  EXPECT_FALSE(window::TextOf(status.Item(IDC_STATUS_TITLE)).empty());
  const std::wstring jobName = window::TextOf(status.Item(IDC_STATUS_JOB_NAME));
  EXPECT_EQ(jobName.substr(jobName.size() - 3), L"...");
  EXPECT_EQ(view.HelpAvailable(), 0);
  EXPECT_FALSE(status.Shown(IDC_STATUS_HELP));
  EXPECT_EQ(view.StatusPicture().State().bitmapId, IDB_STATUS_READY);

  // The same message is not written again.
  ::SetWindowTextW(status.Item(IDC_STATUS_MESSAGE), L"marked");
  view.SetViewStatus(ready.get(), &job);
  EXPECT_EQ(window::TextOf(status.Item(IDC_STATUS_MESSAGE)), L"marked");

  auto cover = statuses.Make(kCoverOpen);
  view.SetViewStatus(cover.get(), &job);
  EXPECT_EQ(view.HelpAvailable(), 1);
  EXPECT_TRUE(status.Shown(IDC_STATUS_HELP));
  EXPECT_TRUE(::IsWindowEnabled(status.Item(IDC_STATUS_HELP)));

  auto error = statuses.Make(kInkError);
  view.SetViewStatus(error.get(), &job);
  EXPECT_EQ(view.StatusPicture().State().overlayId, IDI_OVERLAY_ATTENTION);
  EXPECT_TRUE(view.StatusPicture().TimerRunning());

  // No job: the name is emptied. Mode 2 hides the name even when shown.
  job.SetProgressData(ProgressJobInfo{});
  view.SetViewStatus(error.get(), &job);
  EXPECT_EQ(window::TextOf(status.Item(IDC_STATUS_JOB_NAME)), L"");
  EXPECT_EQ(view.SetMode(2), 1);
  view.ShowWindow(1);
  EXPECT_FALSE(status.Shown(IDC_STATUS_JOB_NAME));
  EXPECT_EQ(view.GetControlState(IDC_STATUS_JOB_NAME), 0);
  EXPECT_EQ(view.GetControlState(IDC_STATUS_TITLE), 3);
  EXPECT_EQ(view.GetControlState(IDC_SUPPORT), 0xFFFF);
  EXPECT_EQ(view.SetControlState(IDC_STATUS_TITLE, 1), 1);  // enabled, hidden
  EXPECT_EQ(view.GetControlState(IDC_STATUS_TITLE), 1);
  EXPECT_EQ(view.SetControlState(IDC_SUPPORT, 3), 0);
  view.Uninitialize();
  EXPECT_FALSE(view.StatusPicture().TimerRunning());
}

TEST(StatusViewWindow, BandNormalAndInError) {
  window::HouseBitmapsInContext bitmaps;
  window::StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  Statuses statuses(status.module());
  CStatusView view;
  view.Initialize(status.dialog(), status.module(), nullptr);
  view.SetMode(2);
  view.EnableWindow(1);
  view.ShowWindow(1);
  // The ink view's toggle, which the template lays over this band, shows
  // in the progress window only.
  ::ShowWindow(status.Item(IDC_INK_VIEW_TOGGLE), SW_HIDE);
  CProgressInfo job;
  int width = 0, height = 0;
  view.GetSize(&width, &height);
  struct Row {
    const char* capture;
    int statusNo;
  } rows[] = {{"status_band_ready", kReady}, {"status_band_error", kInkError}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.capture);
    auto shown = statuses.Make(row.statusNo);
    view.SetViewStatus(shown.get(), &job);
    // The overlay shows from the restart on; the timer stops so that the
    // capture has one phase.
    ::KillTimer(status.Item(IDC_STATUS_PICTURE), kPictureTimerId);
    ::UpdateWindow(status.dialog());
    const window::RgbImage whole = window::CaptureClient(status.dialog());
    ASSERT_GE(whole.height, height);
    EXPECT_FALSE(window::SaveCapture(window::CropRows(whole, 0, height), row.capture).empty());
  }
}

}  // namespace
}  // namespace pellark
