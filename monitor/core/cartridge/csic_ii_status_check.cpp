/*
 * Runs the status check, then drives the query walk over a command channel and hands back one
 * result code. Notices from the channel's worker reach OnResultCmdSendRev, through the loop's
 * window or directly by callback; it feeds the reply to the walk, and Carry performs the step that
 * comes back. Whether window_ is set decides how notices arrive and how the check is ended.
 * EndCheck stores the result and raises stop_, which keeps later notices from advancing the walk.
 */
#include "monitor/core/cartridge/csic_ii_status_check.h"

#include <cstring>
#include <new>
#include <utility>

#include "monitor/core/cartridge/csic_command_channel.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

CsicIIStatusCheck::CsicIIStatusCheck(std::wstring profile, CDuoApiBase* base, CsicCheckLoop* loop)
    : profile_(std::move(profile)), base_(base), loop_(loop), statusCheck_(base, loop) {}

// The worker may hold this object as its callback target, so it is waited for before any member is
// destroyed.
CsicIIStatusCheck::~CsicIIStatusCheck() {
  if (channel_) {
    channel_->EndBlockingThread(1);
    channel_->CloseChannel();
  }
}

int CsicIIStatusCheck::CheckComInkStatus(const std::wstring& printer, bool useMask, bool allowWithoutMask) {
  CTraceScope trace(L"CsicIIStatusCheck::CheckComInkStatus");
  result_ = kCsicCheckDone;
  printer_ = printer;
  useMask_ = useMask;
  allowWithoutMask_ = allowWithoutMask;
  // A fresh walk drops the flags, records and state of an earlier run, so the getters show nothing
  // old if this run ends early.
  walk_ = CsicQueryWalk();
  stop_ = false;
  if (!useWindow_) statusCheck_.SetUseWindow(false);
  const int status = statusCheck_.CheckPrnStatus(printer, useMask);
  if (status != kCsicCheckDone) return status;
  trace.Printf(L"PrinterName = %ls\n", printer.c_str());
  const int init = Initialize();
  if (init != kCsicCheckDone) return init;
  const CsicLoopRun run = RunCheckInLoop(loop_, useWindow_, *this, stop_, trace, L"Failed to create window\n");
  // OnInitDialog and EndCheck choose their path by this handle, so it is cleared before the run
  // without a window below.
  window_ = nullptr;
  if (run == CsicLoopRun::kBroken) result_ = kCsicLoopFailed;
  // Without a loop the replies are handled on the worker, so this thread has to wait for it;
  // returning early would close the channel in the middle of a query. If OnInitDialog fails,
  // result_ already holds the reason.
  if (run == CsicLoopRun::kWithoutWindow && OnInitDialog() == 1) {
    HANDLE thread = nullptr;
    channel_->IsBlockingThreadStopped(&thread);
    WaitForCheckThread(trace, thread);
  }
  channel_->EndBlockingThread(1);
  channel_->CloseChannel();
  return result_;
}

int CsicIIStatusCheck::GetCheckResult(uint32_t* out, size_t bytes) const {
  if (!out || bytes != sizeof(uint32_t) * kCsicSlots) return 0;
  // The flags are computed only when the walk has handled its last slot; after an earlier end they
  // are all zero.
  std::memcpy(out, walk_.flags(), bytes);
  return 1;
}

int CsicIIStatusCheck::GetCsicRecords(CsicInfoRecord* out, size_t count) const {
  if (!out || count != kCsicSlots) return 0;
  for (size_t k = 0; k < kCsicSlots; ++k) out[k] = walk_.records()[k];
  return 1;
}

std::wstring CsicIIStatusCheck::GetCartridgeName(const CsicInfoRecord& record, const ProfileReader& reader,
                                                 const StatusTexts& texts) const {
  // The namespace is needed: inside the class the plain name finds this member, which does not
  // take these four arguments.
  return pellark::GetCartridgeName(reader, texts, profile_, record);
}

int CsicIIStatusCheck::Initialize() {
  if (printer_.empty()) return kCsicNoPrinterName;
  if (channel_) {
    channel_->EndBlockingThread(1);
    channel_->CloseChannel();
    channel_.reset();
  }
  channel_.reset(new (std::nothrow) CDuoCmdChnl(kDuoNameIsPrinter, printer_.c_str(), 0, base_));
  if (!channel_) return kCsicNoChannelObject;
  if (!channel_->IsEnable()) return kCsicLibraryDisabled;
  return kCsicCheckDone;
}

