// The house windows as the user sees them, in both house languages: every
// dialog template of the house resource libraries shown as it is, and the
// status window laid out for each of its layouts, with no two visible
// sibling controls overlapping (a group box holds its contents; the other
// overlaps a template means are listed with their reasons) and no visible
// control outside its window's client area; and the status window captured
// whole from the screen for the golden images (whole_status_<layout>_<lang>),
// with the media box's lines whole, and after the paper-jam and the
// no-answer walks; the status message holds every ink list up to every
// ink of the largest house model, each ink with its type numbers, in both
// message places (whole_status_every_ink_low_<lang>).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/core/status/text_template.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"
#include "monitor/ui/window/dialog_view.h"
#include "testing/fixtures/printers/test_printers.h"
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

constexpr int kReady = 1;
constexpr int kPopupError = 34;  // a paper jam: the window pops up with its buttons
constexpr int kTankNearlyFull = 99;  // the maintenance tank nearly full, under its own title

const char* const kLanguages[] = {"enu", "deu"};

// A house resource library with the classes its templates name: the ink
// meters the status library registers, the common controls and RichEdit.
class HouseLibrary {
 public:
  explicit HouseLibrary(const std::string& language)
      : module_(::LoadLibraryW(
            (fixtures::ProgramFolder() + L"house_res_" + std::wstring(language.begin(), language.end()) + L".dll")
                .c_str())),
        richEdit_(::LoadLibraryW(L"riched32.dll")) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    if (module_) controls::RegisterControlClasses(module_.get(), 12);
  }
  ~HouseLibrary() {
    if (module_) controls::UnregisterControlClasses(module_.get());
  }
  HouseLibrary(const HouseLibrary&) = delete;
  HouseLibrary& operator=(const HouseLibrary&) = delete;
  HMODULE get() const { return module_.get(); }

  std::vector<int> DialogIds() const {
    std::vector<int> ids;
    ::EnumResourceNamesW(module_.get(), RT_DIALOG, &AddId, reinterpret_cast<LONG_PTR>(&ids));
    return ids;
  }

 private:
  static BOOL CALLBACK AddId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids) {
    if (IS_INTRESOURCE(name)) {
      reinterpret_cast<std::vector<int>*>(ids)->push_back(static_cast<int>(reinterpret_cast<uintptr_t>(name)));
    }
    return TRUE;
  }

  common::UniqueModule module_;
  common::UniqueModule richEdit_;
};

