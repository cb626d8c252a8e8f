// The tray window's start-up: one agent per printer, the checks that decide
// whether the printer gets an icon, and the icon itself.
#include <windows.h>

#include <cstdint>

#include "common/win32/named_mutex_lock.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/names/kernel_object_name.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/window_table/window_table.h"
#include "monitor/tray/frame/main_frame.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

namespace {

// The table's check and the store of the agent's own window are one step
// for all agents of a printer: two agents started together must not both
// find the entry free. A wedged holder costs a later agent this long.
constexpr wchar_t kStartMutexPrefix[] = L"RKV3 TrayIcon Start /";
constexpr DWORD kStartMutexWaitMs = 10000;

// Stores `window` as the name's window of the kind in the named table.
int SethWindowSub(const std::wstring& tableName, const std::wstring& printer, const std::wstring& port, HWND window,
                  int kind) {
  TrayLog(L"enter : SethWindowSub");
  TrayLogStr(L"MapName", tableName.c_str());
  TrayLogStr(L"PrnName", printer.c_str());
  TrayLogStr(L"PortName", port.c_str());
  TrayLogInt(L"hWnd", static_cast<int>(reinterpret_cast<intptr_t>(window)));
  TrayLogInt(L"AppSel", kind);
  common::UniqueHandle table = pellark::OpenMapPrinterTable(tableName);
  if (!table) return -1;
  HWND other = nullptr;
  const std::wstring& name = printer.empty() ? port : printer;
  return pellark::CheckMapPrinter(table, name, kind, pellark::WindowValue(window), &other) == 0 ? 1 : -1;
}

}  // namespace

int CMainFrame::SethWindow() {
  std::wstring tableName;
  if (pellark::GetMapTableName(TableName(), tableName) == 0) return -1;
  return SethWindowSub(tableName, m_szPrinterName, m_szPortName, m_hWnd, kTrayWindowKind);
}

int CMainFrame::DuplicationChk() {
  TrayLog(L"CMainFrame::DuplicationChk : start");
  const common::NamedMutexLock lock(pellark::KernelObjectName(kStartMutexPrefix, TableName()), kStartMutexWaitMs);
  if (!lock.held()) TrayLog(L"Start lock not taken");
  HWND first = nullptr;
  TrayLog(L"enter : CheckMapPrinter");
  const int result =
      pellark::MultiExecuteCheck(m_szPrinterName, m_szPortName, kTrayWindowKind, pellark::kPlaceholderWindowValue,
                                 &first, &m_hMapping);
  TrayLog(result == 0 ? L"exit : CheckMapPrinter(0)" : result == 1 ? L"exit : CheckMapPrinter(1)"
                                                                    : L"exit : CheckMapPrinter(2)");
  if (result == 0) {
    SethWindow();
    return 1;
  }
  if (result == 1 && first) {
    if (m_fRemove) {
      TrayLog(L"Post WM_CLOSE to the running agent");
      ::PostMessageW(first, WM_CLOSE, 0, 0);
    } else {
      TrayLog(L"Post WM_TRAYICON_CHANGED to the running agent");
      ::PostMessageW(first, WM_TRAYICON_CHANGED, 0, 0);
    }
    m_hMapping.reset();
    return 0;
  }
  pellark::MessageBoxRtl(nullptr, m_szTexts[kTextNoMemory].c_str(), m_szTexts[kTextCaption].c_str(), MB_OK);
  m_hMapping.reset();
  return 0;
}

int CMainFrame::StartUp() {
  TrayLog(L"CMainFrame::StartUp : start");
  m_szTexts[kTextCaption] = L"NAVIR Rekavo 3";
  m_szTexts[kTextStatusWindowFailed] = L"\r\nUnable to open Printer Status window for this printer.";
  m_szTexts[kTextPreferencesFailed] = L"\r\nUnable to open Monitoring Preferences window for this printer.";
  m_szTexts[kTextNoMemory] = L"Insufficient memory.";
  m_szTexts[kTextFileNotFound] = L"Could not find specified file.";

  if (!DuplicationChk()) return 0;
  if (m_fRemove) {
    if (m_hMapping) {
      // The check registered the placeholder and SethWindow replaced it with
      // this agent's window: whichever of the two the slot holds is cleared.
      // A newcomer's window registered over them is left alone.
      for (const uint32_t own : {pellark::WindowValue(m_hWnd), pellark::kPlaceholderWindowValue}) {
        pellark::ClearMapWindow(m_hMapping.get(), TableName(), kTrayWindowKind, own);
      }
      m_hMapping.reset();
    }
    return 0;
  }
  if (pellark::IsRkvInvalid(m_szPrinterName)) {
    TrayLog(L"Rkv is invalid.");
    return -1;
  }
  // Settings that cannot be read now end this start only: the next logon
  // tries again. Only the user's choice switches the icon off.
  if (!pellark::GetProfilePath(m_szProfilePath, m_szDriverName, m_szModelID, m_szPrinterName)) {
    TrayLog(L"No profile");
    return 0;
  }
  const int wanted = LoadRegSet();
  if (wanted != 1) return wanted;
  if (!LoadResDll(m_szResPath)) return 0;
  // The icons, menu texts and bitmaps are copied by then: the libraries go.
  const int ready = SetTrayIcon(TrayIconSelected, true) && LoadTrayMenu();
  FreeResourceModules();
  return ready ? 1 : 0;
}

}  // namespace quillon
