// CDetail's message switch and its handlers: each case unpacks its message
// and calls one handler; a handler reads what the window shows into the
// state, runs the state's step (detail_model.h) and carries out the effects
// (detail_effects.cpp).
#include <windows.h>

#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/window/detail.h"
#include "monitor/ui/window/detail_actions_model.h"

namespace pellark {

INT_PTR CDetail::DlgProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EmergencyMessage()) return OnEmergencyMessage();
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_MOVE: return OnMoveMessage();
    case WM_SIZE: return OnSizeMessage(wParam);
    case WM_ACTIVATE: return OnActivateMessage(wParam);
    case WM_CLOSE: return OnCloseMessage();
    case WM_ENDSESSION: return OnEndSession();
    case WM_DRAWITEM: return OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_WINDOWPOSCHANGING: return OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
    case WM_COPYDATA: OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)); return 1;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return 1;
    case WM_SYSCOMMAND: OnSysCommand(wParam); return 0;
    case WM_TIMER: return OnTimer(wParam);
    case WM_CTLCOLORDLG: return OnCtlColorDialog(reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLORSTATIC: return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_MOVING: return OnMoving(reinterpret_cast<RECT*>(lParam));
    case WM_POWERBROADCAST: return OnPowerBroadcast(wParam);
    case WM_ENTERSIZEMOVE: return OnSizeMove(true);
    case WM_EXITSIZEMOVE: return OnSizeMove(false);
    case WM_QUERYNEWPALETTE: InvalidateRect(TRUE); return 1;
    case WM_USERADDJOB: return OnAddJob(wParam, lParam);
    case WM_USERDETAIL: OnUserDetail(); return 1;
    case WM_DUO_SENDREV: OnDuoSendRev(wParam, lParam); return 1;
    case WM_PROGRESSIF_STATUS: OnProgressIFStatus(wParam, lParam); return 1;
    case WM_PROGRESSIF_WAIT: OnProgressIFWait(wParam, lParam); return 1;
    case WM_PROGRESSIF_JOBINIT: return OnJobInit();
    case WM_RESULT_DUODEVICEID:
    case WM_RESULT_DUOSTCHANNEL:
    case WM_RESULT_DUOSTATUS: return OnStatusResult(message, wParam);
    case WM_WAITDLG_OPEN: return OnWaitDialogOpen(reinterpret_cast<HWND>(lParam));
    default: return 0;
  }
}

INT_PTR CDetail::OnEmergencyMessage() {
  // The watchdog saw the polling thread stall; the update runs here.
  const DetailEffects effects = pellark::OnEmergency(Refresh());
  emergencies_ = state_.emergencies;
  Apply(effects);
  return 1;
}

INT_PTR CDetail::OnMoveMessage() {
  if (!state_.rememberPosition || printerKey_.empty()) return 0;
  RECT r{};
  ::GetWindowRect(hWnd, &r);
  CRegistryKey key(HKEY_CURRENT_USER, printerKey_.c_str(), false, KEY_SET_VALUE);
  key.SetDword(L"PopupPOSX", static_cast<DWORD>(r.left));
  key.SetDword(L"PopupPOSY", static_cast<DWORD>(r.top));
  return 0;
}

INT_PTR CDetail::OnSizeMessage(WPARAM kind) {
  if (kind != SIZE_MINIMIZED && kind != SIZE_RESTORED) return 1;
  const SizeMenu menu = MenuAfterSize(kind == SIZE_MINIMIZED, view_.GetDialogType());
  HMENU system = ::GetSystemMenu(hWnd, FALSE);
  if (system) {
    ::EnableMenuItem(system, SC_RESTORE, MF_BYCOMMAND | (menu.restoreEnabled ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(system, SC_MINIMIZE, MF_BYCOMMAND | (menu.minimizeGrayed ? MF_GRAYED : MF_ENABLED));
  }
  if (menu.renewTitle) view_.RenewTitle(kind);
  return 1;
}

INT_PTR CDetail::OnActivateMessage(WPARAM state) {
  // Handled here, the message skips the dialog manager's own keeping of the
  // focus: the window puts its focus control aside as it goes inactive (a
  // dialog it opens, another program) and gives it back as it comes back.
  const bool active = LOWORD(state) != WA_INACTIVE;
  if (!active) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(hWnd, focus)) focusAside_ = focus;
  } else if (focusAside_ && ::IsChild(hWnd, focusAside_) && ::IsWindowVisible(focusAside_) &&
             ::IsWindowEnabled(focusAside_)) {
    ::SetFocus(focusAside_);
  }
  Apply(pellark::OnActivate(Refresh(), LOWORD(state) == WA_ACTIVE, !::IsWindowVisible(hWnd)));
  return 1;
}

INT_PTR CDetail::OnCloseMessage() {
  HMENU menu = ::GetSystemMenu(hWnd, FALSE);
  const UINT state = menu ? ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) : 0;
  Apply(pellark::OnClose(state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) == 0));
  return 0;
}

INT_PTR CDetail::OnEndSession() {
  Apply(pellark::OnEndSession());
  return 0;
}

INT_PTR CDetail::OnWindowPosChanging(WINDOWPOS* pos) {
  // The hidden progress window stays hidden whoever shows it.
  if (view_.GetDialogType() == RKV_DLGTYPE_HIDEPROGRESS && pos && (pos->flags & SWP_SHOWWINDOW)) {
    pos->flags = (pos->flags & ~SWP_SHOWWINDOW) | SWP_HIDEWINDOW;
  }
  return 0;
}

