// CDetail's dispatch: one flat switch that unpacks each message and calls
// its handler.
#include <windows.h>

#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/window/detail.h"

namespace pellark {

INT_PTR CDetail::DlgProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EmergencyMessage()) {
    // The watchdog saw the polling thread stall; the update runs here.
    if (!processEnd_) {
      ++emergencies_;
      UpdateStatus(1, 0);
    }
    return 1;
  }
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_MOVE:
      OnMoveMessage();
      return 0;
    case WM_SIZE:
      OnSizeMessage(wParam);
      return 1;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_ACTIVE && waitDialog_ && !::IsWindowVisible(hWnd)) ::SetForegroundWindow(waitDialog_);
      return 1;
    case WM_CLOSE: {
      HMENU menu = ::GetSystemMenu(hWnd, FALSE);
      const UINT state = menu ? ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) : 0;
      if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) == 0) EndWindow(IDCANCEL);
      return 0;
    }
    case WM_ENDSESSION:
      EndForSystem(false);
      return 0;
    case WM_DRAWITEM:
      view_.OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return 1;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (view_.GetDialogType() == RKV_DLGTYPE_HIDEPROGRESS && pos && (pos->flags & SWP_SHOWWINDOW)) {
        pos->flags = (pos->flags & ~SWP_SHOWWINDOW) | SWP_HIDEWINDOW;
      }
      return 0;
    }
    case WM_COPYDATA:
      OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      return 1;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 1;
    case WM_SYSCOMMAND:
      OnSysCommand(wParam);
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_CTLCOLORDLG:
      return reinterpret_cast<INT_PTR>(reinterpret_cast<HWND>(lParam) == hWnd ? ::GetStockObject(WHITE_BRUSH)
                                                                                 : nullptr);
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_MOVING: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r) {
        r->right = r->left + (windowSize_.right - windowSize_.left);
        r->bottom = r->top + (windowSize_.bottom - windowSize_.top);
      }
      return 1;
    }
    case WM_POWERBROADCAST:
      if (wParam != PBT_APMSUSPEND) return 1;
      EndForSystem(true);
      return 0;
    case WM_ENTERSIZEMOVE:
      moving_ = true;
      return 1;
    case WM_EXITSIZEMOVE:
      moving_ = false;
      ::GetWindowRect(hWnd, &windowSize_);
      return 1;
    case WM_QUERYNEWPALETTE:
      InvalidateRect(TRUE);
      return 1;
    case WM_USERADDJOB: {
      CTraceScope trace(L"CDetail::OnUserAddJob");
      trace.Printf(L"JobID : 0x%08x, Option : 0x%08x\n", static_cast<unsigned>(lParam), static_cast<unsigned>(wParam));
      meter_.AddPMJob(static_cast<uint32_t>(lParam), static_cast<uint32_t>(wParam));
      return 1;
    }
    case WM_USERDETAIL:
      OnUserDetail();
      return 1;
    case WM_DUO_SENDREV:
      if (!processEnd_) OnDuoSendRev(wParam, lParam);
      return 1;
    case WM_PROGRESSIF_STATUS:
      OnProgressIFStatus(wParam, lParam);
      return 1;
    case WM_PROGRESSIF_WAIT:
      if (!processEnd_) OnProgressIFWait(wParam, lParam);
      return 1;
    case WM_PROGRESSIF_JOBINIT:
      OnJobInit();
      return 1;
    case WM_RESULT_DUODEVICEID:
    case WM_RESULT_DUOSTCHANNEL:
    case WM_RESULT_DUOSTATUS:
      OnStatusResult(message, wParam);
      return 1;
    case WM_WAITDLG_OPEN:
      waitDialog_ = reinterpret_cast<HWND>(lParam);
      return 1;
    default:
      return 0;
  }
}

