// The tray agent's window object: one hidden window that owns the
// notification-area icon of one printer, the icon's menu and two timers. The
// whole class lives in this folder, by role: main_frame.cpp its lifetime,
// icon, menu loading, printer check and clean-up; main_frame_window.cpp its window class and message
// switch with the handlers of the icon, the timers and the close;
// main_frame_startup.cpp and main_frame_settings.cpp its start-up and the
// settings that decide about the icon; main_frame_commands.cpp the menu's
// commands. It owns its collaborators: the menu (CTrayMenu over the driver's
// CMenuValues), the printer checks (CPrinterCheck) and the utility calls
// (CUtyCall), whose rules without a window are in the *_model files.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/tray/frame/menu_ids.h"
#include "monitor/tray/frame/menu_values.h"
#include "monitor/tray/frame/printer_check.h"
#include "monitor/tray/frame/tray_menu.h"
#include "monitor/tray/frame/uty_call.h"

namespace quillon {

constexpr UINT WM_TRAYICON_NOTIFY = 1124;
constexpr UINT WM_TRAYICON_CHANGED = 1224;
// Posted by the utility thread to the tray window when its call has ended.
constexpr UINT WM_TRAYICON_UTILITY_DONE = WM_APP + 1;
constexpr UINT kMonitoringCheckPeriodMs = 3000;
constexpr wchar_t kTrayWindowClass[] = L"TrayIconWClass";
constexpr wchar_t kTrayWindowTitle[] = L"RKV3 TrayIcon";
// The agent's kind in the shared window table.
constexpr int kTrayWindowKind = 3;
// Timers of the tray window: the printer check and the monitoring check.
constexpr UINT_PTR kPrinterCheckTimer = 2;
constexpr UINT_PTR kMonitoringCheckTimer = 4;
// Icons 700, 701 and 702 of the resource library, chosen by index 0 to 2.
constexpr int kTrayIconCount = 3;
constexpr int kFirstTrayIconId = IDI_TRAY_ICON_0;
// The tip holds 127 characters and its terminator.
constexpr size_t kTipChars = 128;

// The size the notify record is handed over with: the version-2 layout the
// 32-bit program has always used, the whole record in the 64-bit build.
#if defined(__i386__)
constexpr DWORD kNotifyIconDataSize = NOTIFYICONDATAW_V2_SIZE;
static_assert(NOTIFYICONDATAW_V2_SIZE == 936, "the 32-bit notify record is 936 bytes");
// The stock-icon record the menu's shield is drawn from.
static_assert(sizeof(SHSTOCKICONINFO) == 536, "the 32-bit stock-icon record is 536 bytes");
#else
constexpr DWORD kNotifyIconDataSize = sizeof(NOTIFYICONDATAW);
#endif

// Texts of the agent's messages, by index.
enum TrayText {
  kTextCaption = 0,
  kTextStatusWindowFailed,
  kTextPreferencesFailed,
  kTextNoMemory,
  kTextFileNotFound,
  kTrayTextCount,
};

class CMainFrame {
 public:
  CMainFrame();
  // Releases the table entry, the icon and the menu; 0.
  virtual BOOL DestroyWindow();
  virtual ~CMainFrame();
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Registers the class and creates the (hidden) window; TRUE when the
  // window exists.
  BOOL Create(const wchar_t* className, const wchar_t* title, DWORD style, HINSTANCE instance);

  // 1 run, 0 end, -1 end and switch the icon off for this printer.
  int StartUp();
  // 1 when this agent is the printer's only one; 0 when it must end.
  int DuplicationChk();
  // Stores the agent's window in the shared window table.
  int SethWindow();

  // 1 the icon is wanted (the resource library path is set); 0 the
  // settings cannot be had now; -1 the icon is switched off for the printer.
  int LoadRegSet();
  // 1, or 0 when the library cannot be loaded (the user is told).
  int LoadResDll(const std::wstring& path);
  // 1 when the printer's "TrayIconEnable" was set to 0.
  int DisableIconReg();

  // Adds the icon, or changes it; 1 on success.
  int SetTrayIcon(int index, bool add);
  // Re-reads "TrayIconSelected" of the printer's record and shows it.
  int OnIconChanged();

  // The menu from the resource library: the printer's item, the library's
  // items and the extra items; then the timers. 0 when menu 801 is missing.
  int LoadTrayMenu();

  // Menu commands.
  void OnPrinterStatus();
  void OnMonitoringPreferences();
  int StartRKVExe(const std::wstring& program, int preferences);
  void OnUniAux(int id);
  BOOL StartExe(const std::wstring& commandLine);

  // The icon's mouse messages; 1 when the agent closes.
  int OnTrayNotify(WPARAM wParam, LPARAM mouseMessage);
  void OnTimer(UINT_PTR id);
  // 1 while the printer exists, cannot be asked about, or a utility runs;
  // 0 when it is gone (its Run value, command file and record are removed).
  int ChkDelPrn();
  // Waits until no utility runs.
  int CheckUtyCall();
  // WM_CLOSE: false when the close waits for a running utility.
  bool OnClose();
  // The utility thread has ended: a close that waited is carried out.
  void OnUtilityDone();

  HWND Window() const { return m_hWnd; }
  CTrayMenu& Menu() { return m_Menu; }
  const CMenuValues& MenuValues() const { return m_MenuValues; }
  CUtyCall& UtyCall() { return m_UtyCall; }
  UINT TrayIconEndTime = 0;
  // The name the agent is known by: the printer's, else the port's.
  const std::wstring& TableName() const;
  // Frees the resource and bitmap libraries once their contents are copied.
  void FreeResourceModules();
  // The window's object, for the window procedure.
  static CMainFrame* FromWindow(HWND window);

  // The printer the agent serves (260 characters each, terminator included).
  std::wstring m_szModelID;
  std::wstring m_szPrinterName;
  std::wstring m_szPortName;
  std::wstring m_szDriverName;
  int32_t m_fRemove = 0;
  int32_t m_fIconInstall = 0;

  // The record's key path and the profile, once the start-up found them.
  std::wstring m_szSettingsKey;
  std::wstring m_szProfilePath;
  std::wstring m_szResPath;
  int32_t TrayIconSelected = 0;

  std::wstring m_szTexts[kTrayTextCount];

 private:
  friend LRESULT CALLBACK TrayIconWndProc(HWND, UINT, WPARAM, LPARAM);

  HWND m_hWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  common::UniqueHandle m_hMapping;  // the shared window table while the agent is registered
  NOTIFYICONDATAW m_nid = {};
  bool m_fIconAdded = false;
  common::UniqueIcon m_hIcons[kTrayIconCount];
  common::UniqueModule m_hResModule;
  common::UniqueModule m_hBmpModule;  // empty when the resource library serves for bitmaps too
  bool m_fCloseAfterUtility = false;
  // The collaborators read the names above as they stand.
  CMenuValues m_MenuValues{m_szPrinterName, m_szDriverName};
  CTrayMenu m_Menu{m_MenuValues};
  CPrinterCheck m_PrinterCheck{m_szPrinterName, m_szPortName, m_szDriverName};
  // Declared last: its thread may still use the frame's window while it ends.
  CUtyCall m_UtyCall;
};

LRESULT CALLBACK TrayIconWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The icon shown for a "TrayIconSelected" value: 0 to 2 as they stand, any
// other value as 0, as the monitoring preferences read it.
int TrayIconIndex(int32_t selected);

}  // namespace quillon
