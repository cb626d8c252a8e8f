// The progress view on the house library's status window template in a
// plain test dialog, fed with job records: the texts of a record, the bar,
// the property text rebuilt only for new paper codes, the pause caption and
// badge once, a new job's buttons, a meter that is off, and the band of a
// paused job as the user sees it (golden image, timer phase fixed).
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <string>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"
#include "monitor/ui/views/progress/progress_model.h"
#include "monitor/ui/views/progress/progress_view.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

ProgressJobInfo Record(uint32_t job, uint32_t status, uint32_t done, uint32_t total) {
  ProgressJobInfo r{};
  r.dwJobId = job;
  r.dwParam = 1;
  std::wcscpy(r.szDocument, L"Site plan.pdf");
  r.paperCodes[0] = 1;
  std::wcscpy(r.MediaType, L"Coated paper");
  std::wcscpy(r.PaperSize, L"A1");
  r.dwJobStatus = status;
  r.sheets[0] = 2;
  r.sheets[1] = 5;
  r.progress[0] = done;
  r.progress[1] = total;
  r.jobTimePresent = 1;
  r.jobTime = 150;
  return r;
}

TEST(ProgressViewWindow, RecordsPauseAndNewJobs) {
  window::HouseBitmapsInContext bitmaps;
  window::StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  CProgressView view;
  ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
  EXPECT_TRUE(view.JobPicture().TimerRunning());  // the job picture animates from the start
  EXPECT_EQ(view.Bar().Maximum(), 100);
  view.EnableWindow(1);
  view.ShowWindow(1);
  EXPECT_FALSE(status.Shown(IDC_JOB_INK_ORDER));  // not enabled for ink orders

  CProgressInfo job;
  job.SetProgressData(Record(31, 0, 40, 80));
  ::EnableWindow(status.Item(IDC_JOB_CANCEL), FALSE);
  view.SetViewStatus(nullptr, &job);
  EXPECT_EQ(window::TextOf(status.Item(IDC_JOB_DOCUMENT)), L"Site plan.pdf");
  EXPECT_EQ(window::TextOf(status.Item(IDC_JOB_SHEETS)), L"Sheet 2 of 5");
  EXPECT_EQ(window::TextOf(status.Item(IDC_JOB_TIME_LEFT)), L"About 2 min left");
  EXPECT_EQ(window::TextOf(status.Item(IDC_JOB_PROPERTIES)), L"Media type : Coated paper\r\nPaper size : A1\r\n");
  EXPECT_EQ(window::TextOf(status.Item(IDC_JOB_PAUSE)), L"Pause");
  EXPECT_EQ(view.Bar().Maximum(), 80);
  EXPECT_EQ(view.Bar().Position(), 40);
  EXPECT_EQ(view.LastJobId(), 31u);
  EXPECT_TRUE(::IsWindowEnabled(status.Item(IDC_JOB_CANCEL)));  // a new job's buttons are usable

  // Same paper codes: the property text stays even though the names changed.
  ProgressJobInfo renamed = Record(31, 0, 60, 80);
  std::wcscpy(renamed.MediaType, L"Canvas");
  job.SetProgressData(renamed);
  view.SetViewStatus(nullptr, &job);
  EXPECT_EQ(window::TextOf(status.Item(IDC_JOB_PROPERTIES)), L"Media type : Coated paper\r\nPaper size : A1\r\n");

  // Pausing: the caption and a blinking badge, once.
  job.SetProgressData(Record(31, kJobPausedBit, 60, 80));
  view.SetViewStatus(nullptr, &job);
  EXPECT_EQ(window::TextOf(status.Item(IDC_JOB_PAUSE)), L"Resume");
  EXPECT_EQ(view.JobPicture().State().badge.iconId, IDI_JOB_PAUSED);
  EXPECT_EQ(view.JobPicture().State().badge.blink, 1);
  ::SetWindowTextW(status.Item(IDC_JOB_PAUSE), L"Resume");
  view.SetViewStatus(nullptr, &job);
  EXPECT_EQ(view.JobPicture().State().badge.iconId, IDI_JOB_PAUSED);
  job.SetProgressData(Record(31, 0, 70, 80));
  view.SetViewStatus(nullptr, &job);
  EXPECT_EQ(window::TextOf(status.Item(IDC_JOB_PAUSE)), L"Pause");
  EXPECT_EQ(view.JobPicture().State().badge.iconId, 0);

  // Total 0: an empty bar of 100; 59 seconds left in seconds.
  ProgressJobInfo ending = Record(31, 0, 10, 0);
  ending.jobTime = 59;
  job.SetProgressData(ending);
  view.SetViewStatus(nullptr, &job);
  EXPECT_EQ(view.Bar().Maximum(), 100);
  EXPECT_TRUE(view.Bar().IsEmpty());
  EXPECT_EQ(window::TextOf(status.Item(IDC_JOB_TIME_LEFT)), L"About 59 s left");

  // The meter off: nothing changes.
  ProgressJobInfo off = Record(32, 0, 1, 2);
  off.dwParam = 0;
  job.SetProgressData(off);
  view.SetViewStatus(nullptr, &job);
  EXPECT_EQ(view.LastJobId(), 31u);
  EXPECT_EQ(view.GetControlState(IDC_JOB_BAR), 3);
  EXPECT_EQ(view.GetControlState(IDC_JOB_HEADER), 0xFFFF);
  view.Uninitialize();
  EXPECT_FALSE(view.JobPicture().TimerRunning());
}

