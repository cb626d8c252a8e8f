// The view container on the house library's status window template in a
// plain test dialog: the views each window type shows, the buttons of a
// status per type, the caption of a minimized progress window, the hidden
// progress type staying hidden, the tips switch kept in the printer's key
// and checked as it says, the buttons of every layout inside the window,
// the tip band's line, the button band below the tank band, the window as
// the user sees it (golden images: popup error, detail, progress), and the
// keyboard's focus moved to an open button when its control goes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"
#include "monitor/ui/window/cartridge_ink_labels.h"
#include "monitor/ui/window/dialog_view.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/window/house_statuses.h"
#include "testing/harness/window/printing_job.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/thread_activation.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using Statuses = window::HouseStatuses;

constexpr int kReady = 1;
constexpr int kInkError = 34;
constexpr int kStopReset = 49;  // buttons "stop and reset"

class FakeInkInfo : public InkInfoDialogPort {
 public:
  bool IsOpen() const override { return open; }
  void Close() override {
    open = false;
    ++closes;
  }
  void SetInkCodes(const uint16_t*, size_t) override {}
  bool open = false;
  int closes = 0;
};

class ContainerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(status_.dialog(), nullptr);
    ASSERT_EQ(view_.Initialize(status_.dialog(), status_.module(), L"RKVTEST1.DAT", L"RKV-T100", L"Plotter",
                               L"USB001"),
              1);
  }
  void TearDown() override { view_.Uninitialize(); }
  bool Visible() const { return ::IsWindowVisible(status_.dialog()) != 0; }

  window::HouseBitmapsInContext bitmaps_;
  window::StatusTemplate status_;
  FakeInkInfo inkInfo_;
  CDialogView view_{&inkInfo_};
};

TEST_F(ContainerTest, ViewsOfEachType) {
  struct Row {
    int type;
    bool statusShown, progressShown, buttonShown, tipShown;
    const wchar_t* caption;
  };
  const Row rows[] = {
      {RKV_DLGTYPE_POPUP, true, false, true, false, L"Printer status : Plotter"},
      {RKV_DLGTYPE_PROGRESS, false, true, false, true, L"Plotter - USB001"},
      {RKV_DLGTYPE_DETAIL, true, false, true, false, L"Printer status : Plotter"},
      {RKV_DLGTYPE_HIDEPROGRESS, false, true, false, true, L"Printer status : Plotter"},
  };
  view_.Tips().SetTipsShown(1);
  int previous = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(view_.ChangeDialogType(r.type), previous);
    previous = r.type;
    EXPECT_EQ(view_.GetDialogType(), r.type);
    EXPECT_EQ(status_.Shown(IDC_STATUS_TITLE), r.statusShown);
    EXPECT_EQ(status_.Shown(IDC_JOB_CANCEL), r.progressShown);
    EXPECT_EQ(status_.Shown(IDOK), r.buttonShown);
    EXPECT_EQ(window::TextOf(status_.dialog()), r.caption);
    const LONG style = ::GetWindowLongW(status_.dialog(), GWL_STYLE);
    const bool progressLike = r.type >= RKV_DLGTYPE_PROGRESS;
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, progressLike);
    EXPECT_EQ(Visible(), r.type != RKV_DLGTYPE_HIDEPROGRESS);
  }
}

TEST_F(ContainerTest, HiddenProgressStaysHiddenOnShow) {
  view_.ChangeDialogType(RKV_DLGTYPE_HIDEPROGRESS);
  EXPECT_FALSE(Visible());
  view_.ShowWindow(SW_HIDE);
  EXPECT_EQ(view_.BringUp(0), 0) << "nothing is brought up while hidden by the user";
  view_.ShowWindow(SW_SHOW);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(view_.BringUp(0), 1) << "the show still set the visible flag";
  EXPECT_FALSE(Visible());
  view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
  EXPECT_TRUE(Visible());
}

