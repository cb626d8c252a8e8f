// The export's cartridge check: the hidden loop dialog, or the same steps
// without a window.
#include "monitor/ui/dialogs/csic_wait/velmo_wait_dialog.h"

#include "monitor/core/cartridge/csic_ii_status_check.h"
#include "monitor/core/cartridge/csic_status_check.h"
#include "monitor/core/cartridge/logo_flags.h"
#include "monitor/core/cartridge/nation_table.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/csic_wait/csic_check_loop.h"

namespace pellark {

CVelmoWaitDlg::CVelmoWaitDlg(CDuoApiBase* duo, WarningSources warning)
    : CBaseLoopDlg(IDD_CSIC_WAIT, nullptr), duo_(duo), warning_(std::move(warning)) {}

// Looked up at each use, so a caller may set `profile` at any time before DoModal.
std::wstring CVelmoWaitDlg::Profile() const {
  return profile.empty() ? GetMonitorContext().BaseInfo().ProfileName : profile;
}

// Clears what the last run left, so one object can be run again. With a window the check happens
// inside CBaseLoopDlg::DoModal, started by WM_INITDIALOG; otherwise OnInitDialog is called
// directly. Either way the results are left in the members.
INT_PTR CVelmoWaitDlg::DoModal(const std::wstring& printer) {
  CTraceScope trace(L"CVelmoWaitDlg::DoModal");
  printer_ = printer;
  stop_ = false;
  error_ = false;
  userResult_ = 1;
  resultCode_ = 0;
  for (VelmoSlotEntry& slot : slots_) slot = VelmoSlotEntry();
  if (printer_.empty()) {
    resultCode_ = kVelmoNoPrinterName;
    return 1;
  }
  if (useWindow_) {
    // Set before the loop starts because OnInitDialog runs inside it and reads the flag to choose
    // how the checks wait and whether a warning may show. It is cleared afterwards so that the
    // fallback below runs as a check without a window.
    windowed_ = true;
    const INT_PTR result = CBaseLoopDlg::DoModal();
    windowed_ = false;
    // -1 means the dialog could not be created; the check is then still made, but without a
    // warning.
    if (result != -1) return result;
    trace.Printf(L"Failed to create dialog window\n");
  } else {
    trace.Printf(L"Not create window\n");
  }
  stop_ = false;
  // The return value is not needed here, since a failure has already set the result code.
  OnInitDialog();
  return 1;
}

// The whole check runs within WM_INITDIALOG. On success DispError has already called End, so only
// a failure has to end the dialog here.
INT_PTR CVelmoWaitDlg::DlgProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    if (!OnInitDialog()) End(1);
    return FALSE;
  }
  return FALSE;
}

// The first call decides the result and later ones do nothing. Without a window there is no loop
// to end, so only the flag is set.
void CVelmoWaitDlg::End(INT_PTR result) {
  if (stop_) return;
  stop_ = true;
  if (windowed_) EndLoopDialog(result);
}

