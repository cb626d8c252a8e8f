// The house windows as the user sees them, in both house languages: every
// dialog template of the house resource libraries shown as it is, and the
// status window laid out for each of its layouts, with no two visible
// sibling controls overlapping (a group box holds its contents; the other
// overlaps a template means are listed with their reasons) and no visible
// control outside its window's client area; and the status window captured
// whole from the screen for the golden images (whole_status_<layout>_<lang>),
// with the media box's lines and every status title whole, the tip text as
// far from its icon as the medium's name from its picture, and after the
// paper-jam and the no-answer walks. The largest house model's ink lists
// are checked beside the fixture printers
// (whole_window_largest_model_test.cpp).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/core/status/text_template.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"
#include "monitor/ui/tests/house_status_window.h"
#include "monitor/ui/window/dialog_view.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/pellark/text_fit.h"
#include "testing/harness/window/house_statuses.h"
#include "testing/harness/window/layout_faults.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/thread_activation.h"
#include "testing/harness/window/whole_window.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"
#include "ui/controls/library/control_classes.h"

namespace pellark {
namespace {

using whole_window_test::HouseLibrary;
using whole_window_test::kLanguages;
using whole_window_test::kPopupError;
using whole_window_test::kReady;
using whole_window_test::kStatusLayouts;
using whole_window_test::kTankNearlyFull;
using whole_window_test::Plain;
using whole_window_test::StatusLayout;
using whole_window_test::StatusWindow;

// A template created as a plain dialog, hidden: the check reads each
// control's own visible style.
class PlainDialog {
 public:
  PlainDialog(HMODULE module, int id)
      : hwnd_(::CreateDialogParamW(module, MAKEINTRESOURCEW(id), nullptr, &Plain, 0)) {}
  ~PlainDialog() {
    if (hwnd_) ::DestroyWindow(hwnd_);
  }
  PlainDialog(const PlainDialog&) = delete;
  PlainDialog& operator=(const PlainDialog&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// Overlaps the templates mean, as the dialogs are created (before their
// code shows one layout and hides the other).
std::vector<window::IntendedOverlap> IntendedInTemplate(int id) {
  const char* const layouts = "the shut-off layout's level bar lies over the normal layout's gauge and its "
                              "first line; the prompt shows one layout and hides the other";
  if (id == IDD_INK_ORDER) {
    return {{IDC_INKORDER_LEVEL_BAR, IDC_INKORDER_GAUGE, layouts},
            {IDC_INKORDER_LEVEL_BAR, IDC_INKORDER_GAUGE_TEXT1, layouts}};
  }
  if (id == IDD_GUIDE) {
    return {{IDC_GUIDE_NEXT, IDOK, "Done stands where Next is: a page shows one of them"}};
  }
  return {};
}

// Every dialog template of both house libraries, shown as it is. The status
// window's template is laid out at run time (its bands share anchors and
// are stacked by the window), so it is checked laid out, below.
TEST(HouseTemplates, NoVisibleControlsOverlapOrLieOutside) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    const std::vector<int> ids = library.DialogIds();
    EXPECT_GE(ids.size(), 19u) << "every template the library holds";
    for (int id : ids) {
      if (id == IDD_STATUS_WINDOW) continue;
      SCOPED_TRACE("template " + std::to_string(id));
      PlainDialog dialog(library.get(), id);
      ASSERT_NE(dialog.hwnd(), nullptr) << ::GetLastError();
      const auto faults = window::FindLayoutFaults(dialog.hwnd(), IntendedInTemplate(id));
      EXPECT_TRUE(faults.empty()) << window::DescribeLayoutFaults(faults);
    }
  }
}

// Overlaps the laid-out status window means.
const std::vector<window::IntendedOverlap> kIntendedInStatusWindow = {};

TEST(StatusWindowLayouts, NoVisibleControlsOverlapOrLieOutsideAndTheWholeWindowAsShown) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    StatusWindow status(library);
    ASSERT_TRUE(status.ok());
    for (const StatusLayout& layout : kStatusLayouts) {
      SCOPED_TRACE(layout.name);
      status.Show(layout);
      const auto faults = window::FindLayoutFaults(status.hwnd(), kIntendedInStatusWindow);
      EXPECT_TRUE(faults.empty()) << window::DescribeLayoutFaults(faults);
      // The media box's lines show whole.
      for (int id : {IDC_MEDIA_TYPE, IDC_MEDIA_SIZE, IDC_MEDIA_REMAIN}) {
        HWND line = ::GetDlgItem(status.hwnd(), id);
        if (!::IsWindowVisible(line)) continue;
        const std::wstring text = window::TextOf(line);
        EXPECT_TRUE(pellark_test::StaticShowsWhole(line, text)) << id << ": " << pellark_test::DescribeFit(line, text);
      }
      const window::RgbImage whole = window::CaptureWholeWindow(status.hwnd());
      EXPECT_GT(whole.width, 0);
      EXPECT_FALSE(
          window::SaveCapture(whole, std::string("whole_status_") + layout.name + "_" + language).empty());
    }
  }
}