INT_PTR CDetail::OnTimer(UINT_PTR id) {
  CTraceScope trace(L"CDetail::OnTimer");
  trace.Printf(L"Enter CDetail::OnTimer nIDEvent = %d\n", static_cast<int>(id));
  Apply(pellark::OnTimer(Refresh(), id));
  return 0;
}

INT_PTR CDetail::OnCtlColorDialog(HWND window) {
  return reinterpret_cast<INT_PTR>(window == hWnd ? ::GetStockObject(WHITE_BRUSH) : nullptr);
}

INT_PTR CDetail::OnCtlColorStatic(HDC dc, HWND control) {
  HBRUSH brush;
  switch (BrushForStatic(::GetDlgCtrlID(control))) {
    case StaticBrush::kWhite:
      brush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
      break;
    case StaticBrush::kYellow:
      brush = yellowBrush_ ? static_cast<HBRUSH>(yellowBrush_.get())
                           : static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
      break;
    case StaticBrush::kViews:
    default:
      brush = view_.OnCtlColorStatic(dc, control);
      break;
  }
  return reinterpret_cast<INT_PTR>(brush);
}

INT_PTR CDetail::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  view_.OnDrawItem(id, item);
  return 1;
}

INT_PTR CDetail::OnMoving(RECT* r) {
  // The window keeps its size while the user moves it.
  if (r) {
    r->right = r->left + (windowSize_.right - windowSize_.left);
    r->bottom = r->top + (windowSize_.bottom - windowSize_.top);
  }
  return 1;
}

INT_PTR CDetail::OnPowerBroadcast(WPARAM event) {
  const bool suspend = event == PBT_APMSUSPEND;
  Apply(pellark::OnPowerEvent(suspend));
  return suspend ? 0 : 1;
}

INT_PTR CDetail::OnSizeMove(bool entering) {
  Apply(pellark::OnSizeMove(Refresh(), entering));
  return 1;
}

INT_PTR CDetail::OnAddJob(WPARAM option, LPARAM job) {
  CTraceScope trace(L"CDetail::OnUserAddJob");
  trace.Printf(L"JobID : 0x%08x, Option : 0x%08x\n", static_cast<unsigned>(job), static_cast<unsigned>(option));
  meter_.AddPMJob(static_cast<uint32_t>(job), static_cast<uint32_t>(option));
  return 1;
}

INT_PTR CDetail::OnJobInit() {
  Apply(pellark::OnJobInit(Refresh()));
  return 1;
}

INT_PTR CDetail::OnStatusResult(UINT message, WPARAM wParam) {
  CTraceScope trace(L"CDetail::OnStatusResult");
  if (state_.processEnd) trace.Printf(L"process thread end:return 0\n");
  const int reason = message == WM_RESULT_DUODEVICEID ? 2 : message == WM_RESULT_DUOSTCHANNEL ? 3 : 4;
  Apply(pellark::OnStatusResult(Refresh(), reason, static_cast<int32_t>(static_cast<intptr_t>(wParam))));
  return 1;
}

INT_PTR CDetail::OnWaitDialogOpen(HWND dialog) {
  waitDialog_ = dialog;
  RegisterWaitDialog(state_, dialog != nullptr);
  return 1;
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
  Apply(pellark::OnUserDetail(Refresh()));
}

void CDetail::OnProgressIFWait(WPARAM source, LPARAM lParam) {
  CTraceScope trace(L"CDetail::OnProgressIFWait");
  trace.Printf(L"Enter CDetail::OnProgressIFWait wParam = %d, lParam = %#x\n", static_cast<int>(source),
               static_cast<unsigned>(lParam));
  uint32_t reason = 0;
  const bool paperWait = WaitReason(&reason) && reason == kWaitRemainPaper;
  if (state_.waitHandlerRunning) trace.Printf(L"m_bDispWaitDlg == TRUE\n");
  Apply(pellark::OnWaitRequest(Refresh(), static_cast<uint32_t>(lParam), paperWait));
}

void CDetail::OnDuoSendRev(WPARAM channel, LPARAM length) {
  if (!AcceptsReplies(state_)) return;
  for (CDuoCmdChnl* c : {commandChannel_.get(), remainChannel_.get(), resetChannel_.get()}) {
    if (!c || static_cast<WPARAM>(static_cast<uint32_t>(c->GetChannelHandle())) != channel) continue;
    DuoCommandRecord reply;
    if (!c->GetReply(reply)) return;
    c->PopReply();
    if (c == commandChannel_.get()) {
      if (CommandReplyEnablesButtons(reply.Reply(), reply.ReplyLength())) view_.SetPopupButtonSwitch(true);
    } else if (c == remainChannel_.get()) {
      if (length > 0) OnInkRemainReply(reply);
    } else {
      OnResetReply(reply, length);
    }
    return;
  }
}

void CDetail::OnProgressIFStatus(WPARAM source, LPARAM job) {
  CTraceScope trace(L"CDetail::OnProgressIFStatus");
  trace.Printf(L"Enter CDetail::OnProgressIFStatus source = %d, lParam = %#x\n", static_cast<int>(source),
               static_cast<unsigned>(job));
  if (!ProgressUpdateRuns(Refresh())) {
    trace.Printf(L"progress update held: end %d, wait dialogs %d, progress timer %d\n",
                 state_.processEnd ? 1 : 0, state_.waitHandlerRunning ? 1 : 0, state_.useProgressTimer ? 1 : 0);
    return;
  }
  ProgressTimer();
  std::unique_ptr<CProgressInfo> copy;
  std::unique_ptr<CPrinterStatus> status = GetRkvDispInfoPrt(&copy);
  const int type = CheckDialogCondition(status.get(), *copy);
  Apply(AfterProgressUpdate(Refresh(), type, copy->IsComplete()));
}

}  // namespace pellark