// Reads the status first, then takes the logo errors from the printer's own logo word or, if there
// is none, from the chips. Each failure sets its result code and returns false before DispError,
// so the error flag and user result keep the values DoModal gave them.
bool CVelmoWaitDlg::OnInitDialog() {
  CTraceScope trace(L"CVelmoWaitDlg::OnInitDialog");
  stop_ = false;
  // The checks run in a loop dialog of their own while this one has a window.
  CsicCheckLoopDlg loop(hWnd, windowed_);
  CsicStatusCheck check(duo_, &loop);
  check.SetUseWindow(windowed_);
  const int checked = check.CheckPrnStatus(printer_, false);
  const StatusBuff* status = check.GetPrinterStatus();
  if (checked != kCsicCheckDone || !status) {
    resultCode_ = kVelmoStatusFailed;
    trace.Printf(L"Error CsicStatusCheck : %d\n", checked);
    return false;
  }
  // One array holds both values: slot 3 has its ink code at index 3 and its colour at index 13.
  // The entries are filled before the mask is tested, so they are set even when the run ends with
  // kVelmoNoSlot.
  for (size_t i = 0; i < kCsicSlots; ++i) {
    slots_[i].m1 = static_cast<uint8_t>(status->wInkCode[i] & 0xFF);
    slots_[i].m2 = static_cast<uint8_t>(status->wInkCode[10 + i] & 0xFF);
    trace.Printf(L"Ink field m1 = %#x, m2 = %#x\n", slots_[i].m1, slots_[i].m2);
  }
  uint32_t mask = check.GetCheckMask();
  // A missing or zero mask selects all slots. A mask with only other bits, such as 0x200, is kept
  // and fails the next test.
  if (mask == kNoStatusWord || mask == 0) mask = kAllSlotsMask;
  trace.Printf(L"RCcode = %#x\n", mask);
  if ((mask & kAllSlotsMask) == 0) {
    resultCode_ = kVelmoNoSlot;
    return false;
  }
  const uint32_t logoWord = check.GetLogoFlagWord();
  trace.Printf(L"LOGO result : %#x\n", logoWord);
  uint32_t flags[kCsicSlots] = {};
  if (logoWord != kNoStatusWord) {
    CheckLOGOflagErr(logoWord, mask & kAllSlotsMask, flags, sizeof flags);
    DispError(flags);
    return true;
  }
  CsicIIStatusCheck chips(Profile(), duo_, &loop);
  chips.SetUseWindow(windowed_);
  const int asked = chips.CheckComInkStatus(printer_, true, true);
  if (asked != kCsicCheckDone) {
    resultCode_ = kVelmoChipsFailed;
    trace.Printf(L"Error CsicIIStatusCheck : %d\n", asked);
    return false;
  }
  chips.GetCheckResult(flags, sizeof flags);
  DispError(flags);
  trace.Printf(L"Exit CVelmoWaitDlg::OnResultDUOStatus\n");
  return true;
}

// Stores the flags in the slot entries, derives the error flag and ends the run. The warning is
// shown only for an error in a run with a window; in the other cases the user result stays 1.
void CVelmoWaitDlg::DispError(const uint32_t flags[kCsicSlots]) {
  CTraceScope trace(L"CVelmoWaitDlg::DispError");
  if (stop_) {
    End(1);
    return;
  }
  error_ = false;
  for (size_t i = 0; i < kCsicSlots; ++i) {
    slots_[i].logoError = flags[i];
    error_ = error_ || flags[i] == 1;
  }
  userResult_ = 1;
  if (!error_) {
    trace.Printf(L"Check result : all OK\n");
    End(1);
    return;
  }
  trace.Printf(L"Check result : logo error occured\n");
  if (!windowed_) {
    End(1);
    return;
  }
  // Kind -1 selects the first warning dialog. The nation's own row is used only if the profile
  // sets MKIWT to 1, the system is NT and the nation code is known.
  int kind = -1;
  int help = 0;
  const int nation = GetNationCode();
  if (::GetPrivateProfileIntW(L"CSIC", L"MKIWT", 0, Profile().c_str()) == 1 && GetMonitorContext().IsNt() &&
      nation != -1) {
    const NationRow row = LookupNation(nation);
    kind = row.dialogKind;
    help = row.helpFlag;
  }
  const INT_PTR answer = ShowCsicWarning(kind, flags, nullptr, help, hWnd, warning_);
  const wchar_t* answerName = answer == IDOK ? L"IDOK" : answer == IDCANCEL ? L"IDCANCEL" : L"OtherID";
  trace.Printf(L"Warning result : iRet = %ls\n", answerName);
  // Only Cancel gives 2. Any other answer counts as 1, including the -1 of a warning that could
  // not be opened.
  userResult_ = answer == IDCANCEL ? 2 : 1;
  End(userResult_);
}

// A nonzero result code is returned with `outcome` untouched, so callers must read it only after a
// 0. The dialog's own return value is dropped because UserResult holds the same answer.
int VelmoGenuineWaitDialog::DoModal(const std::wstring& printer, bool withWindow, GenuineWaitOutcome& outcome) {
  CVelmoWaitDlg dialog;
  dialog.SetUseWindow(withWindow);
  dialog.DoModal(printer);
  if (dialog.ResultCode() != 0) return dialog.ResultCode();
  outcome.errorFlag = dialog.ErrorFlag() ? 1 : 0;
  outcome.userResult = dialog.UserResult();
  for (size_t k = 0; k < kCsicSlots; ++k) {
    const VelmoSlotEntry& entry = dialog.Slots()[k];
    outcome.slots[k].inkCode = entry.m1;
    outcome.slots[k].colourByte = entry.m2;
    outcome.slots[k].logoError = entry.logoError == 1;
  }
  return 0;
}

}  // namespace pellark
