// The tray window: its class, its window procedure (one flat switch) and the
// handlers it calls: the icon's mouse messages, the timers of the printer
// and monitoring checks, and the close. Every message also goes to the
// default window procedure, except a close that waits for a running utility.
// Neither timer acts while a utility runs.
#include <windows.h>

#include "monitor/tray/frame/main_frame.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

// Turns window messages into the agent's actions and steers its orderly end. Create hands the
// object to the window, and TrayIconWndProc fetches it back for each message and calls the
// matching handler. Handlers that want to end the agent don't destroy the window but post
// WM_CLOSE, so one path decides: OnClose lets it through or puts it off, the default procedure
// destroys the window, and WM_DESTROY cleans up and ends the message loop. A close put off is
// remembered in m_fCloseAfterUtility and posted again by OnUtilityDone.
BOOL CMainFrame::Create(const wchar_t* className, const wchar_t* title, DWORD style, HINSTANCE instance) {
  TrayLog(L"CMainFrame::Create : start");
  m_hInstance = instance;
  WNDCLASSW wc = {};
  wc.style = CS_BYTEALIGNWINDOW;
  wc.lpfnWndProc = TrayIconWndProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(1);
  wc.lpszClassName = className;
  ::RegisterClassW(&wc);
  // Messages already arrive during this call, while m_hWnd is still null; the last argument is
  // what WM_NCCREATE stores as the window's object.
  m_hWnd = ::CreateWindowExW(WS_EX_LEFT, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, instance, this);
  TrayLogInt(L"hWnd", static_cast<int>(reinterpret_cast<intptr_t>(m_hWnd)));
  return m_hWnd ? TRUE : FALSE;
}

int CMainFrame::OnTrayNotify(WPARAM, LPARAM mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDBLCLK:
      // A nonzero m_fIconInstall skips the printer check, so the status window is opened even if
      // the printer is gone.
      if (m_fIconInstall || ChkDelPrn()) {
        OnPrinterStatus();
        return 0;
      }
      TrayLog(L"Post WM_CLOSE(1)");
      ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
      return 1;
    case WM_RBUTTONDOWN: {
      if (!m_fIconInstall && !ChkDelPrn()) {
        TrayLog(L"Post WM_CLOSE(2)");
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return 1;
      }
      ::SetForegroundWindow(m_hWnd);
      ::SetFocus(m_hWnd);
      // Ctrl, Shift and Space held together during the right click close the agent instead of
      // showing the menu; bit 0x8000 means the key is down now.
      const bool held = (::GetAsyncKeyState(VK_CONTROL) & 0x8000) && (::GetAsyncKeyState(VK_SHIFT) & 0x8000) &&
                        (::GetAsyncKeyState(VK_SPACE) & 0x8000);
      if (held) {
        TrayLog(L"Post WM_CLOSE(3)");
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return 1;
      }
      if (!m_Menu.Popup()) return 0;
      POINT at = {};
      ::GetCursorPos(&at);
      HWND owner = ::GetAncestor(m_hWnd, GA_ROOT);
      if (!owner) owner = m_hWnd;
      ::DrawMenuBar(owner);
      ::TrackPopupMenu(m_Menu.Popup(), TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
      return 0;
    }
    default:
      return 0;
  }
}

void CMainFrame::OnTimer(UINT_PTR id) {
  // Returns before the timer is killed, so it keeps running and tries again after its next period.
  if (!m_UtyCall.CheckUtyCall(kUtyCallProbe)) {
    TrayLog(L"return utility executing");
    return;
  }
  if (id == kMonitoringCheckTimer) {
    TrayLog(L"CMainFrame::OnTimer : Mask check");
    ::KillTimer(m_hWnd, kMonitoringCheckTimer);
    // The timer is off during the check and set anew afterwards, so the 3000 ms count from the end
    // of a check. When monitoring ends it stays off and the close follows.
    if (m_PrinterCheck.MonitoringEnds()) {
      ChkDelPrn();
      TrayLog(L"Post WM_CLOSE(1)");
      ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    } else {
      ::SetTimer(m_hWnd, kMonitoringCheckTimer, kMonitoringCheckPeriodMs, nullptr);
    }
  } else if (id == kPrinterCheckTimer) {
    TrayLog(L"CMainFrame::OnTimer : Printer check");
    ::KillTimer(m_hWnd, kPrinterCheckTimer);
    // Same pattern as above, with the profile's period; ChkDelPrn has already removed the
    // printer's entries when it answers 0.
    if (m_fIconInstall || ChkDelPrn()) {
      ::SetTimer(m_hWnd, kPrinterCheckTimer, TrayIconEndTime, nullptr);
    } else {
      TrayLog(L"Post WM_CLOSE(2)");
      ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    }
  }
}

bool CMainFrame::OnClose() {
  if (m_UtyCall.CheckUtyCall(kUtyCallProbe)) return true;
  // Destroying the window now would leave the loop waiting for the utility:
  // the agent keeps answering and closes when the utility thread is done.
  TrayLog(L"Close after the utility");
  m_fCloseAfterUtility = true;
  return false;
}

void CMainFrame::OnUtilityDone() {
  TrayLog(L"CMainFrame::OnUtilityDone");
  if (!m_fCloseAfterUtility) return;
  // Cleared before the post, because the new WM_CLOSE asks OnClose again and may have to wait for
  // another utility.
  m_fCloseAfterUtility = false;
  ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK TrayIconWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent before WM_NCCREATE find no frame and get only the default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  CMainFrame* frame = CMainFrame::FromWindow(window);
  if (frame) {
    switch (message) {
      case WM_DESTROY:
        TrayLog(L"WM_DESTROY");
        // Waits first, since ChkDelPrn at the end of the clean-up would return at once while a
        // utility runs and skip a deleted printer.
        frame->CheckUtyCall();
        // The frame's own clean-up method, not the Windows call; the window is already being
        // destroyed here.
        frame->DestroyWindow();
        ::PostQuitMessage(0);
        break;
      case WM_CLOSE:
        TrayLog(L"WM_CLOSE");
        // Returning here keeps the message from DefWindowProcW, which would destroy the window.
        if (!frame->OnClose()) return 0;
        break;
      case WM_MEASUREITEM:
        // For this message a wParam of 0 means a menu sent it; other values are control
        // identifiers.
        if (wParam == 0) frame->Menu().OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        break;
      case WM_DRAWITEM:
        if (wParam == 0) frame->Menu().OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        break;
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDM_TRAY_STATUS_WINDOW) {
          frame->OnPrinterStatus();
        } else if (id == IDM_TRAY_PREFERENCES) {
          frame->OnMonitoringPreferences();
        } else if (id >= kFirstExtraId && id <= kLastCommandId) {
          frame->OnUniAux(id);
        }
        break;
      }
      case WM_TIMER:
        frame->OnTimer(wParam);
        break;
      case WM_TRAYICON_NOTIFY:
        frame->OnTrayNotify(wParam, lParam);
        break;
      case WM_TRAYICON_CHANGED:
        frame->OnIconChanged();
        break;
      case WM_TRAYICON_UTILITY_DONE:
        frame->OnUtilityDone();
        break;
      default:
        break;
    }
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace quillon
