// CDetail's router: each message becomes a step's request or the effects of
// its step (detail_model.h), which the runner carries out (Run,
// detail_effects.cpp); what only Windows needs (the frame's) is done here
// through detail_frame.
#include <windows.h>

#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/window/detail.h"
#include "monitor/ui/window/detail_actions_model.h"
#include "monitor/ui/window/detail_dialogs.h"

namespace pellark {

// The status messages are tried first, and RouteStatusMessage sets their result itself. What is
// left follows dialog procedure rules: 1 says the message was handled, 0 leaves it to the dialog
// manager, and the colour messages return a brush. Most cases feed a free step function and hand
// its effects to Run, so a new case should leave the decision to a step too.
INT_PTR CDetail::DlgProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  if (RouteStatusMessage(message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_MOVE:
      if (state_.rememberPosition) SavePosition(hWnd, printer_.recordKey);
      return 0;
    case WM_SIZE: AfterSize(hWnd, wParam, view_); return 1;
    case WM_ACTIVATE:
      // The order counts: focusAside_ acts first, then KeepFocus checks the control that now has
      // the focus, then the step runs. The step's flag is true for WA_ACTIVE (1) alone. A mouse
      // click activates with WA_CLICKACTIVE (2), so KeepFocus still runs but the step gets false.
      focusAside_.Activate(hWnd, LOWORD(wParam) != WA_INACTIVE);
      if (LOWORD(wParam) != WA_INACTIVE) view_.KeepFocus();  // the control put aside may be gone
      Run(pellark::OnActivate(Refresh(), LOWORD(wParam) == WA_ACTIVE, !::IsWindowVisible(hWnd)));
      return 1;
    case WM_CLOSE: {
      HMENU menu = ::GetSystemMenu(hWnd, FALSE);
      // GetMenuState gives -1 when the menu has no close item. That value has all bits set and
      // would read as greyed, so it is tested first and counts as open, as does a window without a
      // system menu (state 0). Only an item that is there and greyed or disabled makes the flag
      // false.
      const UINT state = menu ? ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) : 0;
      Run(pellark::OnClose(state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) == 0));
      return 0;
    }
    case WM_ENDSESSION: Run(pellark::OnEndSession()); return 0;
    case WM_DRAWITEM: view_.OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return 1;
    case WM_WINDOWPOSCHANGING: {
      // The hidden progress window stays hidden whoever shows it.
      WINDOWPOS* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (view_.GetDialogType() == RKV_DLGTYPE_HIDEPROGRESS && pos && (pos->flags & SWP_SHOWWINDOW)) {
        // The system applies the structure after this message, so editing the flags in place is
        // enough to turn a show into a hide.
        pos->flags = (pos->flags & ~SWP_SHOWWINDOW) | SWP_HIDEWINDOW;
      }
      return 0;
    }
    case WM_COPYDATA: OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)); return 1;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return 1;
    // Returns 0 whatever OpenVersion did, so the system's own commands, such as move and minimize,
    // still get their default handling.
    case WM_SYSCOMMAND: OpenVersion(hWnd, printer_.resources, wParam); return 0;
    case WM_TIMER: {
      CTraceScope trace(L"CDetail::OnTimer");
      trace.Printf(L"Enter CDetail::OnTimer nIDEvent = %d\n", static_cast<int>(wParam));
      Run(pellark::OnTimer(Refresh(), wParam));
      return 0;
    }
    case WM_CTLCOLORDLG:
      // A dialog procedure returns the brush itself for the colour messages. The white one is a
      // stock object and needs no deleting; null leaves the default background.
      return reinterpret_cast<INT_PTR>(reinterpret_cast<HWND>(lParam) == hWnd ? ::GetStockObject(WHITE_BRUSH)
                                                                                : nullptr);
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(
          StaticBrushFor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), view_, yellowBrush_));
    case WM_MOVING: KeepSize(reinterpret_cast<RECT*>(lParam), windowSize_); return 1;
    case WM_POWERBROADCAST:
      // Each event other than PBT_APMSUSPEND reaches the step as false, not just a resume.
      Run(pellark::OnPowerEvent(wParam == PBT_APMSUSPEND));
      return wParam == PBT_APMSUSPEND ? 0 : 1;
    case WM_ENTERSIZEMOVE: Run(pellark::OnSizeMove(Refresh(), true)); return 1;
    case WM_EXITSIZEMOVE: Run(pellark::OnSizeMove(Refresh(), false)); return 1;
    case WM_QUERYNEWPALETTE: InvalidateRect(TRUE); return 1;
    default: return 0;
  }
}

