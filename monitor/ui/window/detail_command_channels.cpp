/*
 * Sends the window's printer commands over three channels and turns their replies into effects or
 * a tank view update. Create has to come before Start, which uses the channels untested; End stops
 * and drops them, after which the send calls do nothing. A job reset takes two steps: DecideReset
 * settles and traces the outcome, and SendReset later sends a decision that allows it. Replies
 * come back through Answer, which finds the channel by its handle.
 */
#include "monitor/ui/window/detail_command_channels.h"

#include <cstring>
#include <vector>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/cartridge/csic_record.h"
#include "monitor/core/progress/progress_platform.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/window/detail_actions_model.h"

namespace pellark {
namespace {

// Two constants give the size of one host buffer; the build stops if they drift apart.
static_assert(kJobHostBytes == kJobHostInfoBytes, "the host information the job reset reads");

// What the job reset's checks read, each when they come to it.
class ResetSources : public JobResetSources {
 public:
  // Keeps only a pointer and references, so it must not outlive the arguments; DecideReset uses it
  // as a local for one decision.
  ResetSources(CDuoCmdChnl* reset, DetailStatusKeeper& keeper, CProgressMeter& meter, const std::wstring& printer,
               const std::wstring& port)
      : reset_(reset), keeper_(keeper), meter_(meter), printer_(printer), port_(port) {}
  // The question to ask first: Remote and NetworkChannel use the channel without a null test.
  bool ChannelOpen() override { return reset_ && reset_->IsOpened(); }
  // Lays out the host bytes as hostInfo, then 4 bytes of hostInfoTail, then 4 bytes of
  // hostInfoRead. Without a copied job it returns 0 and leaves host unwritten.
  uint32_t CopyJob(uint8_t host[kJobHostBytes]) override {
    ProgressJobInfo job{};
    if (!keeper_.CopyJob(&job)) return 0;
    std::memcpy(host, job.hostInfo, kHostInfoBytes);
    std::memcpy(host + kHostInfoBytes, &job.hostInfoTail, 4);
    std::memcpy(host + kHostInfoBytes + 4, &job.hostInfoRead, 4);
    return job.dwJobId;
  }
  uint32_t MeterJob(uint8_t host[kJobHostBytes]) override {
    ProgressJobInfo job{};
    meter_.GetJobInfo(&job);
    meter_.GetJobHostInfo(host);
    return job.dwJobId;
  }
  bool StatusJob(uint32_t* job, std::vector<char>* jobName) override { return keeper_.Job(job, jobName); }
  bool Remote() override { return (reset_->GetSelMode() & kModeNetwork) != 0; }
  bool NetworkChannel() override { return reset_->GetSelChannel() == kChannelNetwork; }
  bool EmfSpool(uint32_t job) override {
    // An empty printer name is passed as null, while the port is passed as a string even when
    // empty.
    return IsEMFSpool(job, printer_.empty() ? nullptr : printer_.c_str(), port_.c_str()) != 0;
  }