// A walk as the user meets it, captured whole in both languages: the cover
// open, the user back from "How to fix it", then a paper jam hides that
// button; the keyboard's focus is on Close (whole_status_walk_jam_<lang>).
TEST(StatusWindowLayouts, FocusOnCloseAfterAPaperJamHidTheGuidesButton) {
  const StatusLayout coverOpen{"cover_open", RKV_DLGTYPE_DETAIL, 0, 6, false};
  const StatusLayout paperJam{"walk_jam", RKV_DLGTYPE_DETAIL, 0, kPopupError, false};
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    StatusWindow status(library);
    ASSERT_TRUE(status.ok());
    status.Show(coverOpen);
    window::ThreadActivation active(status.hwnd());
    HWND help = ::GetDlgItem(status.hwnd(), IDC_STATUS_HELP);
    ASSERT_TRUE(::IsWindowVisible(help));
    ::SetFocus(help);
    status.Show(paperJam);
    EXPECT_FALSE(::IsWindowVisible(help));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(status.hwnd(), IDOK));
    EXPECT_TRUE(status.SaveWhole(paperJam.name, language));
  }
}

// Paper out without a job, in the detail window and in the popup (of a
// printer with a support file): the user presses "Cancel", which greys
// itself while the paper stays out, and no button of the button view is
// open; the keyboard's focus goes to the first control that takes it
// ("Details..." in the detail window, "Support" in the popup, which has no
// "Details...") (whole_status_walk_paper_out_<lang>,
// whole_status_walk_paper_out_popup_<lang>).
TEST(StatusWindowLayouts, FocusOnTheFirstControlAfterThePaperOutCancelGreyedItself) {
  constexpr int kPaperOut = 5;
  const struct {
    StatusLayout layout;
    int focus;
  } rows[] = {{{"walk_paper_out", RKV_DLGTYPE_DETAIL, 0, kPaperOut, false}, IDC_CHIP_BUTTON},
              {{"walk_paper_out_popup", RKV_DLGTYPE_POPUP, 0, kPaperOut, false}, IDC_SUPPORT}};
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    for (const auto& row : rows) {
      const StatusLayout& layout = row.layout;
      SCOPED_TRACE(layout.name);
      StatusWindow status(library);
      ASSERT_TRUE(status.ok());
      if (layout.type == RKV_DLGTYPE_POPUP) status.View().SetSupportState(true, true);
      // A printer on its own port: no job reset offered, "Cancel" in both forms.
      status.Show(layout, status.Statuses().Make(kPaperOut, test_replies::BinaryReply({{0x01, {0x04}}}), 0));
      window::ThreadActivation active(status.hwnd());
      HWND cancel = ::GetDlgItem(status.hwnd(), IDOK);
      ASSERT_TRUE(::IsWindowVisible(cancel) && ::IsWindowEnabled(cancel));
      ASSERT_EQ(window::TextOf(cancel), common::ResourceString(library.get(), IDS_INK_CANCEL));
      ::SetFocus(cancel);
      status.View().SetPopupButtonSwitch(false);  // the button's first effect
      status.Update();                            // the paper is still out
      EXPECT_FALSE(::IsWindowEnabled(cancel));
      EXPECT_EQ(::GetFocus(), ::GetDlgItem(status.hwnd(), row.focus));
      EXPECT_TRUE(status.SaveWhole(layout.name, language));
    }
  }
}

