// The tray window object's lifetime, its icon, and the clean-up at its end.
#include "monitor/tray/frame/main_frame.h"

#include "monitor/core/registry/registry_key.h"
#include "monitor/core/window_table/window_table.h"
#include "monitor/tray/frame/printer_check_model.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

// Puts one printer's icon into the notification area, changes it on request and takes it away at
// the end. SetTrayIcon with add set fills m_nid and m_hIcons, which later changes and the removal
// reuse, so the add has to come first. LoadTrayMenu reads the same resource library, so it too
// must run before FreeResourceModules. The destructor and DestroyWindow both remove the icon, and
// m_fIconAdded keeps the later one from deleting it again. An icon index outside 0 to 2 falls back
// to 0: 2 stays 2, while 3 and -1 become 0.
int TrayIconIndex(int32_t selected) { return selected >= 0 && selected < kTrayIconCount ? selected : 0; }

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    // The window outlives the object only when the start-up ended early; it
    // must not reach this object any more.
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hWnd);
  }
  // With the user data cleared above, WM_DESTROY finds no frame and DestroyWindow does not run for
  // it, so the icon must go here.
  if (m_fIconAdded) {
    ::Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_fIconAdded = false;
  }
  m_Menu.Destroy();
}

// Null until WM_NCCREATE has stored the object, and again after the destructor has cleared it.
CMainFrame* CMainFrame::FromWindow(HWND window) {
  return reinterpret_cast<CMainFrame*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

const std::wstring& CMainFrame::TableName() const { return AgentName(m_szPrinterName, m_szPortName); }

void CMainFrame::FreeResourceModules() {
  m_hBmpModule.reset();
  m_hResModule.reset();
}

int CMainFrame::SetTrayIcon(int index, bool add) {
  TrayLog(L"CMainFrame::SetTrayIcon : start");
  const int shown = TrayIconIndex(index);
  // The tip names the printer; a longer name is cut to what the tip holds.
  const std::wstring& name = TableName();
  // With 128 places, a name of 127 characters stays whole and one of 130 is cut to 127, leaving
  // the last place for the terminator.
  const size_t tipLength = name.size() < kTipChars ? name.size() : kTipChars - 1;
  if (!add) {
    if (!m_fIconAdded) return 0;
    m_nid.hIcon = m_hIcons[shown].get();
    return ::Shell_NotifyIconW(NIM_MODIFY, &m_nid) ? 1 : 0;
  }
  m_nid = NOTIFYICONDATAW{};
  m_nid.cbSize = kNotifyIconDataSize;
  m_nid.hWnd = m_hWnd;
  m_nid.uID = 0;
  m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nid.uCallbackMessage = WM_TRAYICON_NOTIFY;
  name.copy(m_nid.szTip, tipLength);
  m_nid.szTip[tipLength] = L'\0';
  for (int i = 0; i < kTrayIconCount; ++i) {
    // Loaded without LR_SHARED, so each icon belongs to this object and stays usable after the
    // library is freed.
    m_hIcons[i].reset(static_cast<HICON>(::LoadImageW(m_hResModule.get(), MAKEINTRESOURCEW(kFirstTrayIconId + i),
                                                      IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
  }
  m_nid.hIcon = m_hIcons[shown].get();
  m_fIconAdded = ::Shell_NotifyIconW(NIM_ADD, &m_nid) != FALSE;
  TrayLogInt(L"Shell_NotifyIcon(NIM_ADD)", m_fIconAdded ? 1 : 0);
  return m_fIconAdded ? 1 : 0;
}

int CMainFrame::LoadTrayMenu() {
  TrayLog(L"CMainFrame::LoadTrayMenu : start");
  HMODULE bitmaps = m_hBmpModule ? m_hBmpModule.get() : m_hResModule.get();
  if (!m_Menu.Load(m_hResModule.get(), bitmaps, TableName())) return 0;
  if (!m_szProfilePath.empty()) {
    TrayIconEndTime = ::GetPrivateProfileIntW(m_szModelID.c_str(), L"TrayIconEndTime", 0, m_szProfilePath.c_str());
    TrayLogInt(L"TrayIconEndTime", static_cast<int>(TrayIconEndTime));
    // A period of 0, also the result for a missing key, starts no printer check timer; a double
    // click or right click still checks the printer.
    if (TrayIconEndTime != 0) ::SetTimer(m_hWnd, kPrinterCheckTimer, TrayIconEndTime, nullptr);
  }
  ::SetTimer(m_hWnd, kMonitoringCheckTimer, kMonitoringCheckPeriodMs, nullptr);
  return 1;
}

int CMainFrame::OnIconChanged() {
  TrayLog(L"CMainFrame::OnIconChanged : start");
  if (m_szSettingsKey.empty()) return 0;
  pellark::CRegistryKey key(HKEY_CURRENT_USER, m_szSettingsKey.c_str(), false, KEY_READ);
  if (!key.IsOpen()) return 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  DWORD type = 0;
  if (::RegQueryValueExW(key.Handle(), L"TrayIconSelected", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
          ERROR_SUCCESS &&
      size == sizeof value) {
    // Kept as read, even when out of range; SetTrayIcon maps it to a valid icon.
    TrayIconSelected = static_cast<int32_t>(value);
    TrayLogInt(L"TrayIconSelected", TrayIconSelected);
    SetTrayIcon(TrayIconSelected, false);
  }
  ::UpdateWindow(m_hWnd);
  return 1;
}

BOOL CMainFrame::DestroyWindow() {
  TrayLog(L"CMainFrame::DestroyWindow : start");
  if (m_hWnd) ::KillTimer(m_hWnd, kMonitoringCheckTimer);
  if (m_hMapping) {
    // The slot holds this window once it registered, the start-up's
    // placeholder before; a newcomer's window is left alone.
    const uint32_t registered = m_hWnd ? pellark::WindowValue(m_hWnd) : pellark::kPlaceholderWindowValue;
    pellark::ReleaseMapPrinter(m_hMapping.get(), m_szPrinterName, m_szPortName, kTrayWindowKind, registered);
    m_hMapping.reset();
  }
  if (m_fIconAdded) {
    ::Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_fIconAdded = false;
  }
  m_Menu.Destroy();
  if (m_hWnd) ::KillTimer(m_hWnd, kPrinterCheckTimer);
  // Comes last so that a printer deleted in the meantime is still cleaned up as the agent ends.
  ChkDelPrn();
  return 0;
}

int CMainFrame::CheckUtyCall() { return m_UtyCall.CheckUtyCall(kUtyCallWait); }

int CMainFrame::ChkDelPrn() {
  TrayLog(L"CMainFrame::ChkDelPrn : start");
  // A running utility counts as "printer still there", so nothing is removed while it works.
  if (!m_UtyCall.CheckUtyCall(kUtyCallProbe)) return 1;
  // After one clean-up, later calls answer 0 without asking about the printer or removing anything
  // again.
  if (m_PrinterCheck.CleanedUp()) return 0;
  if (!m_PrinterCheck.Gone()) return 1;
  TrayLog(L"Printer deleted");
  if (m_hWnd) ::KillTimer(m_hWnd, kPrinterCheckTimer);
  m_PrinterCheck.CleanUp();
  return 0;
}

}  // namespace quillon
