// CLaunchWaitDlg: runs one of the maker's utility programs and returns when
// it ends, as an invisible modal dialog (template 111) so that the owner
// stays disabled meanwhile. The status window's trouble-shooting command
// reaches it through RunLaunchWait.
#pragma once

#include <windows.h>

#include <thread>

#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/dialogs/launch_wait/launch_wait_model.h"

namespace pellark {

// Runs the program with the printer's names and `option`, owned by `owner`,
// from the monitor context's resource library; the dialog's result (IDOK),
// -1 when it could not start.
INT_PTR RunLaunchWait(HWND owner, const LaunchWaitParameters& parameters);

class CLaunchWaitDlg : public CBaseDlg {
 public:
  explicit CLaunchWaitDlg(HWND parent);
  // The worker never outlives the object: it is joined here too.
  ~CLaunchWaitDlg() override;

  void SetParameters(const std::wstring& program, const std::wstring& printer, const std::wstring& driver,
                     const std::wstring& port, const std::wstring& model, const std::wstring& option);
  // The modal run; the worker is joined before it returns.
  INT_PTR DoModal() override;
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  const LaunchWaitParameters& Parameters() const { return parameters_; }

 private:
  void Work(HWND dialog);
  void JoinWorker();

  LaunchWaitParameters parameters_;
  std::thread worker_;  // declared last: it ends before the state it uses
};

}  // namespace pellark