INT_PTR CALLBACK Plain(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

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

// The status window's layouts: the four window types' pictures, the progress
// window with tips shown and hidden.
struct StatusLayout {
  const char* name;
  int type;
  int tips;
  int status;
  bool printing;
};
const StatusLayout kStatusLayouts[] = {
    {"popup", RKV_DLGTYPE_POPUP, 0, kPopupError, false},
    {"detail", RKV_DLGTYPE_DETAIL, 0, kReady, false},
    {"progress_tips", RKV_DLGTYPE_PROGRESS, 1, kReady, true},
    {"progress_notips", RKV_DLGTYPE_PROGRESS, 0, kReady, true},
    {"maintenance_tank", RKV_DLGTYPE_DETAIL, 0, kTankNearlyFull, false},
};

// The status window's template of one house library, laid out by the view
// container for a layout, on the screen.
class StatusWindow {
 public:
  // `inks` and `names`: the model's ink count and ink names (none: four
  // inks without names).
  explicit StatusWindow(const HouseLibrary& library, int inks = 4, const InkNameLookup* names = nullptr)
      : dialog_(::CreateDialogParamW(library.get(), MAKEINTRESOURCEW(IDD_STATUS_WINDOW), nullptr, &Plain, 0)),
        statuses_(library.get(), inks, names) {
    if (!dialog_) return;
    ::ShowWindow(dialog_, SW_SHOW);
    initialized_ = view_.Initialize(dialog_, library.get(), L"RKVTEST1.DAT", L"RKV-T100", L"Plotter", L"USB001") == 1;
    // The job picture moves from the start; it is held at its first frame
    // (no message has been dispatched since it was set).
    ::KillTimer(::GetDlgItem(dialog_, IDC_JOB_PICTURE), kPictureTimerId);
  }
  ~StatusWindow() {
    if (initialized_) view_.Uninitialize();
    if (dialog_) ::DestroyWindow(dialog_);
  }
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;
  bool ok() const { return initialized_; }
  HWND hwnd() const { return dialog_; }
  const window::HouseStatuses& Statuses() const { return statuses_; }
  CDialogView& View() { return view_; }
  // The status shown handed to the views again, as each poll does.
  void Update() {
    view_.SetViewStatus(status_.get(), &job_);
    ::KillTimer(::GetDlgItem(dialog_, IDC_STATUS_PICTURE), kPictureTimerId);
    ::UpdateWindow(dialog_);
  }
  // Paints the window anew and keeps it whole as whole_status_<name>_<language>.
  bool SaveWhole(const char* name, const char* language) const {
    ::RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return !window::SaveCapture(window::CaptureWholeWindow(dialog_),
                                std::string("whole_status_") + name + "_" + language)
                .empty();
  }

  void Show(const StatusLayout& layout, std::unique_ptr<CPrinterStatus> status = nullptr) {
    status_ = status ? std::move(status) : statuses_.Make(layout.status);
    ProgressJobInfo record{};
    if (layout.printing) {
      record.dwJobId = 7;
      record.dwParam = 1;
      wcscpy(record.szDocument, L"Site plan");
      record.sheets[0] = 2;
      record.sheets[1] = 5;
      record.progress[0] = 5;
      record.progress[1] = 10;
    }
    job_.SetProgressData(record);
    view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
    view_.Tips().SetTipsShown(layout.tips);
    view_.ChangeDialogType(layout.type);
    view_.SetViewStatus(status_.get(), &job_);
    // The status picture blinks; it is held still for the picture.
    ::KillTimer(::GetDlgItem(dialog_, IDC_STATUS_PICTURE), kPictureTimerId);
    ::UpdateWindow(dialog_);
  }

 private:
  HWND dialog_;
  window::HouseStatuses statuses_;
  window::HouseBitmapsInContext bitmaps_;
  CDialogView view_;
  std::unique_ptr<CPrinterStatus> status_;
  CProgressInfo job_;
  bool initialized_ = false;
};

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

// The largest house model: the first test printer's eight inks, named by the
// cartridge texts of the window's library and the type numbers of the
// printer's driver data file, as the status window names them.
constexpr int kLargestModelInks = 8;

class LargestModelInks {
 public:
  explicit LargestModelInks(HMODULE library)
      : texts_(library),
        info_(fixtures::kTestPrinterA, InkInfoSources{&texts_, &files_, &spooler_}),
        names_(info_) {}
  const InkNameLookup& names() const { return names_; }

  // A ready printer that warns of its first `low` inks running low (status
  // 20): the eight ink codes of the ink table's slots, each half full.
  static test_replies::Bytes LowInkReply(int low) {
    const uint8_t codes[kLargestModelInks] = {7, 15, 11, 10, 6, 3, 4, 1};
    test_replies::Bytes inks = {3};
    test_replies::Bytes warnings;
    for (int slot = 0; slot < kLargestModelInks; ++slot) {
      inks.insert(inks.end(), {codes[slot], 0, 50});
      if (slot < low) warnings.push_back(static_cast<uint8_t>(0x10 + slot));
    }
    std::vector<test_replies::Field> fields = {{0x01, {0x04}}, {0x0F, inks}};
    if (!warnings.empty()) fields.push_back({0x04, warnings});
    return test_replies::BinaryReply(fields);
  }

 private:
  Win32StatusTexts texts_;
  Win32ProfileReader files_;
  Win32DriverDataFileFinder spooler_;
  mutable CPrnInkInfoEx info_;
  CartridgeInkNames names_;
};

// Every ink list the status message can be given holds in the message's
// place, whole, in both places the view puts it (under the job name in the
// popup and progress windows, raised to the picture's top in the detail
// window) and both languages: each ink-list template with the first n inks
// of the largest house model, n = 0 .. 8, each ink on its line with its
// type numbers.
TEST(StatusWindowLayouts, EveryLowInkListShowsWhole) {
  // The ink-list templates the status tables name (no row names the state-123 one).
  const int listTemplates[] = {IDS_INKLIST_STATE012_A, IDS_INKLIST_STATE012_B, IDS_INKLIST_STATE012_C,
                               IDS_INKLIST_STATE012_D, IDS_INKLIST_WARNING0,   IDS_INKLIST_WARNING1,
                               IDS_INKLIST_STATE3};
  const StatusLayout places[] = {kStatusLayouts[0], kStatusLayouts[1]};  // popup (under the job name), detail
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    LargestModelInks inks(library.get());
    const StatusBuff status = [] {
      StatusBuff s{};
      const uint16_t codes[kLargestModelInks] = {7, 15, 11, 10, 6, 3, 4, 1};
      for (int slot = 0; slot < kLargestModelInks; ++slot) s.wInkCode[slot] = codes[slot];
      return s;
    }();
    std::vector<std::wstring> names;
    for (int slot = 0; slot < kLargestModelInks; ++slot) {
      names.push_back(inks.names().InkName(status, slot));
      EXPECT_NE(names.back().find(L"RK-"), std::wstring::npos) << "slot " << slot << " is named with its numbers";
    }
    StatusWindow window(library);
    ASSERT_TRUE(window.ok());
    for (const StatusLayout& place : places) {
      SCOPED_TRACE(place.name);
      window.Show(place);
      HWND message = ::GetDlgItem(window.hwnd(), IDC_STATUS_MESSAGE);
      ASSERT_TRUE(::IsWindowVisible(message));
      for (int id : listTemplates) {
        const std::wstring text = common::ResourceString(library.get(), id);
        ASSERT_FALSE(text.empty()) << id;
        std::wstring list;
        for (int n = 0; n <= kLargestModelInks; ++n) {
          if (n > 0) list += names[static_cast<size_t>(n - 1)] + L"\r\n";
          const std::wstring shown = FormatTextTemplate(text, list);
          EXPECT_TRUE(pellark_test::StaticShowsWhole(message, shown))
              << "template " << id << ", " << n << " inks: " << pellark_test::DescribeFit(message, shown);
        }
      }
    }
  }
}

