// The progress-interface dialog base: argument check and own channel in
// DoModal, the notice-window take-over, the router and the one orderly end.
#include "monitor/ui/dialogs/progress_if/progress_if_dialog.h"

#include "monitor/core/progress/progress_types.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

CProgressIFDlg::CProgressIFDlg(UINT templateId, HWND notifyWindow, uint32_t channelMode)
    : CBaseLoopDlg(templateId, notifyWindow),
      channelMode_(channelMode),
      templateId_(templateId),
      notifyWindow_(notifyWindow) {}

CProgressIFDlg::~CProgressIFDlg() { CProgressIFDlg::DeleteObj(); }

void CProgressIFDlg::DeleteObj() {
  if (!statChannel_) return;
  if (statChannel_->IsOpened()) statChannel_->CloseChannel();
  statChannel_.reset();
}

std::unique_ptr<CDuoStatChannel> CProgressIFDlg::CreateStatusChannel(int32_t channelType, const wchar_t* name) {
  return std::make_unique<CDuoStatChannel>(channelType, name);
}

INT_PTR CProgressIFDlg::DoModal(uint32_t waitReason, CProgressMeter* meter, int32_t channelType, const wchar_t* name,
                                uint32_t jobId) {
  CTraceScope trace(L"CProgressIFDlg::DoModal");
  if (!meter || !name || jobId == 0) return 1;
  waitReason_ = waitReason;
  meter_ = meter;
  jobId_ = jobId;
  noticeTaken_ = false;
  ended_ = false;
  if (channelMode_ == kProgressIFOwnChannel) {
    statChannel_ = CreateStatusChannel(channelType, name);
    if (!statChannel_) return 1;
    if (!statChannel_->IsEnable() || statChannel_->OpenStatusChannel() <= 0) {
      DeleteObj();
      return 1;
    }
  }
  const INT_PTR result = DoModal();
  // A window that went without the orderly end (its owner was destroyed,
  // or it could not be made) leaves nothing behind either: the meter must
  // not keep posting to a dead handle.
  if (!ended_) {
    ended_ = true;
    RestoreNotice();
    if (statChannel_) statChannel_->EndStatusThread(1);
    DeleteObj();
  }
  trace.Printf(L"result : %d\n", static_cast<int>(result));
  return result;
}

void CProgressIFDlg::RestoreNotice() {
  if (!noticeTaken_ || !meter_) return;
  noticeTaken_ = false;
  meter_->SetNotifyInfo(1, reinterpret_cast<uintptr_t>(savedNotify_));
}

void CProgressIFDlg::EndJobDialog(INT_PTR result) {
  if (ended_) return;
  ended_ = true;
  // The saved window goes back even when it was none: the dialog's own
  // handle dies with it and may be reused.
  RestoreNotice();
  if (statChannel_) statChannel_->EndStatusThread(1);
  DeleteObj();
  EndLoopDialog(result);
}

INT_PTR CProgressIFDlg::DlgProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_PROGRESSIF_STATUS:
      OnProgressIFStatus(wParam, lParam);
      return TRUE;
    case WM_PROGRESSIF_WAIT:
      OnProgressIFWait(wParam, lParam);
      return TRUE;
    case WM_RESULT_DUOSTCHANNEL:
      OnResultDUOStChannel(wParam, lParam);
      return TRUE;
    case WM_RESULT_DUOSTATUS:
      OnResultDUOStatus(wParam, lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CProgressIFDlg::OnInitDialog() {
  CTraceScope trace(L"CProgressIFDlg::OnInitDialog");
  uintptr_t saved = 0;
  meter_->GetNotifyInfo(1, &saved);
  savedNotify_ = reinterpret_cast<HWND>(saved);
  meter_->SetNotifyInfo(1, reinterpret_cast<uintptr_t>(hWnd));
  noticeTaken_ = true;
  uint32_t pending = 0;
  if (!meter_->GetWaitReason(&pending)) {
    trace.Printf(L"no wait reason\n");
    EndJobDialog(IDOK);
    return FALSE;
  }
  if (statChannel_ && !statChannel_->StartStatusThread(hWnd, nullptr, nullptr)) {
    trace.Printf(L"status thread not started\n");
    EndJobDialog(IDOK);
    return FALSE;
  }
  return TRUE;
}

BOOL CProgressIFDlg::OnProgressIFStatus(WPARAM, LPARAM) {
  EndJobDialog(IDCANCEL);
  return FALSE;
}

BOOL CProgressIFDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam) {
  if (ended_) return FALSE;  // forwarded once at most
  if (notifyWindow_) ::PostMessageW(notifyWindow_, WM_PROGRESSIF_WAIT, wParam, lParam);
  EndJobDialog(IDOK);
  return FALSE;
}

BOOL CProgressIFDlg::OnResultDUOStChannel(WPARAM, LPARAM) {
  EndJobDialog(IDOK);
  return FALSE;
}

}  // namespace pellark