TEST(ProgressViewWindow, PausedJobAsTheUserSeesIt) {
  window::HouseBitmapsInContext bitmaps;
  window::StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  CProgressView view;
  view.Initialize(status.dialog(), status.module(), nullptr);
  view.EnableInkOrder(1);
  view.EnableWindow(1);
  view.ShowWindow(1);
  CProgressInfo job;
  job.SetProgressData(Record(40, kJobPausedBit, 30, 100));
  view.SetViewStatus(nullptr, &job);
  // One fixed phase: the first tick shows the second frame with the badge.
  // The timer is stopped and its tick given once by hand: a starved test
  // thread could otherwise take two ticks in one pump and pass the phase.
  HWND picture = status.Item(IDC_JOB_PICTURE);
  ASSERT_TRUE(view.JobPicture().TimerRunning());
  ::KillTimer(picture, kPictureTimerId);
  ::SendMessageW(picture, WM_TIMER, kPictureTimerId, 0);
  ASSERT_TRUE(view.JobPicture().State().badgeVisible);
  ASSERT_EQ(view.JobPicture().State().bitmapId, IDB_JOB_FRAME_FIRST + 1);
  // The tip band as the progress window shows it: the template lays the
  // tank band and the detail layout's chip group under it, which that
  // window hides.
  for (int id : {IDC_CHIP_GROUP, IDC_TANK_GROUP, IDC_TANK_PICTURE, IDC_TANK1_LABEL, IDC_TANK1_VALUE, IDC_TANK2_LABEL,
                 IDC_TANK2_VALUE, IDC_TANK3_LABEL, IDC_TANK3_VALUE, IDC_MEDIA_GROUP, IDC_MEDIA_PICTURE, IDC_MEDIA_TYPE,
                 IDC_MEDIA_SIZE_LABEL, IDC_MEDIA_SIZE, IDC_MEDIA_REMAIN_LABEL, IDC_MEDIA_REMAIN}) {
    ::ShowWindow(status.Item(id), SW_HIDE);
  }
  ::UpdateWindow(status.dialog());
  const window::RgbImage whole = window::CaptureClient(status.dialog());
  // The tip band, where the job buttons lie, and the progress band below it.
  const int top = window::ClientTop(status.dialog(), status.Item(IDC_MARK_TIPS));
  const window::RgbImage band = window::CropRows(whole, top, whole.height - top);
  EXPECT_FALSE(window::SaveCapture(band, "progress_band_paused").empty());
}

}  // namespace
}  // namespace pellark
