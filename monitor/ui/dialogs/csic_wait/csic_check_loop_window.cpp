#include "monitor/ui/dialogs/csic_wait/csic_check_loop.h"

#include "monitor/resources/resource_ids.h"

namespace pellark {

CsicCheckLoopDlg::CsicCheckLoopDlg(HWND parent, bool parentLoops)
    : CBaseLoopDlg(IDD_CSIC_WAIT, parent), parentLoops_(parentLoops) {}

INT_PTR CsicCheckLoopDlg::RunLoop(CsicLoopClient& client) {
  if (client_) return -1;  // one check at a time
  client_ = &client;
  checkEnded_ = false;
  const INT_PTR result = DoModal();
  client_ = nullptr;
  // One quit ends one loop: the parent's, taken by this loop, goes on with
  // its code.
  if (result != -1 && !checkEnded_ && parentLoops_) ::PostQuitMessage(static_cast<int>(result));
  return result;
}

void CsicCheckLoopDlg::EndLoop(INT_PTR result) {
  // Late notices may end the check again; the loop ends once.
  if (!client_ || checkEnded_) return;
  checkEnded_ = true;
  EndLoopDialog(result);
}

INT_PTR CsicCheckLoopDlg::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!client_) return FALSE;
  if (message == WM_INITDIALOG) {
    client_->OnLoopInit(hwnd);
    return FALSE;
  }
  if (message >= WM_USER && message < WM_APP) {
    client_->OnLoopMessage(message, wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

}  // namespace pellark
