// CWaitDlg: switches the status agent on or off, through the driver's
// agent-control library or the bidirectional library's setup program, and
// shows a small wait dialog until the switch reports back.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/agent_control/agent_control.h"

namespace pellark {

// Starts the setup program with the switch for `on`, replying to `window`
// (null: no window to reply to). 1 when it started; 0 when the program's
// folder is not registered or the program does not start.
int StartSetupProgram(HWND window, bool on);

class CWaitDlg {
 public:
  // The resource library is loaded from `resourceFile` and freed with the
  // object; the second form also readies the agent control for the driver.
  CWaitDlg(const std::wstring& resourceFile, HWND parent);
  CWaitDlg(const std::wstring& driver, const std::wstring& printer, const std::wstring& resourceFile, HWND parent);
  virtual ~CWaitDlg();
  CWaitDlg(const CWaitDlg&) = delete;
  CWaitDlg& operator=(const CWaitDlg&) = delete;

  // Mode 0 off, 1 on. Without a resource library, 0 at once; with template
  // 111, the wait dialog; without it, the switch alone. The switch's result.
  int DoModal(int mode);
  // 1 when a switch started that will report back, else 0.
  int SetSAgentEx(int mode);
  virtual BOOL OnInitDialog();

  HWND hWnd = nullptr;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void StopTimer();
  void Close();

  common::UniqueModule resources_;
  HWND parent_ = nullptr;
  int result_ = 0;
  UINT_PTR timer_ = 0;
  bool notStarted_ = false;
  int mode_ = 0;
  std::wstring driver_;
  std::wstring printer_;
  std::unique_ptr<CSAgentControl> agent_;
};

}  // namespace pellark