// True means the message was one of these, even when nothing was done for it. On false the 1
// already stored in *result has no effect, since DlgProc reads it only after true.
bool CDetail::RouteStatusMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  *result = 1;
  if (message == EmergencyMessage()) {
    // The watchdog saw the polling thread stall; the update runs here.
    const DetailEffects effects = pellark::OnEmergency(Refresh());
    // Copied before Run, so code that the effects reach already finds the new count in
    // emergencies_.
    emergencies_ = state_.emergencies;
    Run(effects);
    return true;
  }
  switch (message) {
    case WM_USERADDJOB: {
      CTraceScope trace(L"CDetail::OnUserAddJob");  // the trace log's fixed text, not a function's name
      trace.Printf(L"JobID : 0x%08x, Option : 0x%08x\n", static_cast<unsigned>(lParam),
                   static_cast<unsigned>(wParam));
      meter_.AddPMJob(static_cast<uint32_t>(lParam), static_cast<uint32_t>(wParam));
      return true;
    }
    case WM_USERDETAIL: OnUserDetail(); return true;
    case WM_DUO_SENDREV:
      // A reply that arrives while the state does not accept any is dropped, yet still reported as
      // handled.
      if (AcceptsReplies(state_)) Run(commands_.Answer(wParam, lParam, state_, view_));
      return true;
    case WM_PROGRESSIF_STATUS: Run({{DetailAction::kProgressUpdate, static_cast<int64_t>(wParam), lParam}}); return true;
    case WM_PROGRESSIF_WAIT: OnProgressIFWait(wParam, lParam); return true;
    case WM_PROGRESSIF_JOBINIT: Run(pellark::OnJobInit(Refresh())); return true;
    case WM_RESULT_DUODEVICEID:
    case WM_RESULT_DUOSTCHANNEL:
    case WM_RESULT_DUOSTATUS: {
      CTraceScope trace(L"CDetail::OnStatusResult");
      if (state_.processEnd) trace.Printf(L"process thread end:return 0\n");
      const int reason = message == WM_RESULT_DUODEVICEID ? 2 : message == WM_RESULT_DUOSTCHANNEL ? 3 : 4;
      // The result travels in wParam and is narrowed through the signed type, so a negative check
      // result such as -1 arrives as -1. An ended process only adds a trace line above; the step
      // is run all the same.
      Run(pellark::OnStatusResult(Refresh(), reason, static_cast<int32_t>(static_cast<intptr_t>(wParam))));
      return true;
    }
    case WM_WAITDLG_OPEN:
      // A null handle in lParam takes the registration back: waitDialog_ becomes null and the
      // state is told that no wait dialog is open.
      waitDialog_ = reinterpret_cast<HWND>(lParam);
      RegisterWaitDialog(state_, waitDialog_ != nullptr);
      return true;
    default:
      return false;
  }
}

void CDetail::OnOK() { Run({{DetailAction::kOkButton}}); }

void CDetail::OnCommand(int id) {
  const wchar_t* name = ButtonLogName(id);
  if (name) {
    CTraceScope trace(L"CDetail::OnCommand");
    trace.Printf(L"%ls\n", name);
  }
  JobFacts jobs;
  // Zeroed first, so the job id and status read 0 unless CopyJob fills them in.
  ProgressJobInfo copy{};
  status_.CopyJob(&copy);
  jobs.copyJob = copy.dwJobId;
  jobs.copyJobStatus = copy.dwJobStatus;
  jobs.meterJob = meter_.GetCurrentJobId();
  HWND close = ::GetDlgItem(hWnd, kCloseButtonId);
  // All three tests are needed: the button may not exist, and IsWindowVisible is also false while
  // the window itself is hidden.
  const bool closeOpen = close && ::IsWindowVisible(close) && ::IsWindowEnabled(close);
  Run(PressButton(Refresh(), id, jobs, closeOpen));
}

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
  // The namespace is needed here, since the bare name would find this member and not the step.
  Run(pellark::OnUserDetail(Refresh()));
}

void CDetail::OnProgressIFWait(WPARAM source, LPARAM lParam) {
  CTraceScope trace(L"CDetail::OnProgressIFWait");
  trace.Printf(L"Enter CDetail::OnProgressIFWait wParam = %d, lParam = %#x\n", static_cast<int>(source),
               static_cast<unsigned>(lParam));
  uint32_t reason = 0;
  // The call must stay on the left of the test, because it is what fills `reason`.
  const bool paperWait = MeterWaitReason(meter_, &reason) && reason == kWaitRemainPaper;
  if (state_.waitHandlerRunning) trace.Printf(L"m_bDispWaitDlg == TRUE\n");
  Run(pellark::OnWaitRequest(Refresh(), static_cast<uint32_t>(lParam), paperWait));
}

}  // namespace pellark
