// The tip and support views on the house library's status window template
// in a plain test dialog: the house tips, their help ids, showing and
// hiding tips, the help button without a help file, the timer of control
// 318, and the support view's toggle.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "monitor/core/progress/progress_info.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/ui/views/tip/tip_view.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

TEST(TipViewWindow, HouseTipsTimerAndConditionalTips) {
  window::StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  CTipView view;
  ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
  ASSERT_EQ(view.Tips().Pairs().size(), 4u);  // "6" with both conditional pairs
  EXPECT_EQ(view.Tips().Current(), 0);
  EXPECT_EQ(window::TextOf(status.Item(IDC_TIP_TEXT)), view.GetTipString());
  EXPECT_EQ(view.GetTipHelpId(), 8000);
  view.ChangeNextTip();
  EXPECT_EQ(view.GetTipHelpId(), 0x1F41);
  int width = 0, collapsed = 0, full = 0;
  view.GetSize(&width, &collapsed);
  view.SetTipsShown(1);
  view.GetSize(&width, &full);
  EXPECT_LT(collapsed, full);
  view.EnableWindow(1);
  view.ShowWindow(1);
  EXPECT_TRUE(view.TimerRunning());
  EXPECT_TRUE(status.Shown(IDC_TIP_TEXT));
  // Five ticks make one tip; the timer ticks reach the view through 318.
  for (int i = 0; i < 4; ++i) ::SendMessageW(status.Item(IDC_TIP_TEXT), WM_TIMER, kTipTimerId, 0);
  EXPECT_EQ(view.Countdown(), 1);
  ::SendMessageW(status.Item(IDC_TIP_TEXT), WM_TIMER, kTipTimerId, 0);
  EXPECT_EQ(view.Tips().Current(), 2);
  EXPECT_EQ(view.Countdown(), 5);

  // A logo error puts the non-genuine tip first and shows it.
  StatusBuff record{};
  record.dwLogoFlagWord = 1;
  record.qwInkWarningMask = uint64_t{1} << 4;
  StatusClassInfo info;
  info.status = &record;
  info.row = &StatusInfoTable[SearchStatusInfo(1, 1)];
  info.displayClass = &FindDisplayClass(1);
  CPrinterStatus printer(info, StatusServices());
  CProgressInfo job;
  ProgressJobInfo running{};
  running.dwJobId = 5;
  running.dwParam = 1;
  running.jobTimePresent = 1;
  running.jobTime = 10;  // about to finish: the tip stays
  job.SetProgressData(running);
  view.SetViewStatus(&printer, &job);
  ASSERT_EQ(view.Tips().Pairs().size(), 6u);
  EXPECT_EQ(view.Tips().Current(), 0);
  EXPECT_EQ(view.GetTipHelpId(), 8004);
  for (int i = 0; i < 5; ++i) ::SendMessageW(status.Item(IDC_TIP_TEXT), WM_TIMER, kTipTimerId, 0);
  EXPECT_EQ(view.Tips().Current(), 0);

  view.ShowWindow(0);
  EXPECT_FALSE(view.TimerRunning());
  EXPECT_EQ(view.Tips().Current(), -1);
  view.SetTipsShown(0);
  EXPECT_FALSE(status.Shown(IDC_TIP_TEXT));
  view.Uninitialize();
}

// The help button (320) shows with the tips, grey while the printer has no
// help file to open, in whichever order the file's answer and the tips'
// switching come; the tip text stays usable.
TEST(TipViewWindow, HelpButtonGreyWithoutAHelpFile) {
  window::StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  CTipView view;
  ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
  view.EnableWindow(1);
  view.ShowWindow(1);
  HWND help = status.Item(IDC_TIP_HELP);
  view.SetTipsShown(1);
  EXPECT_TRUE(status.Shown(IDC_TIP_HELP));
  EXPECT_FALSE(window::IsEnabledWindow(help)) << "no help file asked yet";
  EXPECT_TRUE(window::IsEnabledWindow(status.Item(IDC_TIP_TEXT)));
  view.SetHelpFile(true);
  EXPECT_TRUE(window::IsEnabledWindow(help));
  view.SetHelpFile(false);
  EXPECT_FALSE(window::IsEnabledWindow(help));
  view.SetTipsShown(0);
  view.SetTipsShown(1);
  view.EnableWindow(1);
  EXPECT_TRUE(status.Shown(IDC_TIP_HELP));
  EXPECT_FALSE(window::IsEnabledWindow(help)) << "switching tips on or enabling the view";
  view.SetTipsShown(0);
  view.SetHelpFile(true);
  EXPECT_FALSE(window::IsEnabledWindow(help)) << "tips hidden";
  view.SetTipsShown(1);
  EXPECT_TRUE(window::IsEnabledWindow(help));
  view.ShowWindow(0);
  view.Uninitialize();
}

// The tip stays while the job is about to end (14 s or less left), and a
// record without a job after one with a job is no new job.
TEST(TipViewWindow, TheTipStaysAsAJobEnds) {
  struct Record {
    uint32_t job;
    bool timePresent;
    uint32_t seconds;
  };
  struct Row {
    const char* name;
    std::vector<Record> records;
    int current;  // the tip after the records and five ticks
  } const rows[] = {
      {"14 s left: the tip stays", {{5, true, 14}}, 0},
      {"15 s left: the next tip", {{5, true, 15}}, 1},
      {"a record with job id 0 after job 5: no new job", {{5, true, 14}, {0, true, 14}}, 0},
      {"job 6 after job 5: a new job shows the next tip", {{5, true, 14}, {6, true, 14}}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    window::StatusTemplate status;
    ASSERT_NE(status.dialog(), nullptr);
    CTipView view;
    ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
    view.SetTipsShown(1);
    view.EnableWindow(1);
    view.ShowWindow(1);
    ASSERT_EQ(view.Tips().Current(), 0);
    StatusBuff buff{};
    StatusClassInfo info;
    info.status = &buff;
    info.row = &StatusInfoTable[SearchStatusInfo(1, 1)];
    info.displayClass = &FindDisplayClass(1);
    CPrinterStatus printer(info, StatusServices());
    for (const Record& r : row.records) {
      CProgressInfo job;
      ProgressJobInfo record{};
      record.dwJobId = r.job;
      record.dwParam = 1;
      record.jobTimePresent = r.timePresent ? 1 : 0;
      record.jobTime = r.seconds;
      job.SetProgressData(record);
      view.SetViewStatus(&printer, &job);
    }
    for (int i = 0; i < 5; ++i) ::SendMessageW(status.Item(IDC_TIP_TEXT), WM_TIMER, kTipTimerId, 0);
    EXPECT_EQ(view.Tips().Current(), row.current);
    view.ShowWindow(0);
    view.Uninitialize();
  }
}

}  // namespace
}  // namespace pellark