int CsicIIStatusCheck::OnInitDialog() {
  stop_ = false;
  // Opens the network channel (on a print server that answers SNMP) or the
  // local command channel, and starts the worker with this object as callback.
  const NoticeCallback callback = window_ ? nullptr : &CsicIIStatusCheck::ChannelCallback;
  // Failure here only stores the result and leaves stop_ false. OnLoopInit sees that and ends the
  // loop; without a window the caller simply returns the result.
  if (OpenCsicCommandChannel(*channel_, window_, callback, this) != 1) {
    result_ = kCsicNoChannel;
    return 0;
  }
  ::Sleep(kCsicFirstQueryPauseMs);
  return Carry(walk_.Start(useMask_, allowWithoutMask_, statusCheck_.GetCheckMask())) ? 1 : 0;
}

void CsicIIStatusCheck::OnLoopInit(HWND window) {
  window_ = window;
  // A walk that could not start has ended the check already when it got so far.
  if (OnInitDialog() != 1 && !stop_) EndCheck(result_);
}

void CsicIIStatusCheck::OnLoopMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RESULT_DUOSTCHANNEL) {
    if (!stop_) EndCheck(kCsicNoChannel);
    return;
  }
  // The status check's late notices are not the walk's.
  OnCallbackMessage(message, wParam, lParam);
}

void CsicIIStatusCheck::ChannelCallback(void* user, UINT message, WPARAM wParam, LPARAM lParam) {
  if (user) static_cast<CsicIIStatusCheck*>(user)->OnCallbackMessage(message, wParam, lParam);
}

int CsicIIStatusCheck::OnCallbackMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DUO_SENDREV) return 0;
  OnResultCmdSendRev(wParam, lParam);
  return 1;
}

void CsicIIStatusCheck::OnResultCmdSendRev(WPARAM wParam, LPARAM lParam) {
  CTraceScope trace(L"CsicIIStatusCheck::OnResultCmdSendRev");
  if (stop_) {
    EndCheck(result_);
    return;
  }
  // Only notices carrying this channel's handle go on, so those of another channel cannot advance
  // the walk.
  if (static_cast<int32_t>(wParam) != channel_->GetChannelHandle()) return;
  const long length = static_cast<long>(lParam);
  if (length <= 0) trace.Printf(L"DUOAPI function call error. return value = %d\n", static_cast<int>(length));
  DuoCommandRecord reply;
  // If a positive notice comes but no reply can be fetched, the walk gets a null reply. That
  // counts as unparsed: it is asked again on a type-1 server, and elsewhere the slot is passed
  // over.
  const bool taken = walk_.state() == 1 && length > 0 && channel_->GetReply(reply) == 1;
  if (taken) {
    trace.Printf(L"CSIC reply : %ls\n", CsicReplyTraceText(reply.Reply(), reply.ReplyLength()).c_str());
    trace.Printf(L"CSIC reply length : %d\n", static_cast<int>(reply.ReplyLength()));
    channel_->PopReply();
  }
  // The reply is read by its own stored length: the notice's number is only
  // the worker's word.
  const bool typeOne = channel_->GetPrintServerType() == kPrintServerSnmp;
  Carry(walk_.OnReply(length, taken ? reply.Reply() : nullptr, taken ? reply.ReplyLength() : 0, typeOne));
}

// Loops because a failed send yields a new step: OnSendFailed turns it into kEnd, which the next
// round carries out. True means that the check is still running and a further notice is expected.
bool CsicIIStatusCheck::Carry(CsicStep step) {
  for (;;) {
    switch (step.kind) {
      case CsicStep::kNothing:
        return true;
      case CsicStep::kEnd:
        EndCheck(step.result);
        return false;
      case CsicStep::kResendLater:
        ::Sleep(kCsicResendPauseMs);
        // The check may have been ended during the pause, and no query may follow then.
        if (stop_) return false;
        [[fallthrough]];
      case CsicStep::kSend:
        if (channel_->SendInkInfoCommand(kNineInkQuery, step.argument) == 1) return true;
        step = walk_.OnSendFailed();
        break;
    }
  }
}

void CsicIIStatusCheck::EndCheck(int result) {
  // Stored before stop_ is raised, so a thread that sees stop_ set also finds the final result.
  result_ = result;
  stop_ = true;
  if (window_) {
    // In the caller's thread: the worker only posts, so it can be waited
    // for before the loop ends.
    channel_->EndBlockingThread(1);
    loop_->EndLoop(1);
    return;
  }
  // On the worker itself: it is told to stop and ends when this callback
  // returns; the owner waits for it.
  channel_->EndBlockingThread(0);
}

}  // namespace pellark
