// CDetail's wait dialogs: the dialogs a held job's wait reasons open, one
// after the other, until the meter reports no reason left. Whether they
// open at all is the state's (OnWaitRequest, detail_model.h).
#include <windows.h>

#include <atomic>

#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/dialogs/csic_wait/csic_wait_dialog.h"
#include "monitor/ui/dialogs/pw_alert/pw_alert_dialog.h"
#include "monitor/ui/window/detail.h"
#include "monitor/ui/window/detail_actions_model.h"

namespace pellark {
namespace {

// One double-sided prompt in the process, whichever window runs it.
std::atomic<bool> g_doubleSidesRunning{false};

class DoubleSidesRun {
 public:
  DoubleSidesRun() { g_doubleSidesRunning = true; }
  ~DoubleSidesRun() { g_doubleSidesRunning = false; }
};

}  // namespace

bool DoubleSidesPromptRunning() { return g_doubleSidesRunning.load(); }

bool CDetail::RunWaitDialogs(uint32_t job) {
  CTraceScope trace(L"CDetail::OnProgressIFWait");
  if (::IsIconic(hWnd)) ::ShowWindow(hWnd, SW_RESTORE);
  uint32_t reason = 0;
  while (!state_.processEnd && WaitReason(&reason)) {
    // The paper wait is the status update's from here on.
    if (reason == kWaitRemainPaper) return true;
    INT_PTR result = 0;
    switch (WaitDialogFor(reason)) {
      case WaitDialogKind::kCartridge: {
        trace.Printf(L"*** CSIC check start ***\n");
        CCsicWaitDialog dialog(ports_.duo);
        dialog.hOwnerWnd = hWnd;
        dialog.hParent = hWnd;
        result = dialog.DoModal(printer_, dataFile_, &meter_);
        if (result == 1 && resetChannel_) resetChannel_->SendCsicResetCommand();
        break;
      }
      case WaitDialogKind::kDoubleSides:
        if (!RunDoubleSides(reason, job, &result)) return true;
        break;
      case WaitDialogKind::kJobAlert: {
        trace.Printf(L"*** PW check start ***\n");
        CPwAlertDlg dialog(ports_.duo);
        result = dialog.DoModal(printer_.c_str(), port_.c_str(), model_.c_str(), &meter_, job);
        break;
      }
      default:
        break;
    }
    if (WaitResultEndsLoop(reason, result)) {
      common::ScopedLock lock(lock_);
      progress_.SetUpdateFlag(false);
      break;
    }
    trace.Printf(L"CDetail::OnProgressIFWait: wait flag clear\n");
    meter_.ClearWaitReason(reason);
  }
  return false;
}

bool CDetail::RunDoubleSides(uint32_t reason, uint32_t job, INT_PTR* result) {
  CTraceScope trace(L"CDetail::OnProgressIFWait");
  if (g_doubleSidesRunning) {
    trace.Printf(L"WaitDialog is running. return 0\n");
    return false;
  }
  bool hide;
  {
    common::ScopedLock lock(lock_);
    if (IsErrorStatus(status_.get())) {
      trace.Printf(L"Reserve processing (error status)\n");
      return false;
    }
    const int32_t number = status_ ? status_->Row().nStatusNo : 0;
    hide = !((number == 20 || number == 32) && view_.GetDialogType() != RKV_DLGTYPE_PROGRESS);
  }
  if (hide) {
    trace.Printf(L"Main Dialog hides\n");
    ::ShowWindow(hWnd, SW_HIDE);
  }
  {
    DoubleSidesRun running;
    CDoubleSidesDlg dialog;
    dialog.SetStatusWindow(hWnd);
    const bool byPort = printer_.empty();
    *result = dialog.DoModal(reason, &meter_, byPort ? kDuoNameIsPort : kDuoNameIsPrinter,
                             (byPort ? port_ : printer_).c_str(), job);
  }
  if (hide && !state_.processEnd) ::ShowWindow(hWnd, SW_SHOW);
  return true;
}

}  // namespace pellark
