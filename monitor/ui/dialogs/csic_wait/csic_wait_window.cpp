// The cartridge wait dialog's window side: the hidden loop dialog that runs
// the status check (in a loop dialog of its own), applies the re-warning rule
// and shows the warning.
#include "monitor/ui/dialogs/csic_wait/csic_wait_dialog.h"

#include "monitor/core/cartridge/csic_ii_status_check.h"
#include "monitor/core/cartridge/csic_status_check.h"
#include "monitor/core/cartridge/logo_flags.h"
#include "monitor/core/cartridge/nation_table.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/csic_wait/csic_check_loop.h"
#include "monitor/ui/dialogs/csic_wait/csic_wait_dates.h"

namespace pellark {

CCsicWaitDialog::CCsicWaitDialog(CDuoApiBase* duo, WarningSources warning)
    : CBaseLoopDlg(IDD_CSIC_WAIT, nullptr), duo_(duo), warning_(std::move(warning)) {}

// Keeps the arguments for OnInitDialog, which does the work once the base class has made the
// window. A base result of -1 becomes 16, so the caller sees only the documented answers.
INT_PTR CCsicWaitDialog::DoModal(const std::wstring& printer, const std::wstring& profile, CProgressMeter* meter) {
  CTraceScope trace(L"CCsicWaitDialog::DoModal");
  trace.Printf(L"csPrinterName = %ls, csInfoFileName = %ls\n", printer.c_str(), profile.c_str());
  // OnInitDialog uses meter_ without a test of its own, so a null meter must stop here.
  if (!meter || printer.empty()) return kCsicWaitNoWarning;
  meter_ = meter;
  printer_ = printer;
  profile_ = profile;
  today_ = ReadCurrentDate();
  // The constructor gives the base no parent, because hOwnerWnd is set only after construction.
  hParent = hOwnerWnd;
  const INT_PTR result = DoModal();
  return result == -1 ? kCsicWaitNoWarning : result;
}

INT_PTR CCsicWaitDialog::DlgProc(HWND, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // The status check, the chip check and the warning all run inside this call, so each path
      // through it has to reach End or find the dialog already ended.
      OnInitDialog();
      return FALSE;
    case WM_CLOSE:
      End(kCsicWaitNoWarning);
      return TRUE;
    default:
      return FALSE;
  }
}

// The first answer wins. A WM_CLOSE handled while a check runs its own loop ends the dialog with
// 16, and the End that OnInitDialog reaches later changes nothing.
void CCsicWaitDialog::End(INT_PTR result) {
  if (stop_) return;
  stop_ = true;
  EndLoopDialog(result);
}