// The printer reports its maintenance tank in error (the tank picture's
// red badge), then stops answering: the window shows no badge of the state
// before (whole_status_walk_no_answer_<lang>).
TEST(StatusWindowLayouts, NoTankBadgeLeftWhenThePrinterStopsAnswering) {
  const StatusLayout tankError{"tank_error", RKV_DLGTYPE_DETAIL, 0, 0, false};
  const StatusLayout noAnswer{"walk_no_answer", RKV_DLGTYPE_DETAIL, 0, 21, false};
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    StatusWindow status(library);
    ASSERT_TRUE(status.ok());
    auto error = status.Statuses().Make(0, test_replies::BinaryReply({{0x01, {0x00}}, {0x02, {0x10}}}));
    ASSERT_TRUE(error);
    status.Show(tankError, std::move(error));
    auto silent = status.Statuses().Make(noAnswer.status, {});
    ASSERT_TRUE(silent);
    ASSERT_FALSE(silent->IsValid());
    status.Show(noAnswer, std::move(silent));
    EXPECT_TRUE(status.SaveWhole(noAnswer.name, language));
  }
}

// The printer reports its maintenance tank full (error 0x10): the window
// shows the tank's own title and text beside the tank's red mark
// (whole_status_tank_full_<lang>).
TEST(StatusWindowLayouts, AFullMaintenanceTankUnderItsOwnTitle) {
  const StatusLayout tankFull{"tank_full", RKV_DLGTYPE_DETAIL, 0, 0, false};
  const struct {
    const char* language;
    const wchar_t* title;
  } rows[] = {{"enu", L"Maintenance tank full"}, {"deu", L"Wartungstank voll"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    HouseLibrary library(row.language);
    ASSERT_NE(library.get(), nullptr);
    StatusWindow status(library);
    ASSERT_TRUE(status.ok());
    auto full = status.Statuses().Make(0, test_replies::BinaryReply({{0x01, {0x00}}, {0x02, {0x10}}}));
    ASSERT_TRUE(full);
    ASSERT_EQ(full->Row().nStatusNo, 88);
    status.Show(tankFull, std::move(full));
    EXPECT_EQ(window::TextOf(::GetDlgItem(status.hwnd(), IDC_STATUS_TITLE)), row.title);
    EXPECT_TRUE(status.SaveWhole(tankFull.name, row.language));
  }
}

// Every title the status tables name shows whole on the title's one line
// beside the header, in both languages: a title that breaks into a second
// line is cut at half its height.
TEST(StatusWindowLayouts, EveryStatusTitleShowsWhole) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    StatusWindow status(library);
    ASSERT_TRUE(status.ok());
    status.Show(kStatusLayouts[1]);
    HWND title = ::GetDlgItem(status.hwnd(), IDC_STATUS_TITLE);
    ASSERT_TRUE(::IsWindowVisible(title));
    for (const StatusInfoRow& row : StatusInfoTable) {
      const std::wstring text = common::ResourceString(library.get(), row.nMessageId);
      EXPECT_FALSE(text.empty()) << row.nMessageId;
      EXPECT_TRUE(pellark_test::StaticShowsWhole(title, text))
          << "title " << row.nMessageId << ": " << pellark_test::DescribeFit(title, text);
    }
  }
}

// A printer that answers as another model: the window says so under a
// title that shows whole (whole_status_other_model_<lang>).
TEST(StatusWindowLayouts, APrinterOfAnotherModelUnderItsWholeTitle) {
  const StatusLayout otherModel{"other_model", RKV_DLGTYPE_DETAIL, 0, kStatusNoOtherModel, false};
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    StatusWindow status(library);
    ASSERT_TRUE(status.ok());
    status.Show(otherModel);
    HWND title = ::GetDlgItem(status.hwnd(), IDC_STATUS_TITLE);
    const std::wstring text = window::TextOf(title);
    EXPECT_EQ(text, common::ResourceString(library.get(), IDS_STATUS_MESSAGE(25)));
    EXPECT_TRUE(pellark_test::StaticShowsWhole(title, text)) << pellark_test::DescribeFit(title, text);
    EXPECT_TRUE(status.SaveWhole(otherModel.name, language));
  }
}

