// CDetail's command-channel replies: the command channel gives the buttons
// back, the remain channel's "IR:" reply fills the ink tank view, and the
// reset channel sends the job reset again while a print server is busy, at
// most three times in a row. Every reply leaves its queue once handled.
#include <windows.h>

#include "monitor/core/cartridge/csic_record.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/window/detail.h"
#include "monitor/ui/window/detail_actions_model.h"

namespace pellark {
namespace {

constexpr DWORD kResetResendPauseMs = 500;

}  // namespace

void CDetail::OnDuoSendRev(WPARAM channel, LPARAM length) {
  for (CDuoCmdChnl* c : {commandChannel_.get(), remainChannel_.get(), resetChannel_.get()}) {
    if (!c || static_cast<WPARAM>(static_cast<uint32_t>(c->GetChannelHandle())) != channel) continue;
    DuoCommandRecord reply;
    if (!c->GetReply(reply)) return;
    c->PopReply();
    if (c == commandChannel_.get()) {
      if (CommandReplyEnablesButtons(reply.Reply(), reply.ReplyLength())) view_.SetPopupButtonSwitch(true);
    } else if (c == remainChannel_.get()) {
      if (length > 0) OnInkRemainReply(reply);
    } else {
      OnResetReply(reply, length);
    }
    return;
  }
}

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
