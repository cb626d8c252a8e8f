// CCsicWaitDialog: opened by the status window while the progress meter
// holds a job for the cartridge check. It checks the printer's logo flags,
// warns about cartridges that are not genuine (the warning of the user's
// nation, not again too soon after the user confirmed one) and answers 1
// (nothing found, or the user confirmed: the printer's cartridge reset goes
// out), 2 (the user cancelled the warning) or 16 (no check or no warning).
// The dialog itself stays hidden (template 107).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/progress/progress_meter.h"
#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/dialogs/csic_warning/csic_warning_dialog.h"
#include "monitor/ui/dialogs/csic_wait/csic_wait_model.h"

namespace pellark {

constexpr INT_PTR kCsicWaitNoWarning = 16;

class CCsicWaitDialog : public CBaseLoopDlg {
 public:
  explicit CCsicWaitDialog(CDuoApiBase* duo = &CDuoApiBase::Instance(), WarningSources warning = WarningSources());

  HWND hOwnerWnd = nullptr;  // set by the status window; the warning's notify window
  // The printer's record below the current user, where the last confirmed
  // warning is kept; empty: the monitored printer's.
  std::wstring userKey;

  INT_PTR DoModal(const std::wstring& printer, const std::wstring& profile, CProgressMeter* meter);
  using CBaseLoopDlg::DoModal;
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Nation facts as looked up (-1, -1, 0 until then).
  int DialogKind() const { return kind_; }

 protected:
  void OnInitDialog();
  // The chip check of every slot (only the check mask's with `useMask`):
  // false when it failed, the dialog then ends with 16.
  bool RunChipCheck(bool useMask, uint32_t flags[9]);
  void DispErrorAndSendEXCmd(const uint32_t flags[9]);
  void End(INT_PTR result);

 private:
  CDuoApiBase* duo_;
  WarningSources warning_;
  CProgressMeter* meter_ = nullptr;
  bool stop_ = false;
  std::wstring printer_;
  std::wstring profile_;
  bool mkiwt_ = false;
  CsicDate today_;
  int kind_ = -1;
  int rewarning_ = -1;
  int help_ = 0;
};

}  // namespace pellark