void CDetail::OnMoveMessage() {
  if (!rememberPosition_ || printerKey_.empty()) return;
  RECT r{};
  ::GetWindowRect(hWnd, &r);
  CRegistryKey key(HKEY_CURRENT_USER, printerKey_.c_str(), false, KEY_SET_VALUE);
  key.SetDword(L"PopupPOSX", static_cast<DWORD>(r.left));
  key.SetDword(L"PopupPOSY", static_cast<DWORD>(r.top));
}

void CDetail::OnSizeMessage(WPARAM kind) {
  if (kind != SIZE_MINIMIZED && kind != SIZE_RESTORED) return;
  const SizeMenu menu = MenuAfterSize(kind == SIZE_MINIMIZED, view_.GetDialogType());
  HMENU system = ::GetSystemMenu(hWnd, FALSE);
  if (system) {
    ::EnableMenuItem(system, SC_RESTORE, MF_BYCOMMAND | (menu.restoreEnabled ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(system, SC_MINIMIZE, MF_BYCOMMAND | (menu.minimizeGrayed ? MF_GRAYED : MF_ENABLED));
  }
  if (menu.renewTitle) view_.RenewTitle(kind);
}

void CDetail::OnTimer(UINT_PTR id) {
  CTraceScope trace(L"CDetail::OnTimer");
  trace.Printf(L"Enter CDetail::OnTimer nIDEvent = %d\n", static_cast<int>(id));
  if (id == kGraceTimerId) {
    StopGrace();
  } else if (id == kWaitTimerId) {
    ::PostMessageW(hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(waitJob_));
    ::KillTimer(hWnd, kWaitTimerId);
    waitJob_ = 0;
    trace.Printf(L"Exit CDetail::OnTimer nIDEvent == m_hWaitTimer\n");
  } else if (id == kProgressTimerId) {
    if (timerFlag_) {
      trace.Printf(L"Exit CDetail::OnTimer m_TimerFlag != 0\n");
      return;
    }
    timerFlag_ = true;
    ::KillTimer(hWnd, kProgressTimerId);
    useProgressTimer_ = false;
    ::SendMessageW(hWnd, WM_PROGRESSIF_STATUS, 1, 0);
    timerFlag_ = false;
  }
}

void CDetail::OnJobInit() {
  // The end waits for the progress thread, which may send this meanwhile:
  // after the end flag the window has nothing left to show it in.
  if (processEnd_) return;
  ProgressJobInfo job{};
  if (meter_.GetJobStatus(&job) == 1) {
    common::ScopedLock lock(lock_);
    progress_.SetProgressData(job);
    progress_.SetUpdateFlag(true);
  }
  view_.SetStopSwitch(true);
  view_.SetPopupButtonSwitch(true);
}

void CDetail::OnStatusResult(UINT message, WPARAM wParam) {
  CTraceScope trace(L"CDetail::OnStatusResult");
  if (processEnd_) {
    trace.Printf(L"process thread end:return 0\n");
    return;
  }
  const int32_t result = static_cast<int32_t>(static_cast<intptr_t>(wParam));
  if (message == WM_RESULT_DUOSTATUS) {
    if (troubleAidRunning_) return;
    UpdateStatus(4, result);
    return;
  }
  if (result == -1) ShowRegistryMessages();
  UpdateStatus(message == WM_RESULT_DUODEVICEID ? 2 : 3, result);
}

HBRUSH CDetail::OnCtlColorStatic(HDC dc, HWND control) {
  switch (BrushForStatic(::GetDlgCtrlID(control))) {
    case StaticBrush::kWhite:
      return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    case StaticBrush::kYellow:
      if (yellowBrush_) return static_cast<HBRUSH>(yellowBrush_.get());
      return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    case StaticBrush::kViews:
    default:
      return view_.OnCtlColorStatic(dc, control);
  }
}

void CDetail::EndForSystem(bool endWindow) {
  meter_.Destroy();
  if (endWindow) {
    EndWindow(IDCANCEL);
  } else {
    EndProc();
  }
}

}  // namespace pellark
