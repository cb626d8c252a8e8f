// CDialogView: the status window's seven views. It stacks the visible ones,
// sets them up for each window type, keeps the caption and the system menu
// in step, and hands every new status to all views.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "monitor/ui/views/button/button_view.h"
#include "monitor/ui/views/ink_tank/ink_tank_view.h"
#include "monitor/ui/views/maintenance/maintenance_view.h"
#include "monitor/ui/views/progress/progress_view.h"
#include "monitor/ui/views/status/status_view.h"
#include "monitor/ui/views/support/support_view.h"
#include "monitor/ui/views/tip/tip_view.h"
#include "monitor/ui/window/ink_info_port.h"
#include "monitor/ui/window/window_model.h"

namespace pellark {

class CDialogView {
 public:
  // `inkInfo` and `labels` outlive the container. Without `inkInfo` there is
  // no ink information dialog; without `labels` the ink tank view takes its
  // labels from the printer's cartridge texts.
  explicit CDialogView(InkInfoDialogPort* inkInfo = nullptr, const InkLabelSource* labels = nullptr);
  CDialogView(const CDialogView&) = delete;
  CDialogView& operator=(const CDialogView&) = delete;

  // 1, or 0 when a view's Initialize fails (the later views stay as they
  // were). The printer and port names make the caption.
  int Initialize(HWND window, HMODULE resources, const std::wstring& dataFile, const std::wstring& model,
                 const std::wstring& printer, const std::wstring& port);
  void Uninitialize();

  BOOL ShowWindow(int command);
  int BringUp(int type);
  int GetDialogType() const { return type_; }
  void OnDrawItem(int id, DRAWITEMSTRUCT* item);

  // The job buttons: stop (308 of the progress view, and the button view's
  // IDOK and 325), pause (309) and the popup's buttons (IDOK and 325).
  void SetStopSwitch(bool enable);
  void SetPauseSwitch(bool enable);
  void SetPopupButtonSwitch(bool enable);

  std::wstring MakeTitle() const;
  // SIZE_RESTORED renews the caption; other kinds leave it.
  void RenewTitle(WPARAM sizeKind);
  void SetSupportState(bool htmHandled, bool targetFound);
  void SetInkTankViewCtrl(int value);
  void ToggleInkTankViewState();
  void EnableInkOrder(int flag);
  void SetInkOrderText(const std::wstring& text);
  HBRUSH OnCtlColorStatic(HDC dc, HWND control);
  // Shows or hides the tips; a change re-lays the window and is kept in the
  // printer's key.
  void ToggleTips(bool show);

  void SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job);
  // The previous type.
  int ChangeDialogType(int type);
  // The keyboard always works: while the window is active, a focus that
  // went to nobody, to the window itself or to a control now hidden or
  // disabled goes to the first open button of the button view (Close),
  // or, with none open, to the window's first control in tab order that
  // takes it; from there back to the button view once a button there opens
  // again. Every change here that hides or greys controls ends with it.
  void KeepFocus();
  void Layout();

  const ShownButtons& Buttons() const { return shown_; }
  int Height() const { return height_; }
  CTipView& Tips() { return tips_; }
  CSupportView& Support() { return support_; }
  CInkTankView& InkTank() { return inkTank_; }
  InkInfoDialogPort& InkInfo() { return *inkInfo_; }

 private:
  CBaseView* View(int index);
  void ShowStatus(const CPrinterStatus* status, const CProgressInfo* job);
  void ApplySystemMenu();
  void SetButtonViewItems(bool enable);
  bool InkTankAgreesWithSupport();
  std::wstring CaptionPrefix() const;

  NoInkInfoDialog noInkInfo_;
  InkInfoDialogPort* inkInfo_;
  const InkLabelSource* labels_;
  std::unique_ptr<InkLabelSource> cartridgeLabels_;
  CStatusView status_;
  CProgressView progress_;
  CSupportView support_;
  CInkTankView inkTank_;
  CMaintenanceTankView maintenance_;
  CButtonView button_;
  CTipView tips_;
  HWND window_ = nullptr;
  HMODULE resources_ = nullptr;
  std::wstring dataFile_;
  std::wstring model_;
  std::wstring printer_;
  std::wstring port_;
  ViewParameters parameters_;
  int visible_ = 1;
  int type_ = 0;
  int width_ = 0;
  int height_ = 0;
  ShownButtons shown_;
  HWND lastResort_ = nullptr;  // the control KeepFocus chose with no button open
};

}  // namespace pellark