TEST_F(ContainerTest, ButtonsOfAStatusPerType) {
  Statuses statuses(status_.module());
  auto stopReset = statuses.Make(kStopReset);
  ASSERT_TRUE(stopReset);
  ASSERT_EQ(stopReset->Row().nButtons, IDS_INK_STOPRESET);
  CProgressInfo job;
  view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
  view_.SetViewStatus(stopReset.get(), &job);
  EXPECT_EQ(view_.Buttons().buttons, IDS_CLOSE_ONLY);
  EXPECT_EQ(window::TextOf(status_.Item(IDOK)), L"Close");
  HMENU menu = ::GetSystemMenu(status_.dialog(), FALSE);
  view_.ChangeDialogType(RKV_DLGTYPE_POPUP);
  view_.SetViewStatus(stopReset.get(), &job);
  EXPECT_EQ(view_.Buttons().buttons, IDS_INK_STOPRESET);
  EXPECT_NE(window::TextOf(status_.Item(IDOK)), L"Close");
  if (menu) {
    EXPECT_NE(::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  }
}

TEST_F(ContainerTest, MinimizedProgressCaption) {
  view_.ChangeDialogType(RKV_DLGTYPE_PROGRESS);
  ::ShowWindow(status_.dialog(), SW_MINIMIZE);
  ASSERT_TRUE(::IsIconic(status_.dialog()));
  CProgressInfo job;
  ProgressJobInfo record{};
  record.dwJobId = 7;
  record.dwParam = 1;
  record.progress[0] = 3;
  record.progress[1] = 12;
  job.SetProgressData(record);
  view_.SetViewStatus(nullptr, &job);
  EXPECT_EQ(window::TextOf(status_.dialog()), L"(25%) Plotter - USB001");
  view_.RenewTitle(SIZE_MINIMIZED);
  EXPECT_EQ(window::TextOf(status_.dialog()), L"(25%) Plotter - USB001");
  view_.RenewTitle(SIZE_RESTORED);
  EXPECT_EQ(window::TextOf(status_.dialog()), L"Plotter - USB001");
}

TEST_F(ContainerTest, SameTypeAgainOnlyWhenTheInkTankDisagrees) {
  view_.SetInkTankViewCtrl(1);  // a toggle: the ink tank starts hidden in progress
  view_.ChangeDialogType(RKV_DLGTYPE_PROGRESS);
  EXPECT_FALSE(view_.InkTank().IsVisible());
  view_.ToggleInkTankViewState();
  EXPECT_EQ(view_.ChangeDialogType(RKV_DLGTYPE_PROGRESS), RKV_DLGTYPE_PROGRESS);
  EXPECT_TRUE(view_.InkTank().IsVisible()) << "configured again";
  const int height = view_.Height();
  view_.ChangeDialogType(RKV_DLGTYPE_PROGRESS);
  EXPECT_EQ(view_.Height(), height);
}

TEST_F(ContainerTest, InkInfoClosesOutsideDetail) {
  view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
  inkInfo_.open = true;
  view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
  EXPECT_EQ(inkInfo_.closes, 0);
  view_.ChangeDialogType(RKV_DLGTYPE_POPUP);
  EXPECT_EQ(inkInfo_.closes, 1);
  inkInfo_.open = true;
  view_.Uninitialize();
  EXPECT_EQ(inkInfo_.closes, 2);
}

TEST_F(ContainerTest, TipsSwitchIsKeptAndRelaysTheWindow) {
  ASSERT_GE(GetMonitorContext().SetPrinterInformation(fixtures::kTestPrinterA, fixtures::kTestDriver, L"LPT1:",
                                                      fixtures::kTestModelW, L"", L"", nullptr),
            0);
  const std::wstring printerKey = GetMonitorContext().BaseInfo().CurrentUserKey;
  ASSERT_FALSE(printerKey.empty());
  view_.ChangeDialogType(RKV_DLGTYPE_PROGRESS);
  view_.ToggleTips(true);
  const int shown = view_.Height();
  EXPECT_EQ(::SendMessageW(status_.Item(IDC_TIPS_SWITCH), BM_GETCHECK, 0, 0), BST_CHECKED);
  view_.ToggleTips(false);
  EXPECT_LT(view_.Height(), shown);
  EXPECT_EQ(::SendMessageW(status_.Item(IDC_TIPS_SWITCH), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  RECT r{};
  ::GetWindowRect(status_.dialog(), &r);
  EXPECT_EQ(r.bottom - r.top, view_.Height());
  CRegistryKey key(HKEY_CURRENT_USER, printerKey.c_str(), false, KEY_READ);
  EXPECT_EQ(key.QueryDword(L"DisplayTips", 7), 0u);
  view_.ToggleTips(true);
  EXPECT_EQ(key.QueryDword(L"DisplayTips", 7), 1u);

  // A new container reads the switch back.
  window::StatusTemplate second;
  CDialogView again;
  ASSERT_EQ(again.Initialize(second.dialog(), second.module(), L"RKVTEST1.DAT", L"RKV-T100", L"", L"LPT1:"), 1);
  EXPECT_EQ(again.Tips().GetTipsShown(), 1);
  EXPECT_EQ(::SendMessageW(second.Item(IDC_TIPS_SWITCH), BM_GETCHECK, 0, 0), BST_CHECKED) << "as it was left";
  again.Uninitialize();
  GetMonitorContext().SetPrinterInformation(L"", L"", L"", L"", L"", L"", nullptr);
}

bool StyleShown(HWND control) { return (::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// The layouts of the four window types, the progress types with tips shown
// and hidden.
struct Layout {
  const char* name;
  int type;
  int tips;
};
const Layout kLayouts[] = {
    {"popup", RKV_DLGTYPE_POPUP, 1},
    {"detail", RKV_DLGTYPE_DETAIL, 1},
    {"progress with tips", RKV_DLGTYPE_PROGRESS, 1},
    {"progress without tips", RKV_DLGTYPE_PROGRESS, 0},
    {"hidden progress with tips", RKV_DLGTYPE_HIDEPROGRESS, 1},
    {"hidden progress without tips", RKV_DLGTYPE_HIDEPROGRESS, 0},
};

// Every button the user can press in a layout (shown by its view and
// enabled) lies within the window's client area, whatever the window type
// and the tips switch; the ink-order buttons and the ink tank view's toggle
// are offered, so that every button of the template takes part.
TEST_F(ContainerTest, EnabledButtonsLieInsideTheClientAreaOfEachLayout) {
  view_.EnableInkOrder(1);
  view_.SetInkTankViewCtrl(1);
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
    view_.Tips().SetTipsShown(layout.tips);
    view_.ChangeDialogType(layout.type);
    RECT client{};
    ::GetClientRect(status_.dialog(), &client);
    std::vector<int> pressable;
    for (HWND child = ::GetWindow(status_.dialog(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (window::ClassOf(child) != L"Button" || !StyleShown(child) || !::IsWindowEnabled(child)) continue;
      if ((::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) continue;
      const int id = ::GetDlgCtrlID(child);
      pressable.push_back(id);
      const RECT r = window::ClientRect(status_.dialog(), child);
      EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                  r.bottom <= client.bottom)
          << "button " << id << " at (" << r.left << ", " << r.top << ") - (" << r.right << ", " << r.bottom
          << ") outside the client area of " << client.right << " x " << client.bottom;
    }
    if (layout.type == RKV_DLGTYPE_PROGRESS) {
      for (int id : {IDC_JOB_CANCEL, IDC_JOB_PAUSE, IDC_JOB_INK_ORDER, IDC_TIPS_SWITCH, IDC_INK_VIEW_TOGGLE}) {
        EXPECT_NE(std::find(pressable.begin(), pressable.end(), id), pressable.end()) << id << " is offered";
      }
      // The toggle, which no view moves, stands in the support band.
      EXPECT_EQ(window::ClientRect(status_.dialog(), status_.Item(IDC_INK_VIEW_TOGGLE)).top,
                window::ClientRect(status_.dialog(), status_.Item(IDC_SUPPORT)).top);
    } else if (layout.type != RKV_DLGTYPE_HIDEPROGRESS) {
      for (int id : {IDOK, IDC_INK_ORDER}) {
        EXPECT_NE(std::find(pressable.begin(), pressable.end(), id), pressable.end()) << id << " is offered";
      }
    }
  }
}

// The tip band's line shows with the tip band only: where the band is not
// laid out it would cross the tank and media groups.
TEST_F(ContainerTest, TheTipLineGoesWithTheTipBand) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
    view_.Tips().SetTipsShown(layout.tips);
    view_.ChangeDialogType(layout.type);
    const bool tipBand = layout.type >= RKV_DLGTYPE_PROGRESS;
    EXPECT_EQ(status_.Shown(IDC_TIP_LINE), tipBand);
    if (!tipBand) continue;
    // Between the job buttons and the switch it heads.
    const RECT line = window::ClientRect(status_.dialog(), status_.Item(IDC_TIP_LINE));
    EXPECT_GE(line.top, window::ClientRect(status_.dialog(), status_.Item(IDC_JOB_CANCEL)).bottom);
    EXPECT_LE(line.bottom, window::ClientRect(status_.dialog(), status_.Item(IDC_TIPS_SWITCH)).top);
  }
}

// The tank band and the button band both begin at the ink band's end; laid
// out one below the other, the buttons follow the tank and media groups
// with no more room than a button's height.
TEST_F(ContainerTest, TheButtonBandFollowsTheTankBand) {
  for (int type : {RKV_DLGTYPE_POPUP, RKV_DLGTYPE_DETAIL}) {
    SCOPED_TRACE(type);
    view_.ChangeDialogType(type);
    const RECT tanks = window::ClientRect(status_.dialog(), status_.Item(IDC_TANK_GROUP));
    const RECT media = window::ClientRect(status_.dialog(), status_.Item(IDC_MEDIA_GROUP));
    const RECT close = window::ClientRect(status_.dialog(), status_.Item(IDOK));
    EXPECT_EQ(media.bottom, tanks.bottom);
    EXPECT_GE(close.top, tanks.bottom);
    EXPECT_LT(close.top - tanks.bottom, close.bottom - close.top) << "room above the close button";
  }
}

// Without a label source of its own the container labels the ink meters
// from the printer's cartridge texts.
TEST(ContainerLabels, InkLabelsFromTheCartridgeTexts) {
  CartridgeInkLabels labels(fixtures::kTestPrinterA, nullptr);
  EXPECT_EQ(labels.VerticalInkLabel(10, 3, 0), L"RK-110\r\nRK-110X\r\nRK-110L");
  EXPECT_EQ(labels.VerticalInkLabel(10, 3, 9), L"RK-110\r\nRK-110X\r\nRK-110L") << "the extra byte changes nothing";
  EXPECT_EQ(labels.VerticalInkLabel(11, 3, 0), L"");
  CartridgeInkLabels unknown(L"No Such Printer", nullptr);
  EXPECT_EQ(unknown.VerticalInkLabel(10, 3, 0), L"");
}

TEST_F(ContainerTest, Pictures) {
  Statuses statuses(status_.module());
  auto error = statuses.Make(kInkError);
  auto ready = statuses.Make(kReady);
  CProgressInfo job;
  const ProgressJobInfo record = window::PrintingJob();
  struct Row {
    const char* capture;
    int type;
    const CPrinterStatus* status;
    bool printing;  // a job in the copy; the tips show as they do by default
  } rows[] = {{"window_popup_error", RKV_DLGTYPE_POPUP, error.get(), false},
              {"window_detail", RKV_DLGTYPE_DETAIL, ready.get(), false},
              {"window_progress", RKV_DLGTYPE_PROGRESS, ready.get(), true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.capture);
    view_.Tips().SetTipsShown(row.printing ? 1 : 0);
    if (row.printing) {
      job.SetProgressData(record);
    } else {
      job.SetProgressData(ProgressJobInfo{});
    }
    view_.ChangeDialogType(row.type);
    view_.SetViewStatus(row.status, &job);
    ::KillTimer(status_.Item(IDC_STATUS_PICTURE), kPictureTimerId);
    ::UpdateWindow(status_.dialog());
    const window::RgbImage whole = window::CaptureClient(status_.dialog());
    EXPECT_FALSE(window::SaveCapture(whole, row.capture).empty());
  }
}

// The keyboard always has a button to work: where a new state hides or
// greys the control that holds the focus, the focus goes to the first open
// button of the button view. The user's three walks, with the window
// active as while it is used (the test's thread is the window's).
TEST_F(ContainerTest, FocusGoesToTheFirstOpenButtonWhenItsControlGoes) {
  constexpr int kCoverOpen = 6, kPaperJam = 34, kPaperOut = 5;
  Statuses statuses(status_.module());
  auto coverOpen = statuses.Make(kCoverOpen);
  auto paperJam = statuses.Make(kPaperJam);
  auto paperOut = statuses.Make(kPaperOut);
  auto ready = statuses.Make(kReady);
  ASSERT_TRUE(coverOpen && paperJam && paperOut && ready);
  CProgressInfo job;
  view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
  window::ThreadActivation active(status_.dialog());
  ASSERT_EQ(::GetActiveWindow(), status_.dialog());
  {
    SCOPED_TRACE("cover open, then a paper jam hides \"How to fix it\"");
    view_.SetViewStatus(coverOpen.get(), &job);
    ASSERT_TRUE(status_.Shown(IDC_STATUS_HELP));
    ::SetFocus(status_.Item(IDC_STATUS_HELP));  // back from the guide
    view_.SetViewStatus(paperJam.get(), &job);
    ASSERT_FALSE(status_.Shown(IDC_STATUS_HELP));
    EXPECT_EQ(::GetFocus(), status_.Item(IDOK));
    EXPECT_EQ(window::TextOf(status_.Item(IDOK)), L"Close");
  }
  {
    SCOPED_TRACE("\"Cancel job\" in the progress window");
    view_.ChangeDialogType(RKV_DLGTYPE_PROGRESS);
    view_.SetViewStatus(ready.get(), &job);
    ::SetFocus(status_.Item(IDC_JOB_CANCEL));
    ASSERT_EQ(::GetFocus(), status_.Item(IDC_JOB_CANCEL));
    view_.SetStopSwitch(false);  // the stop's first effects
    view_.SetPauseSwitch(false);
    view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
    view_.SetViewStatus(ready.get(), &job);
    EXPECT_EQ(::GetFocus(), status_.Item(IDOK));
  }
  {
    SCOPED_TRACE("the paper-out \"Cancel\"");
    view_.ChangeDialogType(RKV_DLGTYPE_POPUP);
    view_.SetViewStatus(paperOut.get(), &job);
    ::SetFocus(status_.Item(IDOK));
    ASSERT_EQ(::GetFocus(), status_.Item(IDOK));
    view_.SetPopupButtonSwitch(false);  // the button's first effect
    view_.SetViewStatus(ready.get(), &job);
    EXPECT_EQ(::GetFocus(), status_.Item(IDOK));
    EXPECT_EQ(window::TextOf(status_.Item(IDOK)), L"Close");
  }
  {
    SCOPED_TRACE("paper out without a job: \"Cancel\" greys itself and the paper stays out");
    // A printer on its own port: no job reset offered, so the detail window
    // keeps "Cancel"; then the paper is loaded.
    auto paperOutLocal = statuses.Make(kPaperOut, test_replies::BinaryReply({{0x01, {0x04}}}), 0);
    ASSERT_TRUE(paperOutLocal);
    view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
    view_.SetViewStatus(paperOutLocal.get(), &job);
    ASSERT_EQ(window::TextOf(status_.Item(IDOK)), L"Cancel");
    ::SetFocus(status_.Item(IDOK));
    view_.SetPopupButtonSwitch(false);
    view_.SetViewStatus(paperOutLocal.get(), &job);
    EXPECT_FALSE(::IsWindowEnabled(status_.Item(IDOK)));
    EXPECT_EQ(::GetFocus(), status_.Item(IDC_CHIP_BUTTON)) << "Details...";
    view_.SetViewStatus(ready.get(), &job);
    EXPECT_EQ(::GetFocus(), status_.Item(IDOK)) << "back on Close once it opens";
    EXPECT_EQ(window::TextOf(status_.Item(IDOK)), L"Close");
  }
}

}  // namespace
}  // namespace pellark
