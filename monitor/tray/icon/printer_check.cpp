// The tray window's timers and its printer check: the agent ends when its
// printer is gone or its monitoring is switched off, and cleans up after a
// printer that is gone. Neither acts while a utility runs.
#include <windows.h>

#include "common/win32/library_loader.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/targets/printer_presence.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/tray/entry/command_file.h"
#include "monitor/tray/app/log/tray_log.h"
#include "monitor/tray/icon/main_frame.h"
#include "monitor/tray/icon/ordering_library_api.h"

namespace quillon {

namespace {

// Only the spooler's word that it does not know the printer makes it gone: a
// server that cannot be asked now must not cost the user the printer's
// start-up entry and preferences. A queue known by its port only is never
// looked up by name.
pellark::PrinterPresence PresenceOf(const std::wstring& printer) {
  if (printer.empty()) return pellark::PrinterPresence::kPresent;
  return pellark::PrinterPresenceSeam().Active().Query(printer);
}

void DeleteRecord(const std::wstring& name, int kind) {
  std::wstring path;
  if (pellark::GetTargetPrnKey(name, kind, path) != 0) return;
  const size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return;
  pellark::CRegistryKey list(HKEY_CURRENT_USER, path.substr(0, slash).c_str(), false, KEY_ALL_ACCESS);
  if (!list.IsOpen()) return;
  // A record that still holds a subkey stays.
  TrayLogInt(L"RegDeleteKey", static_cast<int>(::RegDeleteKeyW(list.Handle(), path.substr(slash + 1).c_str())));
}

void CloseOrdering(const std::wstring& driver, const std::wstring& printer) {
  const std::wstring file = pellark::CDatReader().GetPrivateRegStringByDriver(driver, pellark::DriverKeyPath(driver),
                                                                              pellark::driver_value::kOrderingLibrary);
  if (file.empty()) return;
  common::UniqueModule library = common::LoadOutsideModule(file);
  if (!library) return;
  const auto close =
      reinterpret_cast<OrderingCloseExW>(reinterpret_cast<void*>(::GetProcAddress(library.get(), kOrderingCloseEntry)));
  if (close && !printer.empty()) TrayLogInt(L"FY07DurvanCloseExW", close(printer.c_str()));
}

}  // namespace

int CMainFrame::CheckUtyCall() { return m_UtyCall.CheckUtyCall(kUtyCallWait); }

int CMainFrame::ChkDelPrn() {
  TrayLog(L"CMainFrame::ChkDelPrn : start");
  if (!m_UtyCall.CheckUtyCall(kUtyCallProbe)) return 1;
  if (m_fPrinterRemoved) return 0;
  switch (PresenceOf(m_szPrinterName)) {
    case pellark::PrinterPresence::kPresent:
      return 1;
    case pellark::PrinterPresence::kUnknown:
      TrayLog(L"Printer not reachable, kept");
      return 1;
    case pellark::PrinterPresence::kGone:
      break;
  }
  TrayLog(L"Printer deleted");
  if (m_hWnd) ::KillTimer(m_hWnd, kPrinterCheckTimer);
  const std::wstring& name = TableName();
  DeleteRunValueCommandFile(HKEY_CURRENT_USER, kRunKeyPath, name.c_str());
  {
    pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS);
    if (run.IsOpen()) run.DeleteValue(name.c_str());
  }
  DeleteRecord(name, m_szPrinterName.empty() ? pellark::kTargetByPort : pellark::kTargetByPrinter);
  CloseOrdering(m_szDriverName, m_szPrinterName);
  m_fPrinterRemoved = true;
  return 0;
}

void CMainFrame::OnTimer(UINT_PTR id) {
  if (!m_UtyCall.CheckUtyCall(kUtyCallProbe)) {
    TrayLog(L"return utility executing");
    return;
  }
  if (id == kMonitoringCheckTimer) {
    TrayLog(L"CMainFrame::OnTimer : Mask check");
    ::KillTimer(m_hWnd, kMonitoringCheckTimer);
    // Switched off by the user's setting, or the printer is gone; a printer
    // that cannot be asked now keeps its agent.
    const pellark::PrinterPresence presence = PresenceOf(m_szPrinterName);
    const bool off = presence == pellark::PrinterPresence::kGone ||
                     (presence == pellark::PrinterPresence::kPresent && pellark::IsRkvInvalid(m_szPrinterName));
    if (off) {
      ChkDelPrn();
      TrayLog(L"Post WM_CLOSE(1)");
      ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    } else {
      ::SetTimer(m_hWnd, kMonitoringCheckTimer, kMonitoringCheckPeriodMs, nullptr);
    }
  } else if (id == kPrinterCheckTimer) {
    TrayLog(L"CMainFrame::OnTimer : Printer check");
    ::KillTimer(m_hWnd, kPrinterCheckTimer);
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
  m_fCloseAfterUtility = false;
  ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

}  // namespace quillon
