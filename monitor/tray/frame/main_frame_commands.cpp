// What the tray menu's commands do: the status window and the preferences
// through the status program, the extra items as a utility call, the driver
// update, a program with a command file, or a program or document opened by
// the shell. Commands start other processes and wait for nothing.
#include <windows.h>

#include <vector>

#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/printer_info.h"
#include "monitor/core/launch/launch_params.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/tray/frame/main_frame.h"
#include "monitor/tray/frame/shell_open.h"
#include "monitor/tray/frame/tray_menu_model.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

namespace {

// Writes the text and its terminating zero to a new temporary file; the
// file's path, empty on failure.
std::wstring WriteCommandFile(pellark::TempFile& file, const std::wstring& text) {
  std::vector<uint8_t> bytes = pellark::LaunchFileBytes(text);
  bytes.push_back(0);
  bytes.push_back(0);
  DWORD written = 0;
  if (!file.Write(bytes.data(), static_cast<DWORD>(bytes.size()), &written) || written != bytes.size()) {
    return std::wstring();
  }
  return file.FileName();
}

// The printer's port as the spooler has it now; the window's own stays when
// the spooler cannot tell. False when the port does not fit.
bool RefreshPort(const std::wstring& printer, std::wstring& port) {
  if (printer.empty()) return true;
  std::wstring driver;
  std::wstring current;
  if (!pellark::GetPrinterDriverAndPort(printer, driver, current)) return true;
  if (!pellark::FitsPathBuffer(current)) return false;
  port = current;
  return true;
}

}  // namespace

void CMainFrame::OnPrinterStatus() {
  TrayLog(L"CMainFrame::OnPrinterStatus : start");
  std::wstring program;
  if (!pellark::GetRunExePath(program, m_szDriverName, m_szModelID, m_szPrinterName) || !StartRKVExe(program, 0)) {
    pellark::MessageBoxRtl(m_hWnd, m_szTexts[kTextStatusWindowFailed].c_str(), m_szTexts[kTextCaption].c_str(), MB_OK);
  }
}

void CMainFrame::OnMonitoringPreferences() {
  TrayLog(L"CMainFrame::OnMonitoringPreferences : start");
  std::wstring program;
  if (!pellark::GetRunExePath(program, m_szDriverName, m_szModelID, m_szPrinterName) || !StartRKVExe(program, 1)) {
    pellark::MessageBoxRtl(m_hWnd, m_szTexts[kTextPreferencesFailed].c_str(), m_szTexts[kTextCaption].c_str(), MB_OK);
  }
}

int CMainFrame::StartRKVExe(const std::wstring& program, int preferences) {
  TrayLog(L"CMainFrame::StartRKVExe : start");
  if (!RefreshPort(m_szPrinterName, m_szPortName)) return 0;
  TrayLogStr(L"PrinterName", m_szPrinterName.c_str());
  TrayLogStr(L"PortName", m_szPortName.c_str());
  TrayLogStr(L"ModelID", m_szModelID.c_str());
  const std::wstring text = StatusCommandText(m_szPrinterName, m_szPortName, m_szModelID, preferences != 0);
  TrayLogStr(L"CommandFile", text.c_str());
  pellark::TempFile file;
  const std::wstring path = WriteCommandFile(file, text);
  if (path.empty()) return 0;
  std::wstring commandLine;
  if (!pellark::BuildLaunchCommandLine(program, path, commandLine) || !StartExe(commandLine)) {
    file.Delete();
    return 0;
  }
  return 1;
}

BOOL CMainFrame::StartExe(const std::wstring& commandLine) {
  TrayLogStr(L"CMainFrame::StartExe : lpszCmdLine", commandLine.c_str());
  return pellark::RunCommandLine(commandLine) ? TRUE : FALSE;
}

void CMainFrame::OnUniAux(int id) {
  TrayLogInt(L"CMainFrame::OnAux : id", id);
  const std::wstring param = m_MenuValues.MenuValue(id);
  TrayLogStr(L"CMainFrame::OnAux : Param", param.c_str());
  if (param.empty()) return;

  if (id >= kFirstShellId) {
    TrayLog(L"over ID:950 param");
    const ShellTarget shell = SplitShellParam(param);
    TrayLogStr(L"ExeName", shell.target.c_str());
    TrayLogStr(L"parameter", shell.arguments.c_str());
    ShellOpenSeam().Active().Open(shell.target, shell.arguments);
    return;
  }

  if (CUtyCall::IsUtyCallMenu(m_szDriverName, m_szPrinterName, m_szModelID, param)) {
    TrayLogStr(L"CMainFrame::OnUniAux : UtyCall Param", param.c_str());
    m_UtyCall.StartUtyCall(m_szPrinterName, param, m_hWnd, WM_TRAYICON_UTILITY_DONE);
    return;
  }
  std::wstring updateName;
  std::wstring updateFolder;
  if (m_MenuValues.GetDriverUpdateExeName(updateName, &updateFolder) && ContainsName(param, updateName)) {
    TrayLog(L"DriverUpdate(Unicode)");
    const ShellTarget update = DriverUpdateCommand(param, updateFolder);
    TrayLogStr(L"Driver update exe", update.target.c_str());
    TrayLogStr(L"Driver update param", update.arguments.c_str());
    ShellOpenSeam().Active().Open(update.target, update.arguments);
    return;
  }

  if (!RefreshPort(m_szPrinterName, m_szPortName)) return;
  TrayLogStr(L"CMainFrame::OnUniAux : printer name", m_szPrinterName.c_str());
  TrayLogStr(L"CMainFrame::OnUniAux : port name", m_szPortName.c_str());
  TrayLogStr(L"CMainFrame::OnUniAux : model id", m_szModelID.c_str());
  TrayLogStr(L"CMainFrame::OnUniAux : driver name", m_szDriverName.c_str());
  const ProgramItem item = SplitProgramParam(param);
  if (!item.valid || item.program.empty() || item.program.find(L'"') != std::wstring::npos) {
    TrayLog(L"CMainFrame::OnUniAux : program refused");
    return;
  }
  if (!item.hasParameters) {
    // Quoted, so a folder with a blank cannot start a shorter program.
    StartExe(L"\"" + item.program + L"\"");
    return;
  }
  const std::wstring text =
      ProgramCommandText(item.parameters, m_szPrinterName, m_szModelID, m_szDriverName, m_szPortName);
  TrayLogStr(L"CMainFrame::OnUniAux : command line", text.c_str());
  pellark::TempFile file;
  const std::wstring path = WriteCommandFile(file, text);
  if (path.empty()) return;
  std::wstring commandLine;
  if (!pellark::BuildLaunchCommandLine(item.program, path, commandLine)) {
    file.Delete();
    return;
  }
  // The started program owns the file from here on.
  StartExe(commandLine);
}

}  // namespace quillon
