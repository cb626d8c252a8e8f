// CDetail's requests and held jobs: another instance's WM_COPYDATA and
// WM_USERDETAIL, and the wait dialogs a held job's wait reason opens, one
// after the other, until the meter reports no reason left.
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

constexpr UINT kWaitTimerMs = 100;

// One double-sided prompt in the process, whichever window runs it.
std::atomic<bool> g_doubleSidesRunning{false};

class DoubleSidesRun {
 public:
  DoubleSidesRun() { g_doubleSidesRunning = true; }
  ~DoubleSidesRun() { g_doubleSidesRunning = false; }
};

}  // namespace

bool DoubleSidesPromptRunning() { return g_doubleSidesRunning.load(); }

void CDetail::OnCopyData(const COPYDATASTRUCT* data) {
  CTraceScope trace(L"CDetail::OnCopyData");
  trace.Printf(L"WM_COPYDATA\n");
  if (!data) return;
  // Any process may send this: nothing past the size it gives is read.
  const DetailRequest request = DecodeDetailRequest(data->cbData ? data->lpData : nullptr, data->cbData);
  trace.Printf(L"Request dialog : %d\n", request.kind);
  if (request.kind == kRequestDetail) {
    ::SendMessageW(hWnd, WM_USERDETAIL, 0, 0);
  } else if (request.kind == kRequestAddJob) {
    ::SendMessageW(hWnd, WM_USERADDJOB, static_cast<WPARAM>(request.option), static_cast<LPARAM>(request.jobId));
  }
}

void CDetail::OnUserDetail() {
  CTraceScope trace(L"CDetail::OnUserDetail");
  trace.Printf(L"WM_USERDETAIL\n");
  dismissed_ = false;
  const int type = view_.GetDialogType();
  if (type == RKV_DLGTYPE_POPUP || type == RKV_DLGTYPE_DETAIL) {
    if (waitDialog_ && ::IsWindow(waitDialog_)) ::SetForegroundWindow(waitDialog_);
    return;
  }
  if (type != RKV_DLGTYPE_HIDEPROGRESS) return;
  rememberPosition_ = false;
  ReplaceStatus(MakeSearchingStatus());
  ShowToViews();
  view_.ChangeDialogType(RKV_DLGTYPE_DETAIL);
  RestorePosition();
}

void CDetail::OnProgressIFWait(WPARAM source, LPARAM lParam) {
  CTraceScope trace(L"CDetail::OnProgressIFWait");
  trace.Printf(L"Enter CDetail::OnProgressIFWait wParam = %d, lParam = %#x\n", static_cast<int>(source),
               static_cast<unsigned>(lParam));
  const uint32_t job = static_cast<uint32_t>(lParam);
  if (job == 0) return;
  uint32_t reason = 0;
  if (WaitReason(&reason) && reason == kWaitRemainPaper) return;
  // A wait dialog of this handler is open further up the stack: its loop
  // deals with every reason the meter reports, a second dialog would not.
  if (dispWaitDlg_) {
    trace.Printf(L"m_bDispWaitDlg == TRUE\n");
    return;
  }
  if (moving_) {
    if (waitJob_ == 0) {
      waitJob_ = job;
      ::SetTimer(hWnd, kWaitTimerId, kWaitTimerMs, nullptr);
    }
    return;
  }
  dispWaitDlg_ = true;
  if (::IsIconic(hWnd)) ::ShowWindow(hWnd, SW_RESTORE);
  while (!processEnd_ && WaitReason(&reason)) {
    if (reason == kWaitRemainPaper) {
      dispWaitDlg_ = false;
      return;
    }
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
        if (!RunDoubleSides(reason, job, &result)) return;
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
  dispWaitDlg_ = false;
  if (!processEnd_) ::SendMessageW(hWnd, WM_PROGRESSIF_STATUS, 2, 0);
}

bool CDetail::RunDoubleSides(uint32_t reason, uint32_t job, INT_PTR* result) {
  CTraceScope trace(L"CDetail::OnProgressIFWait");
  if (g_doubleSidesRunning) {
    trace.Printf(L"WaitDialog is running. return 0\n");
    dispWaitDlg_ = false;
    return false;
  }
  bool hide;
  {
    common::ScopedLock lock(lock_);
    if (IsErrorStatus(status_.get())) {
      trace.Printf(L"Reserve processing (error status)\n");
      dispWaitDlg_ = false;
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
  if (hide && !processEnd_) ::ShowWindow(hWnd, SW_SHOW);
  return true;
}

}  // namespace pellark