// The largest house model's settings (its ink count) in the monitor context
// while a window is laid out for it; the defaults again afterwards.
class LargestModelSettings {
 public:
  LargestModelSettings() {
    std::wstring profile;
    if (GetProfilePath(profile, fixtures::kTestDriver, fixtures::kTestModelW, fixtures::kTestPrinterA) == 1) {
      GetMonitorContext().ReadModelSettings(fixtures::kTestModelW, profile);
    }
  }
  ~LargestModelSettings() { GetMonitorContext().ReadModelSettings(L"", L""); }
  LargestModelSettings(const LargestModelSettings&) = delete;
  LargestModelSettings& operator=(const LargestModelSettings&) = delete;
};

// Every ink of the largest house model running low, in the detail window as
// the user opens it, in both languages: the message names all eight, each
// with its type numbers, whole (whole_status_every_ink_low_<lang>).
TEST(StatusWindowLayouts, EveryInkLowAsShown) {
  const StatusLayout everyInkLow{"every_ink_low", RKV_DLGTYPE_DETAIL, 0, 0, false};
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    HouseLibrary library(language);
    ASSERT_NE(library.get(), nullptr);
    LargestModelInks inks(library.get());
    LargestModelSettings model;
    ASSERT_EQ(GetMonitorContext().Settings().INKCOLORNUM, kLargestModelInks);
    StatusWindow window(library, kLargestModelInks, &inks.names());
    ASSERT_TRUE(window.ok());
    auto status = window.Statuses().Make(0, LargestModelInks::LowInkReply(kLargestModelInks));
    ASSERT_TRUE(status);
    window.Show(everyInkLow, std::move(status));
    HWND message = ::GetDlgItem(window.hwnd(), IDC_STATUS_MESSAGE);
    const std::wstring text = window::TextOf(message);
    size_t lines = 0;
    for (size_t at = text.find(L"RK-"); at != std::wstring::npos; at = text.find(L"RK-", at + 1)) {
      if (at == 0 || text[at - 1] != L'/') ++lines;
    }
    EXPECT_EQ(lines, static_cast<size_t>(kLargestModelInks)) << pellark_test::Narrow(text);
    EXPECT_TRUE(pellark_test::StaticShowsWhole(message, text)) << pellark_test::DescribeFit(message, text);
    EXPECT_TRUE(window.SaveWhole(everyInkLow.name, language));
  }
}

}  // namespace
}  // namespace pellark
