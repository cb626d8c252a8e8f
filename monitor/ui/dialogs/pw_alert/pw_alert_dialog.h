// CPwAlertDlg: the alert the status window runs while a job waits for the
// printer's go-ahead (template 150). It polls the printer with a polling
// object of its own and stays hidden while the go-ahead is set or not yet
// known; it ends with 1 when the go-ahead comes, and shows the alert with a
// Stop button (which cancels the job, ending with 2) while it is clear.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "monitor/core/polling/detail_duo_status.h"
#include "monitor/ui/dialogs/progress_if/progress_if_dialog.h"

namespace pellark {

class CPwAlertDlg : public CProgressIFDlg {
 public:
  // `duo`: the bidirectional library the polling object uses.
  explicit CPwAlertDlg(CDuoApiBase* duo = &CDuoApiBase::Instance());
  ~CPwAlertDlg() override;

  // 1 without a meter, a job id or any of the printer and port names, or
  // when the polling object cannot be had; else the dialog's result (1 the
  // job may go on or the wait moved on, 2 the job moved on or was stopped).
  INT_PTR DoModal(const wchar_t* printer, const wchar_t* port, const wchar_t* modelId, CProgressMeter* meter,
                  uint32_t jobId);
  using CProgressIFDlg::DoModal;

  // Stops the polling object's thread (waiting for it), closes its channel
  // and deletes it.
  void DeleteObj() override;
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  BOOL OnResultDUOStatus(WPARAM wParam, LPARAM lParam) override;
  void OnStopBtn();

  // The polling object while the dialog runs (null before and after).
  CDetailDuoStatus* Polling() const { return polling_.get(); }
  bool Shown() const { return shown_; }

 private:
  void Show();

  CDuoApiBase* duo_;
  std::unique_ptr<CDetailDuoStatus> polling_;
  std::wstring printer_;
  std::wstring port_;
  std::wstring model_;
  bool shown_ = false;
};

}  // namespace pellark
