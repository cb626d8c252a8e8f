// CDetail's buttons, the requests of other instances, the wait dialogs of
// held jobs and the command channels' replies. These handlers are the seam
// where the window's commands and job actions plug in; until they do, the
// window closes on IDOK and WM_CLOSE, and releases every command reply.
#include <windows.h>

#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/window/detail.h"

namespace pellark {

void CDetail::OnOK() {
  CTraceScope trace(L"CDetail::OnOK");
  trace.Printf(L"IDOK\n");
  if (meter_.GetJobCount() > 0 || (helpWindow_ && ::IsWindow(helpWindow_))) return;
  EndWindow(IDOK);
}

void CDetail::OnCommand(int id) {
  if (id == IDOK) OnOK();
}

void CDetail::OnCopyData(const COPYDATASTRUCT*) {}

void CDetail::OnUserDetail() {}

void CDetail::OnProgressIFWait(WPARAM, LPARAM) {}

void CDetail::OnSysCommand(WPARAM) {}

void CDetail::OnDuoSendRev(WPARAM channel, LPARAM) {
  for (CDuoCmdChnl* c : {commandChannel_.get(), remainChannel_.get(), resetChannel_.get()}) {
    if (!c || static_cast<WPARAM>(static_cast<uint32_t>(c->GetChannelHandle())) != channel) continue;
    DuoCommandRecord reply;
    if (c->GetReply(reply)) c->PopReply();
    return;
  }
}

}  // namespace pellark
