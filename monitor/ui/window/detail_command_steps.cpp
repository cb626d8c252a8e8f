/*
 * Turns a button press, a job reset or a printer's cancel request into a list of effects; nothing
 * here touches a window, channel or spooler directly. A reset runs in stages: DecideJobReset reads
 * its sources and settles an outcome, SendDecidedReset wraps a positive one in an effect, and
 * AnswerResetReply judges the channel's reply. The first and last share the state's resetCount,
 * raised with each decision to send and cleared when the reply rules say so. The order within a
 * returned list matters, since it is the order of the steps.
 */
#include "monitor/ui/window/detail_command_steps.h"

#include <cstring>
#include <memory>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/window/detail_actions_model.h"
#include "monitor/ui/window/window_model.h"

namespace pellark {
namespace {

// The host information: a length byte, the mode byte, then the name (32
// bytes of the 34 read); its read flag follows the tail.
constexpr size_t kHostLengthAt = 0;
constexpr size_t kHostModeAt = 1;
// The name takes bytes 2 to 33, so its last two bytes lie in the tail. The information and its
// tail must therefore stay contiguous in the buffer.
constexpr size_t kHostNameAt = 2;
// 32 bytes of information and 4 of tail put the flag at 36, and its 4 bytes end exactly at
// kJobHostBytes (40).
constexpr size_t kHostReadFlagAt = 36;

// The stop (`reset`: with the job reset first) and cancel buttons.
DetailEffects StopJob(const JobFacts& jobs, bool reset) {
  DetailEffects out{{DetailAction::kStopPauseOff}, {DetailAction::kProgressNotUpdated}};
  if (reset) out.push_back({DetailAction::kSendJobReset});
  // The copy's job wins and the meter's stands in: copyJob 0 with meterJob 7 cancels 7. With both
  // 0 no cancel is added, but the effects already listed still go out.
  const uint32_t shown = jobs.copyJob != 0 ? jobs.copyJob : jobs.meterJob;
  if (shown != 0) out.push_back({DetailAction::kCancelJob, shown, kCancelByUser});
  return out;
}

// Works as a toggle: job 12 with bit 0x10 set in the copy's status is resumed, otherwise it is
// paused. Without a job only kPauseOff is returned.
DetailEffects PauseJob(const JobFacts& jobs) {
  DetailEffects out{{DetailAction::kPauseOff}};
  const uint32_t job = jobs.copyJob != 0 ? jobs.copyJob : jobs.meterJob;
  if (job == 0) return out;
  // The copy's status word tells, also when the meter's job stands in.
  out.push_back({(jobs.copyJobStatus & kJobPausedBit) ? DetailAction::kResumeJob : DetailAction::kPauseJob, job});
  return out;
}

}  // namespace

DetailEffects PressButton(const DetailState& state, int id, const JobFacts& jobs, bool closeOpen) {
  switch (id) {
    case kCloseButtonId:
      return {{DetailAction::kOkButton}};
    case kEscapeCommandId:
      if (EscapePressesClose(state.buttons.buttons, closeOpen)) return {{DetailAction::kOkButton}};
      return {};
    case IDC_SERVICE_CALL:
      return {{DetailAction::kServiceCall}};
    case IDC_STATUS_HELP:
      return {{DetailAction::kTroubleAid}};
    case IDC_JOB_CANCEL:
      return StopJob(jobs, true);
    case IDC_JOB_DROP:
      return StopJob(jobs, false);
    case IDC_JOB_PAUSE:
      return PauseJob(jobs);
    case IDC_TIPS_SWITCH:
      return {{DetailAction::kToggleTips}};
    case IDC_TIP_HELP:
      return {{DetailAction::kTipHelp}};
    case IDC_SECOND_BUTTON:
      return {{DetailAction::kExtraButton, state.buttons.extra}};
    case IDC_SUPPORT:
      return {{DetailAction::kOpenSupport}};
    case IDC_INK_VIEW_TOGGLE:
      // The type passed is the one the state already holds, so the same window type is requested
      // again once the ink view has been toggled.
      return {{DetailAction::kToggleInkTankView}, {DetailAction::kChangeType, state.type}};
    case IDC_INK_ORDER:
    case IDC_JOB_INK_ORDER:
      return {{DetailAction::kOpenBuyNow}};
    case IDC_CHIP_BUTTON:
      return {{DetailAction::kInkInfoDialog}};
    default:
      return {};
  }
}

// The logged names differ from the ids used here: IDC_PRNSTOP_BTN in a trace is the button that
// also sends the job reset, IDC_PRNCANCEL_BTN the one that cancels without it.
const wchar_t* ButtonLogName(int id) {
  switch (id) {
    case IDC_JOB_CANCEL:
      return L"IDC_PRNSTOP_BTN";
    case IDC_JOB_DROP:
      return L"IDC_PRNCANCEL_BTN";
    case IDC_JOB_PAUSE:
      return L"IDC_PRNPAUSE_BTN";
    case IDC_SECOND_BUTTON:
      return L"IDC_SUB_BTN";
    default:
      return nullptr;
  }
}

DetailEffects PressExtraButton(DetailState& state, int32_t extra, uint32_t waitReason) {
  switch (ExtraButtonAction(extra)) {
    case ExtraAction::kDischargePaper:
      return {{DetailAction::kPopupButtons, 0}, {DetailAction::kSendPaperDischarge}};
    case ExtraAction::kInkReturn:
      return {{DetailAction::kPopupButtons, 0}, {DetailAction::kSendInkReturn}};
    case ExtraAction::kCancelSpoolerJobs:
      // Unlike the other actions, this one ends by setting kPopupButtons back to 1 after the
      // cancel.
      return {{DetailAction::kPopupButtons, 0}, {DetailAction::kCancelSpoolerJobs}, {DetailAction::kPopupButtons, 1}};
    case ExtraAction::kPrintOnPaper:
      // Printing goes on on the paper left: the paper wait ends, and a wait
      // of another reason the meter still reports is handled next.
      if (waitReason != kWaitRemainPaper) return {};
      // The state changes only past the check above, so a press under another wait reason leaves
      // it untouched and yields no effects.
      ForgetPaperRemain(state);
      return {{DetailAction::kPopupButtons, 0}, {DetailAction::kClearPaperWait}, {DetailAction::kPostWaitIfWaiting}};
    case ExtraAction::kNone:
      break;
  }
  return {};
}

const wchar_t* ExtraButtonLogName(int32_t extra) {
  switch (ExtraButtonAction(extra)) {
    case ExtraAction::kDischargePaper:
      return L"IDS_DISCHARGE_PAPER";
    case ExtraAction::kInkReturn:
      return L"IDS_INK_RETURN";
    case ExtraAction::kCancelSpoolerJobs:
      return L"IDS_INK_OFFLINE_CANCEL";
    case ExtraAction::kPrintOnPaper:
      return L"IDS_PRINT";
    case ExtraAction::kNone:
      break;
  }
  return nullptr;
}

// Works through the checks from cheapest to most specific and returns at the first that fails. Job
// id, mode, length and name are filled in before the checks on them, so the caller can trace them
// for a refused reset too.
JobResetDecision DecideJobReset(DetailState& state, bool skipChecks, JobResetSources& sources) {
  JobResetDecision out;
  if (!sources.ChannelOpen()) return out;
  uint8_t host[kJobHostBytes] = {};
  out.jobId = sources.CopyJob(host);
  if (out.jobId == 0) {
    out.fromMeter = true;
    // CopyJob may have filled the buffer and still returned job 0; clearing it keeps the copy's
    // bytes from mixing with the meter's.
    std::memset(host, 0, sizeof(host));
    out.jobId = sources.MeterJob(host);
  }
  out.length = host[kHostLengthAt];
  out.mode = host[kHostModeAt];
  std::memcpy(out.name.data(), host + kHostNameAt, kResetNameBytes);
  uint32_t readFlag = 0;
  std::memcpy(&readFlag, host + kHostReadFlagAt, sizeof(readFlag));
  // This check holds even with skipChecks, because mode, length and name all come from the same
  // buffer.
  if (readFlag != 1) {
    out.outcome = ResetOutcome::kHostInvalid;
    return out;
  }
  // When the checks are skipped, route stays kUnchecked.
  if (!skipChecks) {
    uint32_t statusJob = 0;
    std::vector<char> jobName;
    if (!sources.StatusJob(&statusJob, &jobName)) {
      out.outcome = ResetOutcome::kNoStatusJob;
      return out;
    }
    // A local printer's job is this host's own; a network printer's and a
    // shared printer's (unless its job spools as EMF) carry the host's name.
    bool checkName = false;
    if (!sources.Remote()) {
      out.route = ResetRoute::kLocal;
    } else if (sources.NetworkChannel()) {
      out.route = ResetRoute::kNetwork;
      checkName = true;
    } else {
      out.route = ResetRoute::kShare;
      // Only a share asks about EMF, and by the id of the job being reset, not the status's job.
      checkName = !sources.EmfSpool(out.jobId);
    }
    if (checkName && !HostNameMatches(out.mode, out.length, out.name.data(), kResetNameBytes, jobName.data(),
                                      jobName.size())) {
      out.outcome = ResetOutcome::kNameDiffers;
      return out;
    }
    // Applies on each route, local included. It follows the name check, so a reset failing both is
    // reported as kNameDiffers.
    if (statusJob != out.jobId) {
      out.outcome = ResetOutcome::kJobDiffers;
      return out;
    }
  }
  out.outcome = ResetOutcome::kSend;
  // Counted when the decision is made, before the send; refused resets leave the count as it was.
  ++state.resetCount;
  return out;
}

// Compares all seven fields; a field added to the struct must be added here, or decisions that
// differ in it compare equal.
bool JobResetDecision::operator==(const JobResetDecision& o) const {
  return outcome == o.outcome && fromMeter == o.fromMeter && route == o.route && jobId == o.jobId && mode == o.mode &&
         length == o.length && name == o.name;
}

DetailEffects SendDecidedReset(const JobResetDecision& decision) {
  if (decision.outcome != ResetOutcome::kSend) return {};
  DetailEffect send{DetailAction::kSendHeldReset};
  // The effect owns a constant copy, so it stays valid after the caller's decision is gone.
  send.reset = std::make_shared<const JobResetDecision>(decision);
  return {send};
}

// The reply is judged with the count as it stands, and only then is the count cleared. A resend
// waits 500 ms before the next reset.
DetailEffects AnswerResetReply(DetailState& state, const ResetAnswer& answer) {
  const ResetReplyDecision decision =
      DecideResetReply(answer.networkServer, answer.length, answer.reply, answer.replyLength, state.resetCount);
  if (decision.clearCount) state.resetCount = 0;
  if (!decision.resend) return {};
  return {{DetailAction::kPauseMs, kResetResendPauseMs}, {DetailAction::kSendJobReset}};
}

DetailEffects OnPrinterCancelRequest(bool meterHoldsJobs) {
  if (!meterHoldsJobs) return {};
  return {{DetailAction::kSendCheckedJobReset}};
}

// Does nothing when the reset was not sent. A popup gets kPopupButtons 0 and a progress window
// kStopPauseOff; other types get just the last two effects, ending with the copy's job being
// cancelled.
DetailEffects AfterPrinterCancelReset(int type, bool sent) {
  if (!sent) return {};
  DetailEffects out;
  if (type == RKV_DLGTYPE_PROGRESS) {
    out.push_back({DetailAction::kStopPauseOff});
  } else if (type == RKV_DLGTYPE_POPUP) {
    out.push_back({DetailAction::kPopupButtons, 0});
  }
  out.push_back({DetailAction::kProgressNotUpdated});
  out.push_back({DetailAction::kCancelCopyJob, kCancelByUser});
  return out;
}

}  // namespace pellark
