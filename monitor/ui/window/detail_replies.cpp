// CDetail's command-channel replies (routed by OnDuoSendRev,
// detail_window.cpp, which takes each reply off its queue): the remain
// channel's "IR:" reply fills the ink tank view, and the reset channel sends
// the job reset again while a print server is busy, at most three times in
// a row.
#include <windows.h>

#include "monitor/core/cartridge/csic_record.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/window/detail.h"
#include "monitor/ui/window/detail_command_steps.h"

namespace pellark {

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
  ResetAnswer answer;
  answer.networkServer = ResetGoesToPrintServer();
  answer.length = static_cast<int64_t>(length);
  answer.reply = reply.Reply();
  answer.replyLength = reply.ReplyLength();
  trace.Printf(L"reply = %ls, count = %d\n", CsicReplyTraceText(reply.Reply(), reply.ReplyLength()).c_str(),
               state_.resetCount);
  Apply(AnswerResetReply(Refresh(), answer));
}

}  // namespace pellark
