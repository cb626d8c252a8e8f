/*
 * Keeps a notification-area icon for one printer and the window that receives its messages. Create
 * passes the object to the window, and TrayIconWndProc stores it there and routes later messages
 * back to it. WM_TRAYICON_CHANGED makes OnIconChanged read the user's choice from the registry and
 * swap the picture through SetTrayIcon; WM_DESTROY stops the timers, gives up the window's slot in
 * the shared map and removes the icon. SetTrayIcon has to run with `add` set first, because that
 * fills m_nid and loads the icons a later change uses.
 */
#include "monitor/tray/icon/main_frame.h"

#include "monitor/core/registry/registry_key.h"
#include "monitor/core/window_table/window_table.h"
#include "monitor/tray/app/log/tray_log.h"

namespace quillon {

// Keeps the index inside the icon array whatever number the registry holds; with an out-of-range
// value the first icon is shown.
int TrayIconIndex(int32_t selected) { return selected >= 0 && selected < kTrayIconCount ? selected : 0; }

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
  // DestroyWindow leaves m_hWnd set, so the handle may name a window that is already gone.
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    // The window outlives the object only when the start-up ended early; it
    // must not reach this object any more.
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hWnd);
  }
  // With the user data cleared above, WM_DESTROY no longer reaches this object, so an icon still
  // shown has to be removed here.
  if (m_fIconAdded) {
    ::Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_fIconAdded = false;
  }
}

CMainFrame* CMainFrame::FromWindow(HWND window) {
  return reinterpret_cast<CMainFrame*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// A queue known only by its port goes by the port name.
const std::wstring& CMainFrame::TableName() const { return m_szPrinterName.empty() ? m_szPortName : m_szPrinterName; }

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
  m_hWnd = ::CreateWindowExW(WS_EX_LEFT, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, instance, this);
  TrayLogInt(L"hWnd", static_cast<int>(reinterpret_cast<intptr_t>(m_hWnd)));
  return m_hWnd ? TRUE : FALSE;
}

void CMainFrame::FreeResourceModules() {
  m_hBmpModule.reset();
  m_hResModule.reset();
}

int CMainFrame::SetTrayIcon(int index, bool add) {
  TrayLog(L"CMainFrame::SetTrayIcon : start");
  const int shown = TrayIconIndex(index);
  // The tip names the printer; a longer name is cut to what the tip holds.
  const std::wstring& name = TableName();
  // One place is kept for the terminating null, so a name of exactly kTipChars characters already
  // loses its last one.
  const size_t tipLength = name.size() < kTipChars ? name.size() : kTipChars - 1;
  if (!add) {
    // A change needs an icon that was added: it sends the m_nid filled then, with only the picture
    // replaced.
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
  // All icons are loaded at once, so a later change only picks another handle. They are loaded
  // without LR_SHARED, which makes this object their owner.
  for (int i = 0; i < kTrayIconCount; ++i) {
    m_hIcons[i].reset(static_cast<HICON>(::LoadImageW(m_hResModule.get(), MAKEINTRESOURCEW(kFirstTrayIconId + i),
                                                      IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
  }
  m_nid.hIcon = m_hIcons[shown].get();
  // Remembered so that the icon is deleted once, by DestroyWindow or by the destructor.
  m_fIconAdded = ::Shell_NotifyIconW(NIM_ADD, &m_nid) != FALSE;
  TrayLogInt(L"Shell_NotifyIcon(NIM_ADD)", m_fIconAdded ? 1 : 0);
  return m_fIconAdded ? 1 : 0;
}

int CMainFrame::OnIconChanged() {
  TrayLog(L"CMainFrame::OnIconChanged : start");
  if (m_szSettingsKey.empty()) return 0;
  pellark::CRegistryKey key(HKEY_CURRENT_USER, m_szSettingsKey.c_str(), false, KEY_READ);
  if (!key.IsOpen()) return 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  DWORD type = 0;
  // `size` goes in as the room available and comes back as the value's length. A missing value, or
  // one that is not four bytes long, leaves the present icon, and the method still returns 1.
  if (::RegQueryValueExW(key.Handle(), L"TrayIconSelected", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
          ERROR_SUCCESS &&
      size == sizeof value) {
    TrayIconSelected = static_cast<int32_t>(value);
    TrayLogInt(L"TrayIconSelected", TrayIconSelected);
    SetTrayIcon(TrayIconSelected, false);
  }
  ::UpdateWindow(m_hWnd);
  return 1;
}

// Runs while the window is being destroyed and does not destroy it itself. What it gives up is
// marked as gone, so the destructor does not remove the icon a second time.
BOOL CMainFrame::DestroyWindow() {
  TrayLog(L"CMainFrame::DestroyWindow : start");
  if (m_hWnd) ::KillTimer(m_hWnd, kMonitoringCheckTimer);
  if (m_hMapping) {
    // The slot holds this window once it registered, the start-up's
    // placeholder before; a newcomer's window is left alone.
    const uint32_t registered = m_hWnd ? pellark::WindowValue(m_hWnd) : pellark::kPlaceholderWindowValue;
    pellark::ReleaseMapPrinter(m_hMapping.get(), m_szPrinterName, m_szPortName, kTrayWindowKind, registered);
    // Closed only after the slot is released, since the release works on this mapping.
    m_hMapping.reset();
  }
  if (m_fIconAdded) {
    ::Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_fIconAdded = false;
  }
  if (m_hWnd) ::KillTimer(m_hWnd, kPrinterCheckTimer);
  return 0;
}

LRESULT CALLBACK TrayIconWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // CreateWindowExW delivers the object's pointer with this message. Messages that arrive earlier
  // find no frame and get only the default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  CMainFrame* frame = CMainFrame::FromWindow(window);
  if (frame) {
    switch (message) {
      case WM_DESTROY:
        TrayLog(L"WM_DESTROY");
        frame->DestroyWindow();
        ::PostQuitMessage(0);
        break;
      case WM_CLOSE:
        TrayLog(L"WM_CLOSE");
        break;
      case WM_TRAYICON_CHANGED:
        frame->OnIconChanged();
        break;
      default:
        break;
    }
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace quillon
