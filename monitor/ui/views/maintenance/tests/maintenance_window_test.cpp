// The maintenance tank and media views on the house library's status window
// template in a plain test dialog: a status for another tank count, the
// badge and red texts of tanks near full (golden image), the media texts
// and picture, a hidden view, no badge once the status is gone, and a
// one-tank model without the lines of tanks 2 and 3.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/ui/views/maintenance/maintenance_view.h"
#include "testing/harness/pellark/model_settings.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

// A status of the ready row around `record`, with the house texts.
std::unique_ptr<CPrinterStatus> Status(const StatusBuff& record, const StatusTexts& texts) {
  StatusClassInfo info;
  info.status = &record;
  info.row = &StatusInfoTable[SearchStatusInfo(1, 1)];
  info.displayClass = &FindDisplayClass(1);
  return std::make_unique<CPrinterStatus>(info, StatusServices{nullptr, &texts, nullptr});
}

// The status window hands WM_CTLCOLORSTATIC to the view; the plain test
// dialog does the same through this procedure.
CMaintenanceTankView* g_colouring = nullptr;

INT_PTR CALLBACK Colouring(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_CTLCOLORSTATIC || !g_colouring) return FALSE;
  return reinterpret_cast<INT_PTR>(
      g_colouring->OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
}

StatusBuff NearFull(uint8_t tanks) {
  StatusBuff r{};
  r.byStatus = 4;
  r.byTankCount = tanks;
  r.byTankData[0] = 96;
  r.byTankData[1] = 40;
  r.byTankData[2] = 98;
  r.byWarning[0] = 0x20;
  r.byWarning[1] = 0x22;
  r.byWarningCount = 2;
  r.byMedia[0] = 3;
  r.byMediaType[0] = 2;
  r.byMediaType[1] = 7;
  r.byMediaSize[0] = 0x40;  // 16560 / 360: 46 inches
  r.byMediaSize[1] = 0xB0;
  r.byPaperRemainValid = 1;
  r.byPaperRemainHigh = 0x04;  // 1250 cm
  r.byPaperRemainLow = 0xE2;
  return r;
}

