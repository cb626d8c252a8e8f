/*
 * Turns a status event into an ordered list of effects that the caller carries out; outside facts
 * come in through StatusSources or the fact structs, and what must be remembered is kept in
 * DetailState. NewStatus sends reason 4 to ReadStatus and other reasons to Failed, unless printing
 * state 0 asks for the searching status. A parsed reply goes on to AfterReplyParsed. Order in the
 * list matters, since later effects rely on the status set by earlier ones.
 */
#include "monitor/ui/window/detail_status_steps.h"

#include "monitor/ui/window/detail_command_steps.h"
#include "monitor/ui/window/window_model.h"

namespace pellark {
namespace {

void Append(DetailEffects& out, const DetailEffects& more) { out.insert(out.end(), more.begin(), more.end()); }

// A check or read that failed: a fallback status stands for it, and the
// paper wait ends when the value is negative (`anyValue`: whatever it is).
DetailEffects Failed(DetailState& state, int reason, int32_t value, bool anyValue, StatusSources& sources) {
  DetailEffects out;
  // With anyValue false, a value of -1 can end the paper wait but a value of 2 cannot. The wait
  // reason is asked for only once this first test holds.
  if ((anyValue || value < 0) && sources.WaitReason() == kWaitRemainPaper) Append(out, NearEndFailed(state));
  const bool offline = sources.SpoolerOffline();
  const bool readErrors = sources.EnableGetStatusErr();
  const FallbackStatus fallback = CommErrorStatus(reason, value, offline, readErrors, !state.graceOver);
  out.push_back({DetailAction::kForcedStatus, fallback.number, fallback.channelZero ? 1 : 0});
  return out;
}

// A status read: 1 when the reply waits in the printer's record, else the
// polling thread's error.
DetailEffects ReadStatus(DetailState& state, int32_t result, const ParsedReply& reply, StatusSources& sources) {
  int32_t error = result;
  // A reported success without a stored reply becomes -1, so it takes the error path below instead
  // of parsing nothing.
  if (result == 1 && !reply.stored) error = -1;
  DetailEffects out{{DetailAction::kCountWatchdog}};
  if (error == 1) {
    // Comes before the effects of AfterReplyParsed, whose paper check must see the new status and
    // not the previous one.
    out.push_back({DetailAction::kTakeParsedStatus});
    Append(out, AfterReplyParsed(state, reply.failed));
    return out;
  }
  // No reply now, or the printing side holds the printer: the status stays.
  if (error == 0 || error == -2) return out;
  // anyValue is true here, so a positive error also ends a paper wait.
  Append(out, Failed(state, 4, error, true, sources));
  return out;
}

}  // namespace

// Tells when a ParsedReply must be ready before NewStatus is called: ReadStatus looks at it only
// for a result of 1.
bool ReadsStoredReply(int reason, int32_t result) { return reason == 4 && result == 1; }

DetailEffects NewStatus(DetailState& state, int reason, int32_t result, const ParsedReply& reply,
                        StatusSources& sources) {
  if (reason == 4) return ReadStatus(state, result, reply, sources);
  DetailEffects out;
  int32_t value = result;
  if (reason == 1) {
    // For reason 1 the passed result is ignored in favour of the printing state. State 0 ends here
    // with the searching status; -1 first queues the registry messages and then gets a fallback
    // status like any other failure.
    value = sources.PrintingState();
    if (value == 0) return {{DetailAction::kSearchingStatus}};
    if (value == -1) out = AskRegistryMessages(state);
  }
  Append(out, Failed(state, reason, value, false, sources));
  return out;
}

DetailEffects UpdateStatus(DetailState& state, int reason, int32_t result, const ParsedReply& reply,
                           StatusSources& sources) {
  DetailEffects out = NewStatus(state, reason, result, reply, sources);
  // Added last, so the decision is made with the new status in place.
  out.push_back({DetailAction::kDecideAfterStatus, reason});
  return out;
}

DetailEffects AfterReplyParsed(DetailState& state, bool failed) {
  DetailEffects out;
  if (failed) Append(out, NearEndFailed(state));
  out.push_back({DetailAction::kCheckPaperRemain});
  // The first good reply ends the grace.
  if (!state.graceOver) Append(out, StopGrace(state));
  out.push_back({DetailAction::kStatusReadDone, failed ? 1 : 0});
  return out;
}

DetailEffects CheckPaperRemain(DetailState& state, const PaperFacts& facts) {
  if (!facts.paperWait || !facts.haveStatus) return {};
  // Once the near-end status stands for the wait, the reply's own
  // paper-remaining number says whether it still does.
  const int32_t number = state.paperRemainShown ? facts.paperRemainNo : facts.statusNo;
  // 0 means that this number does not stand for a paper near-end, so the wait is cleared; any
  // other value is the number of the status to build.
  const int32_t nearEnd = PaperRemainStatus(state, number);
  if (nearEnd == 0) return {{DetailAction::kClearPaperWait}};
  return {{DetailAction::kPaperNearEndStatus, nearEnd}};
}

DetailEffects NearEndFailed(DetailState& state) {
  ForgetPaperRemain(state);
  return {{DetailAction::kClearPaperWait}};
}

DetailEffects AfterStatusRead(const ReadFacts& facts) {
  DetailEffects out;
  if (facts.cancelRequest) Append(out, OnPrinterCancelRequest(facts.meterHoldsJobs));
  if (!facts.parseFailed) out.push_back({DetailAction::kPopupInkOrder});
  if (facts.inkInfoOpen) out.push_back({DetailAction::kInkInfoCodes, facts.inkCodes ? 1 : 0});
  return out;
}

bool ShowsInkCodes(int32_t statusNo) {
  return statusNo != kStatusNoChannel && statusNo != kStatusCommError && statusNo != kStatusReadError;
}

bool StartReadsStoredReply(bool keyOpen, uint32_t comStatus) { return keyOpen && comStatus == kHandOverReply; }

DetailEffects StoredStatusAtStart(DetailState& state, bool keyOpen, uint32_t comStatus, const ParsedReply& reply,
                                  StatusSources& sources) {
  // Without the key there is no stored state to judge, so the printing flag effect is left out
  // too.
  if (!keyOpen) return {{DetailAction::kFirstChannelStatus, kStatusCommError}};
  DetailEffects out{{DetailAction::kPrintingFlag}};
  int32_t number;
  switch (comStatus) {
    case kHandOverReply:
      // Handled like a live read with reason 4 and result 1, so a missing or unparsable reply
      // takes the same failure paths.
      Append(out, NewStatus(state, 4, 1, reply, sources));
      return out;
    case kHandOverNoChannel:
      number = kStatusNoChannel;
      break;
    case kHandOverReadError:
      number = kStatusReadError;
      break;
    case kHandOverOffline:
      number = kStatusOffline;
      break;
    default:
      // For other values, 0 for example, the spooler decides between offline and a communication
      // error.
      number = sources.SpoolerOffline() ? kStatusOffline : kStatusCommError;
      break;
  }
  out.push_back({DetailAction::kFirstChannelStatus, number});
  return out;
}

}  // namespace pellark
