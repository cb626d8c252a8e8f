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

// The double-sided prompt for `reason` and `job`; false when it is not
// shown and the dialogs end. The window hides for it unless its status
// shows the prompt's own state; `ended` tells whether it ended meanwhile.
bool RunDoubleSides(HWND window, const DetailPrinter& printer, DetailStatusKeeper& keeper, CProgressMeter& meter,
                    int type, const bool& ended, uint32_t reason, uint32_t job, INT_PTR* result) {
  CTraceScope trace(L"CDetail::OnProgressIFWait");
  if (g_doubleSidesRunning) {
    trace.Printf(L"WaitDialog is running. return 0\n");
    return false;
  }
  const std::unique_ptr<CPrinterStatus> status = keeper.Copy();
  if (IsErrorStatus(printer.printer, printer.port, status.get())) {
    trace.Printf(L"Reserve processing (error status)\n");
    return false;
  }
  const int32_t number = status ? status->Row().nStatusNo : 0;
  const bool hide = !((number == 20 || number == 32) && type != RKV_DLGTYPE_PROGRESS);
  if (hide) {
    trace.Printf(L"Main Dialog hides\n");
    ::ShowWindow(window, SW_HIDE);
  }
  {
    DoubleSidesRun running;
    CDoubleSidesDlg dialog;
    dialog.SetStatusWindow(window);
    const bool byPort = printer.printer.empty();
    *result = dialog.DoModal(reason, &meter, byPort ? kDuoNameIsPort : kDuoNameIsPrinter,
                             printer.NameOrPort().c_str(), job);
  }
  if (hide && !ended) ::ShowWindow(window, SW_SHOW);
  return true;
}

}  // namespace

bool DoubleSidesPromptRunning() { return g_doubleSidesRunning.load(); }

bool CDetail::RunWaitDialogs(uint32_t job) {
  CTraceScope trace(L"CDetail::OnProgressIFWait");
  if (::IsIconic(hWnd)) ::ShowWindow(hWnd, SW_RESTORE);
  uint32_t reason = 0;
  while (!state_.processEnd && MeterWaitReason(meter_, &reason)) {
    // The paper wait is the status update's from here on.
    if (reason == kWaitRemainPaper) return true;
    INT_PTR result = 0;
    switch (WaitDialogFor(reason)) {
      case WaitDialogKind::kCartridge: {
        trace.Printf(L"*** CSIC check start ***\n");
        CCsicWaitDialog dialog(ports_.duo);
        dialog.hOwnerWnd = hWnd;
        dialog.hParent = hWnd;
        result = dialog.DoModal(printer_.printer, printer_.dataFile, &meter_);
        if (result == 1) commands_.SendCartridgeReset();
        break;
      }
      case WaitDialogKind::kDoubleSides:
        if (!RunDoubleSides(hWnd, printer_, status_, meter_, view_.GetDialogType(), state_.processEnd, reason, job,
                            &result)) {
          return true;
        }
        break;
      case WaitDialogKind::kJobAlert: {
        trace.Printf(L"*** PW check start ***\n");
        CPwAlertDlg dialog(ports_.duo);
        result = dialog.DoModal(printer_.printer.c_str(), printer_.port.c_str(), printer_.model.c_str(), &meter_, job);
        break;
      }
      default:
        break;
    }
    if (WaitResultEndsLoop(reason, result)) {
      status_.SetUpdated(false);
      break;
    }
    trace.Printf(L"CDetail::OnProgressIFWait: wait flag clear\n");
    meter_.ClearWaitReason(reason);
  }
  return false;
}

}  // namespace pellark
