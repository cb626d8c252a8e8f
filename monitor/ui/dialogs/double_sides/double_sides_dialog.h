// CDoubleSidesDlg: the prompt to turn the paper over during manual
// double-sided printing (template 105). It closes by itself when the job
// moves on, cancels the job on request, and lays its text out right to
// left when the text or the window asks for it.
#pragma once

#include <windows.h>

#include "common/win32/unique_handle.h"
#include "monitor/ui/dialogs/progress_if/progress_if_dialog.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"

namespace pellark {

// The status window's registration of its open wait prompt (the prompt's
// window, 0 when it ends), and the error status it sends the prompt.
constexpr UINT WM_WAITDLG_OPEN = 0x446;
constexpr UINT WM_WAITDLG_ERROR = 0x447;

class CDoubleSidesDlg : public CProgressIFDlg {
 public:
  CDoubleSidesDlg();
  ~CDoubleSidesDlg() override;

  // The window that is told of the prompt and receives its wait notices.
  void SetStatusWindow(HWND window) { statusWindow_ = window; }

  // 1 for a missing meter or job id; else the base's answer.
  INT_PTR DoModal(uint32_t waitReason, CProgressMeter* meter, int32_t channelType, const wchar_t* name,
                  uint32_t jobId) override;
  using CProgressIFDlg::DoModal;
  void EndJobDialog(INT_PTR result) override;
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  BOOL OnResultDUOStChannel(WPARAM, LPARAM) override { return FALSE; }
  BOOL OnResultDUOStatus(WPARAM, LPARAM) override { return FALSE; }

  bool RightToLeft() const { return rightToLeft_; }
  HWND TextWindow() const { return textWindow_; }
  bool Shown() const { return shown_; }

 private:
  void JudgeRtlRightReading(const std::wstring& text);
  void Place();

  HWND statusWindow_ = nullptr;
  bool shown_ = false;
  common::UniqueModule richEdit_;
  CPictureCtrl picture_;
  bool rightToLeft_ = false;
  HWND textWindow_ = nullptr;
};

}  // namespace pellark