void CCsicWaitDialog::OnInitDialog() {
  CTraceScope trace(L"CCsicWaitDialog::OnInitDialog");
  // Cleared for each run; left set from an earlier one, it would make End do nothing and the
  // dialog would stay open.
  stop_ = false;
  uint32_t reason = 0;
  if (!meter_->GetWaitReason(&reason)) {
    End(kCsicWaitNoWarning);
    return;
  }
  mkiwt_ = ::GetPrivateProfileIntW(L"CSIC", L"MKIWT", 0, profile_.c_str()) == 1;
  if (mkiwt_) {
    trace.Printf(L"MKIWT On\n");
  } else {
    trace.Printf(L"MKIWT Off\n");
  }

  // True because this dialog has a loop of its own: a quit taken by the check's loop is posted
  // again and so reaches this one too.
  CsicCheckLoopDlg loop(hWnd, true);
  CsicStatusCheck check(duo_, &loop);
  const int checked = check.CheckPrnStatus(printer_, false);
  if (checked != kCsicCheckDone) {
    trace.Printf(L"Error CsicStatusCheck : %d\n", checked);
    End(kCsicWaitNoWarning);
    return;
  }
  const uint32_t mask = check.GetCheckMask();
  const uint32_t logoWord = check.GetLogoFlagWord();
  trace.Printf(L"RCcode : %#x\n", mask);
  trace.Printf(L"LOGO result : %#x\n", logoWord);

  // Chooses how the flags are filled below. It starts as the MKIWT setting and is cleared when the
  // nation code is -1; the values of the looked-up row stay in use for the warning even then.
  bool nationRule = mkiwt_;
  if (mkiwt_ && GetMonitorContext().IsNt()) {
    const int nation = GetNationCode();
    trace.Printf(L"GeoID = %#x\n", static_cast<unsigned>(nation));
    const NationRow row = LookupNation(nation);
    kind_ = row.dialogKind;
    rewarning_ = row.rewarningType;
    help_ = row.helpFlag;
    if (nation == -1) {
      nationRule = false;
    } else if (mask == kNoStatusWord || (mask != 0 && (mask & kAllSlotsMask) == 0)) {
      // The stored date is asked only here, when the status gave no mask or a nonzero mask without
      // a slot bit. A mask of 0 or one with a slot bit goes on to the flags whatever the date.
      const std::wstring key = userKey.empty() ? GetMonitorContext().BaseInfo().CurrentUserKey : userKey;
      if (!IsWarningDue(rewarning_, mask, ReadLastCheck(key), today_)) {
        End(kCsicWaitNoWarning);
        return;
      }
    }
  }
  // Starts at zero because only a flag of 1 leads to a warning; a slot left unfilled counts as OK.
  uint32_t flags[kCsicSlots] = {};
  if (nationRule) {
    if (logoWord == kNoStatusWord) {
      // The printer made no logo check of its own: ask every slot's chip.
      if (!RunChipCheck(false, flags)) return;
    } else {
      check.GetCheckResult(flags, sizeof flags);
    }
  } else {
    // Without a mask there is nothing to judge by, so the answer is 16 and not IDOK, which would
    // let the cartridge reset go out.
    if (mask == kNoStatusWord) {
      End(kCsicWaitNoWarning);
      return;
    }
    // A mask of 0 names no slot and stands for all of them.
    const uint32_t slots = mask == 0 ? kAllSlotsMask : mask;
    if (logoWord == kNoStatusWord) {
      // Only the chips of the status's check mask.
      if (!RunChipCheck(true, flags)) return;
      trace.Printf(L"Exit CCsicWaitDialog::OnResultDUOStatus\n");
    } else {
      CheckLOGOflagErr(logoWord, slots & kAllSlotsMask, flags, sizeof flags);
    }
  }
  DispErrorAndSendEXCmd(flags);
}

// On false the dialog has already been ended with 16, so the caller must return without using the
// flags.
bool CCsicWaitDialog::RunChipCheck(bool useMask, uint32_t flags[kCsicSlots]) {
  CTraceScope trace(L"CCsicWaitDialog::RunChipCheck");
  CsicCheckLoopDlg loop(hWnd, true);
  CsicIIStatusCheck chips(profile_, duo_, &loop);
  const int checked = chips.CheckComInkStatus(printer_, useMask, false);
  if (checked != kCsicCheckDone) {
    trace.Printf(L"Error CsicIIStatusCheck : %d\n", checked);
    End(kCsicWaitNoWarning);
    return false;
  }
  // An array parameter is a pointer, so sizeof flags would give the pointer's size; the byte count
  // is worked out instead.
  chips.GetCheckResult(flags, sizeof(uint32_t) * kCsicSlots);
  return true;
}

void CCsicWaitDialog::DispErrorAndSendEXCmd(const uint32_t flags[9]) {
  CTraceScope trace(L"CCsicWaitDialog::DispErrorAndSendEXCmd");
  // The dialog may have been closed while a check's loop ran; no warning may appear after that.
  if (stop_) return;
  bool any = false;
  for (size_t i = 0; i < kCsicSlots; ++i) any = any || flags[i] == 1;
  if (!any) {
    trace.Printf(L"Check result : all OK\n");
    End(IDOK);
    return;
  }
  const INT_PTR answer = ShowCsicWarning(kind_, flags, meter_, help_, hOwnerWnd, warning_);
  const wchar_t* answerName = answer == IDOK ? L"IDOK" : answer == IDCANCEL ? L"IDCANCEL" : L"OtherID";
  trace.Printf(L"Warning result : iRet = %ls\n", answerName);
  if (answer == IDOK) {
    const std::wstring key = userKey.empty() ? GetMonitorContext().BaseInfo().CurrentUserKey : userKey;
    // Only a confirmed warning moves the date, so a cancelled one does not start a new waiting
    // time. The result is not used: if the store fails, the answer is still IDOK and the old date
    // stays in force.
    StoreLastCheck(key, today_);
    End(IDOK);
  } else if (answer == IDCANCEL) {
    End(IDCANCEL);
  } else {
    End(kCsicWaitNoWarning);
  }
}

}  // namespace pellark
