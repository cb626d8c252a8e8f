// The launch-wait dialog's message switch and its worker.
#include "monitor/ui/dialogs/launch_wait/launch_wait_dialog.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {

INT_PTR RunLaunchWait(HWND owner, const LaunchWaitParameters& p) {
  CLaunchWaitDlg dialog(owner);
  dialog.SetParameters(p.program, p.printer, p.driver, p.port, p.model, p.option);
  return dialog.DoModal();
}

CLaunchWaitDlg::CLaunchWaitDlg(HWND parent) : CBaseDlg(IDD_LAUNCH_WAIT, parent) {}

CLaunchWaitDlg::~CLaunchWaitDlg() { JoinWorker(); }

void CLaunchWaitDlg::SetParameters(const std::wstring& program, const std::wstring& printer,
                                   const std::wstring& driver, const std::wstring& port, const std::wstring& model,
                                   const std::wstring& option) {
  parameters_ = LaunchWaitParameters{program, printer, driver, port, model, option};
}

INT_PTR CLaunchWaitDlg::DoModal() {
  const INT_PTR result = CBaseDlg::DoModal();
  JoinWorker();
  return result;
}

void CLaunchWaitDlg::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

void CLaunchWaitDlg::Work(HWND dialog) {
  std::wstring commandLine;
  // Handles are 32-bit values in every process, so the number fits.
  const int32_t window = static_cast<int32_t>(reinterpret_cast<intptr_t>(dialog));
  if (BuildLaunchWaitCommandLine(parameters_, window, commandLine)) {
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      common::UniqueHandle thread(process.hThread);
      common::UniqueHandle owner(process.hProcess);
      ::WaitForSingleObject(owner.get(), INFINITE);
    }
  }
  ::SendMessageW(dialog, WM_CLOSE, 0, 0);
}

INT_PTR CLaunchWaitDlg::DlgProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      JoinWorker();
      try {
        worker_ = std::thread(&CLaunchWaitDlg::Work, this, hwnd);
      } catch (...) {
        EndDialog(IDOK);  // no worker: nothing will end the dialog
      }
      return TRUE;
    case WM_WINDOWPOSCHANGING: {
      // The dialog is never seen: every attempt to show it hides it.
      auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
      position->flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
      position->flags |= SWP_HIDEWINDOW;
      return FALSE;
    }
    case WM_CLOSE:
      // The worker is joined once the dialog is gone (it may still be
      // returning from the message that brought us here).
      EndDialog(IDOK);
      return TRUE;
    case WM_COMMAND:
      ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace pellark
