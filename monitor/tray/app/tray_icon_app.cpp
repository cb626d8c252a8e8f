/*
 * Takes the agent from its command line to a hidden main window. InitInstance parses the switches,
 * loads the registry redirection for the driver, makes sure of the model id, waits for an earlier
 * agent, and only then creates and starts the frame; a step that fails returns 0. When the frame's
 * StartUp reports -1, the Run value and command file that started the agent are removed as well.
 * ExitInstance undoes what was set up, and the destructor calls it too.
 */
#include "monitor/tray/app/tray_icon_app.h"

#include <commctrl.h>

#include "monitor/core/install/driver_values.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/tray/entry/command_file.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

namespace {

constexpr DWORD kAllUsersWaitMs = 2000;
constexpr DWORD kFirstWaitMs = 100;
constexpr DWORD kRunningAgentWaitMs = 1500;

}  // namespace

// Harmless after an explicit ExitInstance, which leaves no frame and a cleared redirection flag
// behind.
CTrayIconApp::~CTrayIconApp() { ExitInstance(); }

void CTrayIconApp::WaitPreviousInstance(const CTrayCommandLineInfo& info) {
  TrayLog(L"CTrayIconApp::WaitPreviousInstance : start");
  if (info.m_IconFrom == kIconFromAllUsers) {
    ::Sleep(kAllUsersWaitMs);
    return;
  }
  ::Sleep(kFirstWaitMs);
  // The window is looked for only after the first wait, so an agent that went in those 100 ms
  // costs nothing more. One still there makes the wait 1600 ms in all; a start with /R does not
  // wait for it.
  if (!info.m_fRemove && ::FindWindowW(kTrayWindowClass, kTrayWindowTitle)) ::Sleep(kRunningAgentWaitMs);
}

int CTrayIconApp::InitInstance(const wchar_t* commandLine, HINSTANCE instance) {
  TrayLog(L"CTrayIconApp::InitInstance : start");
  TrayLogStr(L"CommandLine", commandLine ? commandLine : L"");
  ::InitCommonControls();

  CTrayCommandLineInfo info(commandLine ? commandLine : L"");
  // The result is not used: after an unreadable command file the switches already stored may still
  // be enough, and the checks below decide that.
  info.Parse();

  // Needs the driver name from Parse. A result of -1 ends the start; with any result but 1 the
  // agent runs on without a redirection to unload.
  const int redirection = pellark::LoadRegistryRedirection(pellark::kRedirByDriver, info.m_szDriverName.c_str());
  TrayLogInt(L"LoadRegistryRedirection", redirection);
  if (redirection == -1) return 0;
  m_fRedirLoaded = redirection == 1;

  // Parse has tried this already, but before the redirection was loaded. A model id that is
  // already known returns at once.
  if (!info.FillModelId()) {
    TrayLog(L"No model id");
    return 0;
  }
  TrayLogStr(L"PrinterName", info.m_szPrinterName.c_str());
  TrayLogStr(L"DriverName", info.m_szDriverName.c_str());
  TrayLogStr(L"PortName", info.m_szPortName.c_str());
  TrayLogStr(L"ModelID", info.m_szModelID.c_str());
  TrayLogInt(L"IconFrom", info.m_IconFrom);
  TrayLogInt(L"Remove", info.m_fRemove);
  TrayLogInt(L"IconInstall", info.m_fIconInstall);
  WaitPreviousInstance(info);

  // With a printer name, the driver and port must be known or come from the printer. Without one
  // there is nobody to ask, so the port must have been given.
  if (!info.m_szPrinterName.empty() ? !info.FillDriverAndPort() : info.m_szPortName.empty()) {
    TrayLog(L"No printer data");
    return 0;
  }
  // Checked before the window exists, so a name that is too long leaves nothing to destroy.
  for (const std::wstring* name : {&info.m_szModelID, &info.m_szPrinterName, &info.m_szPortName, &info.m_szDriverName}) {
    if (!pellark::FitsPathBuffer(*name)) return 0;
  }

  m_pMainFrame = std::make_unique<CMainFrame>();
  CMainFrame& frame = *m_pMainFrame;
  if (!frame.Create(kTrayWindowClass, kTrayWindowTitle, WS_OVERLAPPEDWINDOW | WS_MINIMIZE, instance)) {
    TrayLog(L"CreateWindowEx failed");
    return 0;
  }
  // StartUp takes no arguments, so the names and flags have to be in the frame before it is
  // called.
  frame.m_szModelID = info.m_szModelID;
  frame.m_szPrinterName = info.m_szPrinterName;
  frame.m_szPortName = info.m_szPortName;
  frame.m_szDriverName = info.m_szDriverName;
  frame.m_fRemove = info.m_fRemove;
  frame.m_fIconInstall = info.m_fIconInstall;

  const int started = frame.StartUp();
  TrayLogInt(L"MainFrame.StartUp() : Result", started);
  if (started == 1) {
    ::ShowWindow(frame.Window(), SW_HIDE);
    ::UpdateWindow(frame.Window());
    return 1;
  }
  if (started == -1) {
    DeleteStartupReg(info.m_szPrinterName, info.m_szCommandFile);
    // Parse may have deleted the file already; the call then finds nothing to open, and its result
    // is not needed.
    info.DeleteCommandFile(info.m_szCommandFile);
    frame.DisableIconReg();
  }
  frame.DestroyWindow();
  return 0;
}

int CTrayIconApp::ExitInstance() {
  // The frame goes first, so its destructor still runs with the redirection loaded.
  m_pMainFrame.reset();
  if (m_fRedirLoaded) {
    pellark::UnloadRegistryRedirection();
    m_fRedirLoaded = false;
  }
  return 0;
}

int CTrayIconApp::DeleteStartupReg(const std::wstring& printer, const std::wstring& commandFile) {
  TrayLog(L"CTrayIconApp::DeleteStartupReg : start");
  pellark::CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS);
  if (!run.IsOpen()) return 0;
  // A printer name settles it: the value of that name is the only one tried, and the command file
  // is not searched for.
  if (!printer.empty()) return run.DeleteValue(printer.c_str());
  if (commandFile.empty()) return 0;
  // Only the value that starts an agent with this very file: another
  // program's value, empty or long, is skipped, never a reason to stop.
  const std::wstring agentArgument = L"/FU \"" + commandFile + L"\"";
  std::wstring name;
  std::wstring data;
  for (DWORD index = 0;; ++index) {
    const int read = run.EnumValue(index, name, data);
    if (read == 0) return 0;
    if (read < 0 || data.empty()) continue;
    // The quotes belong to the search text, so a longer file name that merely contains this one
    // does not match. Returning right after the deletion matters, because removing a value can
    // shift the indexes of an enumeration.
    if (data.find(agentArgument) != std::wstring::npos) return run.DeleteValue(name.c_str());
  }
}

int CTrayIconApp::DelOldIconRegFile(HKEY root, const wchar_t* keyPath, const wchar_t* valueName) {
  return DeleteRunValueCommandFile(root, keyPath, valueName);
}

}  // namespace quillon