// The media box holds every medium's name the status tables give, the
// custom media's text with the largest code and "no media", on its two
// lines beside the picture, and the width and length lines below it; the
// window as it shows a medium the tables do not name
// (whole_status_media_unnamed_<lang>).
TEST(StatusWindowLayouts, TheMediaBoxHoldsEveryMediumsName) {
  const StatusLayout unnamed{"media_unnamed", RKV_DLGTYPE_DETAIL, 0, 0, false};
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    StatusWindow status(library);
    ASSERT_TRUE(status.ok());
    // A roll of class 1, code 15 and no kind, 44 inches wide, 123.4 m left.
    const int width = 44 * 360;
    auto medium = status.Statuses().Make(
        0, test_replies::BinaryReply({{0x01, {0x04}},
                                      {0x2D, {0x01, 15}},
                                      {0x06, {0x00}},
                                      {0x2C, {static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width & 0xFF)}},
                                      {0x21, {0x00, 0x30, 0x34}}}));
    ASSERT_TRUE(medium);
    status.Show(unnamed, std::move(medium));
    HWND type = ::GetDlgItem(status.hwnd(), IDC_MEDIA_TYPE);
    ASSERT_TRUE(::IsWindowVisible(type));
    EXPECT_EQ(window::TextOf(type), common::ResourceString(library.get(), MediaNameStringId(0, 255)));
    for (int id : {IDC_MEDIA_TYPE, IDC_MEDIA_SIZE, IDC_MEDIA_REMAIN}) {
      HWND line = ::GetDlgItem(status.hwnd(), id);
      const std::wstring text = window::TextOf(line);
      EXPECT_FALSE(text.empty()) << id;
      EXPECT_TRUE(pellark_test::StaticShowsWhole(line, text)) << id << ": " << pellark_test::DescribeFit(line, text);
    }
    EXPECT_TRUE(status.SaveWhole(unnamed.name, language));

    std::vector<std::wstring> names = {common::ResourceString(library.get(), IDS_MEDIA_TYPE_NONE),
                                       FormatIntTemplate(common::ResourceString(library.get(), IDS_MEDIA_TYPE_CODE),
                                                         255)};
    for (size_t i = 0; i < kMediaNameRows && MediaNameTable[i].stringId != -1; ++i) {
      names.push_back(common::ResourceString(library.get(), MediaNameTable[i].stringId));
    }
    for (const std::wstring& name : names) {
      EXPECT_FALSE(name.empty());
      EXPECT_TRUE(pellark_test::StaticShowsWhole(type, name))
          << std::string(name.begin(), name.end()) << ": " << pellark_test::DescribeFit(type, name);
    }
  }
}

// Every house tip shows whole in the tip text beside the help button, in
// both languages: the regular tips and the two that come and go.
TEST(StatusWindowLayouts, EveryTipShowsWhole) {
  const StatusLayout& withTips = kStatusLayouts[2];
  ASSERT_STREQ(withTips.name, "progress_tips");
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    StatusWindow status(library);
    ASSERT_TRUE(status.ok());
    status.Show(withTips);
    HWND text = ::GetDlgItem(status.hwnd(), IDC_TIP_TEXT);
    ASSERT_TRUE(::IsWindowVisible(text));
    std::vector<int> ids = {IDS_TIP_LOW_INK_TEXT};
    for (int id = IDS_TIP_TEXT_BASE; !common::ResourceString(library.get(), id).empty(); ++id) ids.push_back(id);
    EXPECT_GE(ids.size(), 6u) << "four regular tips and the non-genuine one among them";
    for (int id : ids) {
      const std::wstring tip = common::ResourceString(library.get(), id);
      EXPECT_TRUE(pellark_test::StaticShowsWhole(text, tip))
          << "tip " << id << ": " << pellark_test::DescribeFit(text, tip);
    }
  }
}

// A control's rectangle in its dialog's client area.
RECT ClientRectOf(HWND dialog, int id) { return window::ClientRect(dialog, ::GetDlgItem(dialog, id)); }

// The tip text stands as far from its icon as the medium's name from the
// medium's picture, the window's other small picture with a text beside it,
// in both languages.
TEST(StatusWindowLayouts, TheTipStandsFromItsIconAsTheMediumsNameFromItsPicture) {
  const StatusLayout& withTips = kStatusLayouts[2];
  ASSERT_STREQ(withTips.name, "progress_tips");
  const StatusLayout& detail = kStatusLayouts[1];
  ASSERT_STREQ(detail.name, "detail");
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    StatusWindow status(library);
    ASSERT_TRUE(status.ok());
    status.Show(detail);
    ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(status.hwnd(), IDC_MEDIA_PICTURE)));
    const int mediaGap = ClientRectOf(status.hwnd(), IDC_MEDIA_TYPE).left -
                         ClientRectOf(status.hwnd(), IDC_MEDIA_PICTURE).right;
    status.Show(withTips);
    ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(status.hwnd(), IDC_TIP_ICON)));
    const int tipGap = ClientRectOf(status.hwnd(), IDC_TIP_TEXT).left - ClientRectOf(status.hwnd(), IDC_TIP_ICON).right;
    EXPECT_GT(mediaGap, 0);
    EXPECT_EQ(tipGap, mediaGap) << "pixels between the tip's icon and its text";
  }
}

}  // namespace
}  // namespace pellark
