// CDetail's step requests (AsksStep): what each step reads of the window
// (the status, the jobs, the wait reason, the stored reply, read and parsed
// before the step takes it), the step run, and its effects handed back to
// the runner (detail_effects.cpp).
#include <windows.h>

#include <atomic>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/ui/window/detail.h"

namespace pellark {
namespace {

// The previous decision's status number: one for the process, so that a
// window opened after another sees the number the other one showed.
std::atomic<int32_t> g_previousDecisionStatusNo{-1};

}  // namespace

// Gives -1 until the first decision in the process has stored a number.
int32_t PreviousDecisionStatusNo() { return g_previousDecisionStatusNo.load(); }

// Without a status channel the state is 0, the same value that is traced as searching.
int32_t CDetail::StatusReads::PrintingState() {
  const int32_t state = d_.statusChannel_ ? d_.statusChannel_->CheckPrintingState() : 0;
  if (state == 0) {
    CTraceScope trace(L"CDetail::StatusProc");  // the trace log's fixed text, not a function's name
    trace.Printf(L"CDetail::StatusProc : status is searching\n");
  }
  return state;
}

// The local starts at 0, so a read that sets nothing reports no wait reason.
uint32_t CDetail::StatusReads::WaitReason() {
  uint32_t wait = 0;
  MeterWaitReason(d_.meter_, &wait);
  return wait;
}

bool CDetail::StatusReads::SpoolerOffline() {
  return d_.status_.Model().CheckPrinterOffline(d_.printer_.printer) != 0;
}

// A negative member means "not read yet". The first call reads the model's section of the data
// file, with 0 for a missing key, and a result of 0 or more is kept, so later edits of the file
// are not seen by this window.
bool CDetail::StatusReads::EnableGetStatusErr() {
  if (d_.enableGetStatusErr_ < 0) {
    d_.enableGetStatusErr_ = static_cast<int>(
        ::GetPrivateProfileIntW(d_.printer_.model.c_str(), L"EnableGetStatusErr", 0, d_.printer_.dataFile.c_str()));
  }
  return d_.enableGetStatusErr_ > 0;
}

// Reads the stored record first and parses it only if there was one. When nothing is stored, the
// returned reply has stored false and its failed member keeps its default, so callers have to look
// at stored before failed.
ParsedReply CDetail::ReadStoredReply() {
  CTraceScope trace(L"CDetail::GetStatus");
  trace.Printf(L"from Registry\n");
  ParsedReply reply;
  // Channel 0 is passed while there is no status channel.
  reply.stored = status_.ReadStored(printer_.recordKey, statusChannel_ ? statusChannel_->GetSelChannel() : 0);
  if (!reply.stored) {
    trace.Printf(L"error : %d\n", -1);
    return reply;
  }
  // The result is dropped; the call fills the cached setting, so the profile file has been read
  // before the parse begins.
  StatusReads(*this).EnableGetStatusErr();
  const int allowButtons = commands_.ResetGoesToPrintServer() ? 1 : 0;
  // The network mode is one bit among others in the mode word, hence the mask. No channel counts
  // as not network.
  const int network = statusChannel_ && (statusChannel_->GetSelMode() & kModeNetwork) != 0 ? 1 : 0;
  reply.failed = status_.ParseStored(network, allowButtons);
  return reply;
}

// Shared by the status and the progress path: it gathers the facts, lets DecideType choose the
// window type, and adds one closing effect named by shown. That last effect tells the runner which
// path to continue on.
DetailEffects CDetail::Decide(DetailAction shown, int64_t value) {
  CTraceScope trace(L"CDetail::CheckDialogCondition");  // the trace log's fixed text, not a function's name
  std::unique_ptr<CProgressInfo> job;
  // The status may be null. Then no popup is asked for and the status number below is 0.
  std::unique_ptr<CPrinterStatus> status = status_.Copy(&job);
  StatusFacts facts;
  facts.popupAsked = status && PopupAsked(printer_.printer, printer_.port, *status, nullptr);
  trace.Printf(L"%ls", facts.popupAsked ? L"Status is error\n" : L"Status is normal\n");
  facts.errorStatus = IsErrorStatus(printer_.printer, printer_.port, status.get());
  facts.copyHoldsJob = job->IsValid();
  facts.meterHoldsJob = meter_.GetJobCount() > 0;
  MeterWaitReason(meter_, &facts.waitReason);
  facts.statusNo = status ? status->Row().nStatusNo : 0;
  // Has to be read before the store further down; in the other order DecideType would compare the
  // current number with itself and see no change of status.
  facts.previousStatusNo = g_previousDecisionStatusNo.load();
  // The kept handle can outlive its window, so it counts only while the system still knows it.
  facts.helpWindow = helpWindow_ && ::IsWindow(helpWindow_);
  facts.windowHidden = hWnd && !::IsWindowVisible(hWnd);
  const TypeDecision decision = DecideType(Refresh(), facts);
  trace.Printf(L"ConditionTable[%d][1] : 0x%08x\n", decision.condition.rowReached, decision.condition.stateWord);
  if (decision.condition.popupOverride) trace.Printf(L"Replace to RKV_DLGTYPE_POPUP\n");
  // Stored after each decision, whichever type was chosen, for the next decision of any window in
  // the process.
  g_previousDecisionStatusNo.store(facts.statusNo);
  if (decision.type == RKV_DLGTYPE_CLOSE) trace.Printf(L"InkMonitor Disable Clear 3\n");
  DetailEffects out = decision.effects;
  // On the progress path the caller's value is replaced by whether the copied job is complete.
  if (shown == DetailAction::kProgressTypeShown) value = job->IsComplete() ? 1 : 0;
  // Appended last, so the decision's own effects come before it. A progress decision that closes
  // the window with a complete job ends with {kProgressTypeShown, 1, 1}.
  out.push_back({shown, value, decision.type == RKV_DLGTYPE_CLOSE ? 1 : 0});
  return out;
}

// Each case collects what its step needs, runs the step and returns the effects without carrying
// them out. The meaning of value and value2 depends on the action, so a case and the code that
// creates its effect have to agree. An action not listed gives no effects.
DetailEffects CDetail::Ask(const DetailEffect& effect) {
  switch (effect.action) {
    case DetailAction::kUpdateStatus: {
      const int reason = static_cast<int>(effect.value);
      const int32_t result = static_cast<int32_t>(effect.value2);
      CTraceScope trace(L"CDetail::UpdateStatus");
      trace.Printf(L"CallReason = %d, iStatusResult = %d\n", reason, static_cast<int>(result));
      CTraceScope proc(L"CDetail::StatusProc");  // the trace log's fixed text, not a function's name
      if (reason == 4 && result != 1) {
        CTraceScope read(L"CDetail::GetStatus");
        read.Printf(L"error : %d\n", static_cast<int>(result));
      }
      // The stored reply is read only for the reasons and results that call for it; otherwise the
      // step gets a default ParsedReply, not a failed one.
      const ParsedReply reply = ReadsStoredReply(reason, result) ? ReadStoredReply() : ParsedReply();
      // Passed as an object, not as ready values, so the step can read a source at the point where
      // it needs it. It refers to this window and lives only for the call.
      StatusReads sources(*this);
      return UpdateStatus(Refresh(), reason, result, reply, sources);
    }
    case DetailAction::kDecideAfterStatus:
      return Decide(DetailAction::kStatusTypeShown, effect.value);
    case DetailAction::kAfterStatusUpdate:
      if (effect.value2 == RKV_DLGTYPE_CLOSE) {
        CTraceScope trace(L"CDetail::UpdateStatus");
        trace.Printf(L"CDetail::UpdateStatus : close dialog\n");
      }
      return AfterStatusUpdate(static_cast<int>(effect.value), static_cast<int>(effect.value2));
    case DetailAction::kProgressUpdate: {
      CTraceScope trace(L"CDetail::OnProgressIFStatus");
      trace.Printf(L"Enter CDetail::OnProgressIFStatus source = %d, lParam = %#x\n", static_cast<int>(effect.value),
                   static_cast<unsigned>(effect.value2));
      // A held update returns no effects at all, so the job copy is not stepped and no type
      // decision follows.
      if (!ProgressUpdateRuns(Refresh())) {
        trace.Printf(L"progress update held: end %d, wait dialogs %d, progress timer %d\n",
                     state_.processEnd ? 1 : 0, state_.waitHandlerRunning ? 1 : 0, state_.useProgressTimer ? 1 : 0);
        return {};
      }
      ProgressFacts facts;
      ProgressJobInfo meterJob{};
      // Only a return of 1 counts as a job. The record was zeroed before, so it holds job id 0 if
      // the call fills in nothing.
      facts.meterHasJob = meter_.GetJobStatus(&meterJob) == 1;
      facts.meterJob = meterJob.dwJobId;
      const ProgressStep step = status_.StepCopy(state_, facts, meterJob);
      DetailEffects out;
      // The button and tank effects are queued ahead of the decision below. A new job with
      // clearDisable unset gives four effects: enable buttons, tank view, popup, decide.
      if (step.newJob) out.insert(out.end(), {{DetailAction::kEnableJobButtons}, {DetailAction::kInkTankViewControl}});
      // Without a record key the clear is skipped, even when the step asks for it.
      if (step.clearDisable && !printer_.recordKey.empty()) {
        CTraceScope clear(L"CDetail::ProgressTimer");  // the trace log's fixed text, not a function's name
        clear.Printf(L"InkMonitor Disable Clear\n");
        out.push_back({DetailAction::kClearInkOrderDisable});
      }
      // Queued for each update that runs, new job or not. The decision is last and is made when
      // the runner reaches it, by which time the copy has been stepped.
      out.insert(out.end(), {{DetailAction::kPopupInkMonitor}, {DetailAction::kDecideAfterProgress}});
      return out;
    }
    case DetailAction::kDecideAfterProgress:
      // The 0 is a filler: Decide puts the job's completeness in its place for this action.
      return Decide(DetailAction::kProgressTypeShown, 0);
    case DetailAction::kAfterProgressUpdate:
      return AfterProgressUpdate(Refresh(), static_cast<int>(effect.value2), effect.value != 0);
    case DetailAction::kCheckPaperRemain: {
      CTraceScope trace(L"CDetail::CheckWaitPaperReamain");  // the trace log's fixed text, not a function's name
      PaperFacts facts;
      uint32_t wait = 0;
      // Both the successful read and the exact reason are required.
      facts.paperWait = MeterWaitReason(meter_, &wait) && wait == kWaitRemainPaper;
      if (facts.paperWait) {
        trace.Printf(L"dwWReason == NVM_WAIT_REMAINPAPER\n");
        // The paper numbers are read only under a paper wait; otherwise haveStatus keeps its
        // default.
        facts.haveStatus = status_.PaperNumbers(&facts.statusNo, &facts.paperRemainNo);
      }
      if (facts.haveStatus && state_.paperRemainShown) trace.Printf(L"TRUE == m_bDispPaperRemain\n");
      const DetailEffects effects = CheckPaperRemain(state_, facts);
      // The trace looks at the first effect only, so it depends on CheckPaperRemain putting the
      // clear at the front. The empty test has to come before front().
      if (!effects.empty() && effects.front().action == DetailAction::kClearPaperWait) {
        trace.Printf(L"clear wait reason\n");
      }
      return effects;
    }
    case DetailAction::kNearEndFailed:
      return NearEndFailed(state_);
    case DetailAction::kStatusReadDone: {
      CTraceScope trace(L"CDetail::GetStatus");
      ReadFacts facts;
      facts.parseFailed = effect.value != 0;
      StatusBuff buff{};
      bool haveBuff = false;
      facts.inkCodes = status_.InkCodes(&buff, &haveBuff);
      // The buffer's flag counts only if InkCodes reported that it filled the buffer.
      facts.cancelRequest = haveBuff && buff.bCancelRequest;
      if (facts.cancelRequest) trace.Printf(L"Request DataCancel\n");
      facts.meterHoldsJobs = meter_.GetJobCount() > 0;
      facts.inkInfoOpen = inkInfoPort_.IsOpen();
      return AfterStatusRead(facts);
    }
    case DetailAction::kSendJobReset:
      // true skips the checks against the status's job and name; the checked reset below passes
      // false.
      return SendDecidedReset(commands_.DecideReset(Refresh(), true, status_, meter_, printer_.printer, printer_.port));
    case DetailAction::kSendCheckedJobReset: {
      const JobResetDecision decision =
          commands_.DecideReset(Refresh(), false, status_, meter_, printer_.printer, printer_.port);
      DetailEffects out = SendDecidedReset(decision);
      // Runs whatever the outcome was, and is told whether a reset is really being sent. Its
      // effects follow those of the send.
      const DetailEffects after = AfterPrinterCancelReset(Refresh().type, decision.outcome == ResetOutcome::kSend);
      out.insert(out.end(), after.begin(), after.end());
      return out;
    }
    case DetailAction::kOkButton: {
      CTraceScope trace(L"CDetail::OnOK");
      trace.Printf(L"IDOK\n");
      OkFacts facts;
      MeterWaitReason(meter_, &facts.waitReason);
      facts.resetAvailable = status_.ResetAvailable();
      facts.meterHoldsJobs = meter_.GetJobCount() > 0;
      facts.helpWindow = helpWindow_ && ::IsWindow(helpWindow_);
      return OnOkButton(Refresh(), facts);
    }
    case DetailAction::kExtraButton: {
      const int32_t extra = static_cast<int32_t>(effect.value);
      CTraceScope trace(L"CDetail::OnExtraButton");  // the trace log's fixed text, not a function's name
      const wchar_t* name = ExtraButtonLogName(extra);
      if (name) trace.Printf(L"%ls\n", name);
      uint32_t wait = 0;
      MeterWaitReason(meter_, &wait);
      return PressExtraButton(Refresh(), extra, wait);
    }
    case DetailAction::kTroubleAid: {
      CTraceScope trace(L"CDetail::OnTroubleAid");  // the trace log's fixed text, not a function's name
      trace.Printf(L"IDC_TROUBLE_SHOOT_BTN\n");
      TroubleDialogInfo info;
      int32_t page = 0;
      // The type is looked at only after TroubleAid succeeded, and an aid of type none counts as
      // no aid.
      const bool haveAid = status_.TroubleAid(&info, &page) && info.nType != TROUBLESHOOT_TYPE_NONE;
      return StartTroubleAid(state_, haveAid);
    }
    case DetailAction::kTroubleAidOver:
      return EndTroubleAid(state_, effect.value != 0);
    case DetailAction::kWaitDialogsOver:
      return AfterWaitDialogs(state_, effect.value != 0);
    case DetailAction::kProgressTimerDone:
      // Changes the state only; there is nothing for the runner to do.
      ProgressTimerDone(state_);
      return {};
    default:
      return {};
  }
}

}  // namespace pellark
