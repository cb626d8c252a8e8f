// The house status window on the screen for the whole-window tests: the
// house resource libraries of both languages with the classes their
// templates name, and the status window's template laid out by the view
// container for each of its layouts.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/progress/progress_info.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"
#include "monitor/ui/window/dialog_view.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/window/house_statuses.h"
#include "testing/harness/window/printing_job.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/whole_window.h"
#include "testing/harness/window/window_capture.h"
#include "ui/controls/library/control_classes.h"

namespace pellark {
namespace whole_window_test {

constexpr int kReady = 1;
constexpr int kPopupError = 34;  // a paper jam: the window pops up with its buttons
constexpr int kTankNearlyFull = 99;  // the maintenance tank nearly full, under its own title

inline const char* const kLanguages[] = {"enu", "deu"};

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

inline INT_PTR CALLBACK Plain(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The status window's layouts: the four window types' pictures, the progress
// window with tips shown and hidden.
struct StatusLayout {
  const char* name;
  int type;
  int tips;
  int status;
  bool printing;
};
inline const StatusLayout kStatusLayouts[] = {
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
  // Paints the window anew and keeps it whole as <prefix><name>_<language>.
  bool SaveWhole(const char* name, const char* language, const char* prefix = "whole_status_") const {
    ::RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return !window::SaveCapture(window::CaptureWholeWindow(dialog_), std::string(prefix) + name + "_" + language)
                .empty();
  }

  void Show(const StatusLayout& layout, std::unique_ptr<CPrinterStatus> status = nullptr) {
    status_ = status ? std::move(status) : statuses_.Make(layout.status);
    job_.SetProgressData(layout.printing ? window::PrintingJob() : ProgressJobInfo{});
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

}  // namespace whole_window_test
}  // namespace pellark