TEST(MaintenanceViewWindow, TanksNearFullAndMedia) {
  window::HouseBitmapsInContext bitmaps;
  window::StatusTemplate status;
  ASSERT_NE(status.dialog(), nullptr);
  Win32StatusTexts texts(status.module());
  pellark_test::ModelSettingsInContext model("MaintenanceTankNum=3");
  CMaintenanceTankView view;
  ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
  EXPECT_FALSE(status.Shown(IDC_MARK_TANK_END));
  view.EnableWindow(1);
  view.ShowWindow(1);

  // Another model's tank count: the tanks grey, the media shown.
  view.SetViewStatus(Status(NearFull(2), texts).get(), nullptr);
  EXPECT_EQ(view.TanksValid(), 0);
  EXPECT_FALSE(::IsWindowEnabled(status.Item(IDC_TANK1_VALUE)));
  EXPECT_EQ(view.Media().MediaValid(), 1);
  EXPECT_EQ(window::TextOf(status.Item(IDC_MEDIA_TYPE)), L"Custom media 7");
  // The size's line reads "Width 46 in", the paper left's "Left 12.5 m".
  EXPECT_EQ(window::TextOf(status.Item(IDC_MEDIA_SIZE_LABEL)), L"Width");
  EXPECT_EQ(window::TextOf(status.Item(IDC_MEDIA_SIZE)), L"46 in");
  EXPECT_EQ(window::TextOf(status.Item(IDC_MEDIA_REMAIN)), L"12.5 m");
  EXPECT_EQ(view.Media().Picture().State().bitmapId, IDB_MEDIA_KIND3);

  // The model's count: two tanks near full, red, one badge.
  view.SetViewStatus(Status(NearFull(3), texts).get(), nullptr);
  EXPECT_EQ(view.TanksValid(), 1);
  EXPECT_EQ(window::TextOf(status.Item(IDC_TANK1_VALUE)), L"96%");
  EXPECT_EQ(view.TankPicture().State().badge.iconId, IDI_TANK_NEAR_FULL);
  HDC dc = ::GetDC(status.dialog());
  EXPECT_EQ(view.OnCtlColor(dc, status.Item(IDC_TANK1_VALUE)), ::GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(::GetTextColor(dc), RGB(255, 0, 0));
  view.OnCtlColor(dc, status.Item(IDC_TANK2_VALUE));
  EXPECT_EQ(::GetTextColor(dc), ::GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(view.OnCtlColor(dc, status.Item(IDC_MEDIA_TYPE)), nullptr);
  ::ReleaseDC(status.dialog(), dc);

  // The band as the status window shows it: the template lays the detail
  // layout's chip controls, the button band and the top of the tip band
  // over it, which the window hides or lays out below it.
  for (int id : {IDC_CHIP_GROUP, IDC_CHIP_BUTTON, IDC_CHIP_TEXT, IDC_INK_ORDER, IDC_SECOND_BUTTON, IDOK,
                 IDC_JOB_INK_ORDER, IDC_JOB_CANCEL, IDC_JOB_PAUSE, IDC_TIP_LINE, IDC_TIPS_SWITCH}) {
    ::ShowWindow(status.Item(id), SW_HIDE);
  }
  g_colouring = &view;
  ::SetWindowLongPtrW(status.dialog(), DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&Colouring));
  ::InvalidateRect(status.dialog(), nullptr, TRUE);
  ::UpdateWindow(status.dialog());
  const window::RgbImage whole = window::CaptureClient(status.dialog());
  const int top = window::ClientTop(status.dialog(), status.Item(IDC_MARK_BUTTONS));
  const int height = status.Top(IDC_MARK_TANK_END) - status.Top(IDC_MARK_BUTTONS);
  const window::RgbImage band = window::CropRows(whole, top, height);
  EXPECT_FALSE(window::SaveCapture(band, "maintenance_tanks_near_full").empty());

  g_colouring = nullptr;
  // Hidden: the media view ignores updates too; without a status the tanks grey.
  view.ShowWindow(0);
  EXPECT_EQ(view.OnCtlColor(nullptr, status.Item(IDC_TANK1_VALUE)), nullptr);
  view.ShowWindow(1);
  ASSERT_EQ(view.TankPicture().State().badge.iconId, IDI_TANK_NEAR_FULL);
  view.SetViewStatus(nullptr, nullptr);
  EXPECT_EQ(view.TanksValid(), 0);
  EXPECT_EQ(view.TankPicture().State().badge.iconId, 0) << "no badge of the state before";
}

// A model with one tank (the house model) shows that tank's label and
// value only, whatever the status reports of tanks 2 and 3; a model without
// tanks shows none.
TEST(MaintenanceViewWindow, OnlyTheModelsTanksShow) {
  window::HouseBitmapsInContext bitmaps;
  for (int tanks : {1, 0}) {
    SCOPED_TRACE(tanks);
    window::StatusTemplate status;
    ASSERT_NE(status.dialog(), nullptr);
    Win32StatusTexts texts(status.module());
    pellark_test::ModelSettingsInContext model("MaintenanceTankNum=" + std::to_string(tanks));
    CMaintenanceTankView view;
    ASSERT_EQ(view.Initialize(status.dialog(), status.module(), nullptr), 1);
    view.EnableWindow(1);
    view.ShowWindow(1);
    view.SetViewStatus(Status(NearFull(static_cast<uint8_t>(tanks)), texts).get(), nullptr);
    EXPECT_EQ(view.TanksValid(), 1);
    EXPECT_TRUE(status.Shown(IDC_TANK_GROUP));
    EXPECT_EQ(status.Shown(IDC_TANK1_LABEL), tanks == 1);
    EXPECT_EQ(status.Shown(IDC_TANK1_VALUE), tanks == 1);
    for (int id : {IDC_TANK2_LABEL, IDC_TANK2_VALUE, IDC_TANK3_LABEL, IDC_TANK3_VALUE}) {
      EXPECT_FALSE(status.Shown(id)) << id;
    }
    if (tanks == 1) {
      EXPECT_EQ(window::TextOf(status.Item(IDC_TANK1_VALUE)), L"96%");
    }
    view.ShowWindow(0);
    view.ShowWindow(1);  // shown again: still the model's tanks only
    EXPECT_FALSE(status.Shown(IDC_TANK2_LABEL));
  }
}

}  // namespace
}  // namespace pellark
