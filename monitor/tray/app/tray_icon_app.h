// The tray agent's process: from its command line to its window, and the
// clean-up of its start-up entry.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "monitor/tray/app/tray_command_line_info.h"
#include "monitor/tray/entry/command_file.h"
#include "monitor/tray/frame/main_frame.h"

namespace quillon {

class CTrayIconApp {
 public:
  CTrayIconApp() = default;
  ~CTrayIconApp();
  CTrayIconApp(const CTrayIconApp&) = delete;
  CTrayIconApp& operator=(const CTrayIconApp&) = delete;

  // 1 when the window runs, 0 when the agent is to end.
  int InitInstance(const wchar_t* commandLine, HINSTANCE instance);
  // Deletes the window object; releases the registry redirection.
  int ExitInstance();
  // Gives an agent that is still ending time to go.
  void WaitPreviousInstance(const CTrayCommandLineInfo& info);

  // Deletes the agent's Run value: the printer's, or without a printer name
  // the one that starts the agent with this command file. 1 when deleted.
  static int DeleteStartupReg(const std::wstring& printer, const std::wstring& commandFile);
  // Deletes the command file that a Run value names (only the agent's own
  // kind of file). 1 when deleted.
  static int DelOldIconRegFile(HKEY root, const wchar_t* keyPath, const wchar_t* valueName);

  CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

 private:
  std::unique_ptr<CMainFrame> m_pMainFrame;
  bool m_fRedirLoaded = false;
};

}  // namespace quillon