 private:
  CDuoCmdChnl* reset_;
  DetailStatusKeeper& keeper_;
  CProgressMeter& meter_;
  const std::wstring& printer_;
  const std::wstring& port_;
};

}  // namespace

bool DetailCommandChannels::Create(int32_t kind, const wchar_t* name, CDuoApiBase* duo) {
  command_ = std::make_unique<CDuoCmdChnl>(kind, name, 0, duo);
  remain_ = std::make_unique<CDuoCmdChnl>(kind, name, 0, duo);
  reset_ = std::make_unique<CDuoCmdChnl>(kind, name, 0, duo);
  return command_ && remain_ && reset_;
}

bool DetailCommandChannels::Start(HWND window) {
  // The lists end with 0, and the size handed over is in bytes and includes that end mark. They
  // are static, so the pointers stay valid after Start returns.
  static const uint32_t kCommandCandidates[] = {kChannelLocal5, 0};
  static const uint32_t kResetCandidates[] = {kChannelNetwork, kChannelLocal5, 0};
  // The first failure stops the chain, and workers started before it keep running until End.
  return command_->StartBlockingThread(window, kDefaultCommandPeriodMs, nullptr, nullptr, kCommandCandidates,
                                       sizeof(kCommandCandidates)) == 1 &&
         remain_->StartBlockingThread(window, kDefaultCommandPeriodMs, nullptr, nullptr, kCommandCandidates,
                                      sizeof(kCommandCandidates)) == 1 &&
         reset_->StartBlockingThread(window, kDefaultCommandPeriodMs, nullptr, nullptr, kResetCandidates,
                                     sizeof(kResetCandidates)) == 1;
}

void DetailCommandChannels::End() {
  // The loop takes the members' addresses so that it can empty the members themselves.
  for (std::unique_ptr<CDuoCmdChnl>* channel : {&command_, &remain_, &reset_}) {
    if (!*channel) continue;
    (*channel)->EndBlockingThread(1);
    (*channel)->CloseChannel();
    // The object goes last, after its worker has ended and its channel is closed. The emptied
    // pointer is what a second End skips.
    channel->reset();
  }
}

void DetailCommandChannels::SendPaperDischarge() {
  if (command_) command_->SendPjCommand();
}

void DetailCommandChannels::SendPrinterReset() {
  if (command_) command_->SendRsCommand();
}

void DetailCommandChannels::SendInkReturn() {
  if (command_) command_->SendPeCommand();
}

// Uses the reset channel, so its reply reaches Answer in the same branch as a job reset's.
void DetailCommandChannels::SendCartridgeReset() {
  if (reset_) reset_->SendCsicResetCommand();
}

bool DetailCommandChannels::ResetGoesToPrintServer() const {
  return reset_ && ResetChannelIsSnmpPrintServer(reset_->GetSelChannel(), reset_->GetPrintServerType());
}

// Nothing is sent here. DecideJobReset makes the choice, and what follows only traces it.
JobResetDecision DetailCommandChannels::DecideReset(DetailState& state, bool skipChecks, DetailStatusKeeper& keeper,
                                                    CProgressMeter& meter, const std::wstring& printer,
                                                    const std::wstring& port) {
  CTraceScope trace(L"CDetail::SendResetCommand");  // the trace log's fixed text, not a function's name
  ResetSources sources(reset_.get(), keeper, meter, printer, port);
  const JobResetDecision decision = DecideJobReset(state, skipChecks, sources);
  if (decision.outcome == ResetOutcome::kNoChannel) return decision;
  if (decision.fromMeter) trace.Printf(L"JobInfo from ProgressIFTask\n");
  trace.Printf(L"*** Host infomation from Sarfel ***\n");
  trace.DumpBinary(decision.name.data(), decision.name.size(), 1, L"Binary_Data:");
  static const wchar_t* const kRoutes[] = {nullptr, L"Local connection !!\n", L"Network connection !!\n",
                                           L"Share connection !!\n"};
  // The route's enum value is the index, so the texts have to stay in the enum's order and a new
  // route needs an entry. The null first entry means no line is traced.
  const wchar_t* route = kRoutes[static_cast<int>(decision.route)];
  if (route) trace.Printf(L"%ls", route);
  switch (decision.outcome) {
    case ResetOutcome::kHostInvalid:
      trace.Printf(L"HostInfo is invalid\n");
      break;
    case ResetOutcome::kNameDiffers:
      trace.Printf(L"Job name is %ls !!\n", L"Disable");
      break;
    case ResetOutcome::kJobDiffers:
      trace.Printf(L"Job ID is %ls !!\n", L"Disable");
      break;
    case ResetOutcome::kSend:
      trace.Printf(L"Send command !!\n");
      break;
    case ResetOutcome::kNoChannel:
    case ResetOutcome::kNoStatusJob:
      break;
  }
  return decision;
}

void DetailCommandChannels::SendReset(const JobResetDecision& decision) {
  // The channel is tested again because End may have run since the decision was made.
  if (decision.outcome != ResetOutcome::kSend || !reset_) return;
  reset_->ResetPrinterRJ(decision.jobId, decision.mode, decision.name.data(), decision.name.size(), decision.length);
}

DetailEffects DetailCommandChannels::Answer(WPARAM channel, LPARAM length, DetailState& state, CDialogView& view) {
  for (CDuoCmdChnl* c : {command_.get(), remain_.get(), reset_.get()}) {
    // The cast through uint32_t zero-extends the handle: 0xFFFFFFF0 is compared as just that, not
    // as a sign-extended 64-bit value.
    if (!c || static_cast<WPARAM>(static_cast<uint32_t>(c->GetChannelHandle())) != channel) continue;
    DuoCommandRecord reply;
    if (!c->GetReply(reply)) return {};
    // Taken off the queue before it is handled, so each branch, including those without effects,
    // uses up one reply.
    c->PopReply();
    if (c == command_.get()) {
      if (CommandReplyEnablesButtons(reply.Reply(), reply.ReplyLength())) return {{DetailAction::kPopupButtons, 1}};
      return {};
    }
    if (c == remain_.get()) {
      int32_t shown[kCsicSlots];
      // length comes from the worker's message, ReplyLength from the record. The view is left as
      // it is when the message reports nothing.
      if (RemainReplyAmounts(static_cast<int64_t>(length), reply.Reply(), reply.ReplyLength(), shown)) {
        view.InkTank().ChangeTankCsicRemainSeparate(shown);
      }
      return {};
    }
    CTraceScope trace(L"CDetail::OnResetReply");  // the trace log's fixed text, not a function's name
    ResetAnswer answer;
    answer.networkServer = ResetGoesToPrintServer();
    answer.length = static_cast<int64_t>(length);
    answer.reply = reply.Reply();
    answer.replyLength = reply.ReplyLength();
    // Traced before the step runs, so the count shown is the one the resend limit is checked
    // against.
    trace.Printf(L"reply = %ls, count = %d\n", CsicReplyTraceText(reply.Reply(), reply.ReplyLength()).c_str(),
                 state.resetCount);
    return AnswerResetReply(state, answer);
  }
  // No channel has this handle, as for a message that arrives after End, and it is ignored.
  return {};
}

}  // namespace pellark
