// CDetail's command-channel replies (routed by OnDuoSendRev,
// detail_window.cpp, which takes each reply off its queue): the remain
// channel's "IR:" reply fills the ink tank view, and the reset channel sends
// the job reset again while a print server is busy, at most three times in
// a row.
#include <windows.h>

#include "monitor/core/cartridge/csic_record.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/window/detail.h"
#include "monitor/ui/window/detail_actions_model.h"

namespace pellark {
namespace {

constexpr DWORD kResetResendPauseMs = 500;

}  // namespace

void CDetail::OnInkRemainReply(const DuoCommandRecord& reply) {
  uint32_t values[kCsicSlots];
  int32_t shown[kCsicSlots];
  for (int32_t& v : shown) v = -1;
  if (AnalyzeInkRemainReply(reply.Reply(), reply.ReplyLength(), values) == 1) {
    for (size_t i = 0; i < kCsicSlots; ++i) shown[i] = static_cast<int32_t>(values[i]);
  }
  view_.InkTank().ChangeTankCsicRemainSeparate(shown);
}

void CDetail::OnResetReply(const DuoCommandRecord& reply, LPARAM length) {
  CTraceScope trace(L"CDetail::OnResetReply");
  const ResetReplyDecision decision = DecideResetReply(ResetGoesToPrintServer(), static_cast<int64_t>(length),
                                                       reply.Reply(), reply.ReplyLength(), resetCount_);
  trace.Printf(L"reply = %ls, count = %d\n", CsicReplyTraceText(reply.Reply(), reply.ReplyLength()).c_str(),
               resetCount_);
  if (decision.clearCount) resetCount_ = 0;
  if (!decision.resend) return;
  ::Sleep(kResetResendPauseMs);
  SendResetCommand(true);
}

}  // namespace pellark
