// CDetail's runner: the effects a step returned, carried out one after the
// other from one loop (detail_effect_loop.h). Carry does what an effect
// says (the end, the views and buttons, the timers, the messages to this
// window and to the wait dialog, the statuses the keeper builds, the job
// and printer commands, what the buttons open) and never runs a step; an
// effect whose outcome a step decides on gives back that step's request.
// Ask runs a step's request: it reads what the step needs (the status, the
// jobs, the wait reason, the stored reply, parsed before the step) and
// returns the step's effects.
#include <windows.h>

#include <atomic>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/ink_order/ink_order.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/core/window_table/window_table.h"
#include "monitor/ui/window/detail.h"
#include "monitor/ui/window/detail_dialogs.h"
#include "monitor/ui/window/detail_effect_loop.h"
#include "monitor/ui/window/detail_popups.h"

namespace pellark {
namespace {

static_assert(kEndOk == IDOK && kEndCancel == IDCANCEL, "the loop's results");

// The previous decision's status number: one for the process, so that a
// window opened after another sees the number the other one showed.
std::atomic<int32_t> g_previousDecisionStatusNo{-1};

}  // namespace

int32_t PreviousDecisionStatusNo() { return g_previousDecisionStatusNo.load(); }

bool MeterWaitReason(CProgressMeter& meter, uint32_t* reason) {
  *reason = 0;
  return meter.GetWaitReason(reason) == 1;
}

int32_t CDetail::StatusReads::PrintingState() {
  const int32_t state = d_.statusChannel_ ? d_.statusChannel_->CheckPrintingState() : 0;
  if (state == 0) {
    CTraceScope trace(L"CDetail::StatusProc");
    trace.Printf(L"CDetail::StatusProc : status is searching\n");
  }
  return state;
}

uint32_t CDetail::StatusReads::WaitReason() {
  uint32_t wait = 0;
  MeterWaitReason(d_.meter_, &wait);
  return wait;
}

bool CDetail::StatusReads::SpoolerOffline() {
  return d_.status_.Model().CheckPrinterOffline(d_.printer_.printer) != 0;
}

bool CDetail::StatusReads::EnableGetStatusErr() {
  if (d_.enableGetStatusErr_ < 0) {
    d_.enableGetStatusErr_ = static_cast<int>(
        ::GetPrivateProfileIntW(d_.printer_.model.c_str(), L"EnableGetStatusErr", 0, d_.printer_.dataFile.c_str()));
  }
  return d_.enableGetStatusErr_ > 0;
}

DetailState& CDetail::Refresh() {
  state_.type = view_.GetDialogType();
  state_.buttons = view_.Buttons();
  state_.tipsShown = view_.Tips().GetTipsShown() != 0;
  return state_;
}

void CDetail::Run(const DetailEffects& effects) {
  RunEffectLoop(effects, [this](const DetailEffect& effect) {
    return AsksStep(effect.action) ? Ask(effect) : Carry(effect);
  });
}

std::unique_ptr<CPrinterStatus> CDetail::GetRkvDispInfoPrt(std::unique_ptr<CProgressInfo>* job) {
  return status_.Copy(job);
}

ParsedReply CDetail::ReadStoredReply() {
  CTraceScope trace(L"CDetail::GetStatus");
  trace.Printf(L"from Registry\n");
  ParsedReply reply;
  reply.stored = status_.ReadStored(printer_.recordKey, statusChannel_ ? statusChannel_->GetSelChannel() : 0);
  if (!reply.stored) {
    trace.Printf(L"error : %d\n", -1);
    return reply;
  }
  StatusReads(*this).EnableGetStatusErr();
  const int allowButtons = commands_.ResetGoesToPrintServer() ? 1 : 0;
  const int network = statusChannel_ && (statusChannel_->GetSelMode() & kModeNetwork) != 0 ? 1 : 0;
  reply.failed = status_.ParseStored(network, allowButtons);
  return reply;
}

DetailEffects CDetail::Decide(DetailAction shown, int64_t value) {
  CTraceScope trace(L"CDetail::CheckDialogCondition");
  std::unique_ptr<CProgressInfo> job;
  std::unique_ptr<CPrinterStatus> status = status_.Copy(&job);
  StatusFacts facts;
  facts.popupAsked = status && PopupAsked(printer_.printer, printer_.port, *status, nullptr);
  trace.Printf(L"%ls", facts.popupAsked ? L"Status is error\n" : L"Status is normal\n");
  facts.errorStatus = IsErrorStatus(printer_.printer, printer_.port, status.get());
  facts.copyHoldsJob = job->IsValid();
  facts.meterHoldsJob = meter_.GetJobCount() > 0;
  MeterWaitReason(meter_, &facts.waitReason);
  facts.statusNo = status ? status->Row().nStatusNo : 0;
  facts.previousStatusNo = g_previousDecisionStatusNo.load();
  facts.helpWindow = helpWindow_ && ::IsWindow(helpWindow_);
  facts.windowHidden = hWnd && !::IsWindowVisible(hWnd);
  const TypeDecision decision = DecideType(Refresh(), facts);
  trace.Printf(L"ConditionTable[%d][1] : 0x%08x\n", decision.condition.rowReached, decision.condition.stateWord);
  if (decision.condition.popupOverride) trace.Printf(L"Replace to RKV_DLGTYPE_POPUP\n");
  g_previousDecisionStatusNo.store(facts.statusNo);
  if (decision.type == RKV_DLGTYPE_CLOSE) trace.Printf(L"InkMonitor Disable Clear 3\n");
  DetailEffects out = decision.effects;
  if (shown == DetailAction::kProgressTypeShown) value = job->IsComplete() ? 1 : 0;
  out.push_back({shown, value, decision.type == RKV_DLGTYPE_CLOSE ? 1 : 0});
  return out;
}

DetailEffects CDetail::Ask(const DetailEffect& effect) {
  switch (effect.action) {
    case DetailAction::kUpdateStatus: {
      const int reason = static_cast<int>(effect.value);
      const int32_t result = static_cast<int32_t>(effect.value2);
      CTraceScope trace(L"CDetail::UpdateStatus");
      trace.Printf(L"CallReason = %d, iStatusResult = %d\n", reason, static_cast<int>(result));
      CTraceScope proc(L"CDetail::StatusProc");
      if (reason == 4 && result != 1) {
        CTraceScope read(L"CDetail::GetStatus");
        read.Printf(L"error : %d\n", static_cast<int>(result));
      }
      const ParsedReply reply = ReadsStoredReply(reason, result) ? ReadStoredReply() : ParsedReply();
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
      if (!ProgressUpdateRuns(Refresh())) {
        trace.Printf(L"progress update held: end %d, wait dialogs %d, progress timer %d\n",
                     state_.processEnd ? 1 : 0, state_.waitHandlerRunning ? 1 : 0, state_.useProgressTimer ? 1 : 0);
        return {};
      }
      ProgressFacts facts;
      ProgressJobInfo meterJob{};
      facts.meterHasJob = meter_.GetJobStatus(&meterJob) == 1;
      facts.meterJob = meterJob.dwJobId;
      const ProgressStep step = status_.StepCopy(state_, facts, meterJob);
      DetailEffects out;
      if (step.newJob) out.insert(out.end(), {{DetailAction::kEnableJobButtons}, {DetailAction::kInkTankViewControl}});
      if (step.clearDisable && !printer_.recordKey.empty()) {
        CTraceScope clear(L"CDetail::ProgressTimer");
        clear.Printf(L"InkMonitor Disable Clear\n");
        out.push_back({DetailAction::kClearInkOrderDisable});
      }
      out.insert(out.end(), {{DetailAction::kPopupInkMonitor}, {DetailAction::kDecideAfterProgress}});
      return out;
    }
    case DetailAction::kDecideAfterProgress:
      return Decide(DetailAction::kProgressTypeShown, 0);
    case DetailAction::kAfterProgressUpdate:
      return AfterProgressUpdate(Refresh(), static_cast<int>(effect.value2), effect.value != 0);
    case DetailAction::kCheckPaperRemain: {
      CTraceScope trace(L"CDetail::CheckWaitPaperReamain");
      PaperFacts facts;
      uint32_t wait = 0;
      facts.paperWait = MeterWaitReason(meter_, &wait) && wait == kWaitRemainPaper;
      if (facts.paperWait) {
        trace.Printf(L"dwWReason == NVM_WAIT_REMAINPAPER\n");
        facts.haveStatus = status_.PaperNumbers(&facts.statusNo, &facts.paperRemainNo);
      }
      if (facts.haveStatus && state_.paperRemainShown) trace.Printf(L"TRUE == m_bDispPaperRemain\n");
      const DetailEffects effects = CheckPaperRemain(state_, facts);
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
      facts.cancelRequest = haveBuff && buff.bCancelRequest;
      if (facts.cancelRequest) trace.Printf(L"Request DataCancel\n");
      facts.meterHoldsJobs = meter_.GetJobCount() > 0;
      facts.inkInfoOpen = inkInfoPort_.IsOpen();
      return AfterStatusRead(facts);
    }
    case DetailAction::kSendJobReset:
      if (commands_.DecideReset(Refresh(), true, status_, meter_, printer_.printer, printer_.port)) {
        return {{DetailAction::kSendHeldReset}};
      }
      return {};
    case DetailAction::kSendCheckedJobReset: {
      const bool sent = commands_.DecideReset(Refresh(), false, status_, meter_, printer_.printer, printer_.port);
      DetailEffects out;
      if (sent) out.push_back({DetailAction::kSendHeldReset});
      const DetailEffects after = AfterPrinterCancelReset(Refresh().type, sent);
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
      CTraceScope trace(L"CDetail::OnExtraButton");
      const wchar_t* name = ExtraButtonLogName(extra);
      if (name) trace.Printf(L"%ls\n", name);
      uint32_t wait = 0;
      MeterWaitReason(meter_, &wait);
      return PressExtraButton(Refresh(), extra, wait);
    }
    case DetailAction::kTroubleAid: {
      CTraceScope trace(L"CDetail::OnTroubleAid");
      trace.Printf(L"IDC_TROUBLE_SHOOT_BTN\n");
      TroubleDialogInfo info;
      int32_t page = 0;
      const bool haveAid = status_.TroubleAid(&info, &page) && info.nType != TROUBLESHOOT_TYPE_NONE;
      return StartTroubleAid(state_, haveAid);
    }
    case DetailAction::kTroubleAidOver:
      return EndTroubleAid(state_, effect.value != 0);
    case DetailAction::kWaitDialogsOver:
      return AfterWaitDialogs(state_, effect.value != 0);
    case DetailAction::kProgressTimerDone:
      ProgressTimerDone(state_);
      return {};
    default:
      return {};
  }
}

DetailEffects CDetail::Carry(const DetailEffect& effect) {
  switch (effect.action) {
    case DetailAction::kEndWindow:
      EndProc();
      EndLoopDialog(static_cast<INT_PTR>(effect.value));
      return {};
    case DetailAction::kEndProc:
      EndProc();
      return {};
    case DetailAction::kDestroyMeter:
      meter_.Destroy();
      return {};
    case DetailAction::kShowToViews: {
      std::unique_ptr<CProgressInfo> job;
      std::unique_ptr<CPrinterStatus> status = status_.Copy(&job);
      view_.SetViewStatus(status.get(), job.get());
      PlayStatusSound(printer_, sound_.get(), soundRule_, statusChannel_ && statusChannel_->PrintingFlag(),
                      status.get());
      return {};
    }
    case DetailAction::kSearchingStatus:
      status_.Replace(status_.Searching());
      return {};
    case DetailAction::kCopyJobData: {
      // The start's own job data, handled as another instance's request.
      COPYDATASTRUCT copy{};
      copy.cbData = JobDataBytes(jobData_.data(), jobData_.size());
      copy.lpData = jobData_.data();
      ::SendMessageW(hWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(hWnd), reinterpret_cast<LPARAM>(&copy));
      return {};
    }
    case DetailAction::kChangeType:
      view_.ChangeDialogType(static_cast<int>(effect.value));
      return {};
    case DetailAction::kShowViews:
      view_.ShowWindow(SW_SHOW);
      return {};
    case DetailAction::kRestorePosition:
      RestorePosition(hWnd, printer_.recordKey, state_.rememberPosition, view_.GetDialogType());
      return {};
    case DetailAction::kKeepWindowSize:
      ::GetWindowRect(hWnd, &windowSize_);
      return {};
    case DetailAction::kForegroundWaitDialog:
      if (waitDialog_ && ::IsWindow(waitDialog_)) ::SetForegroundWindow(waitDialog_);
      return {};
    case DetailAction::kSendWaitDialogError: {
      CTraceScope trace(L"CDetail::CheckDialogCondition");
      trace.Printf(L"Send error message to WaitDialog.\n");
      ::SendMessageW(waitDialog_, WM_WAITDLG_ERROR, 0, 0);
      return {};
    }
    case DetailAction::kPostWait:
      ::PostMessageW(hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(static_cast<uint32_t>(effect.value)));
      return {};
    case DetailAction::kPostCurrentJobWait: {
      const uint32_t current = meter_.GetCurrentJobId();
      if (current != 0) ::PostMessageW(hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(current));
      return {};
    }
    case DetailAction::kSendProgressStatus:
      ::SendMessageW(hWnd, WM_PROGRESSIF_STATUS, static_cast<WPARAM>(effect.value), 0);
      return {};
    case DetailAction::kRunWaitDialogs:
      return {{DetailAction::kWaitDialogsOver, RunWaitDialogs(static_cast<uint32_t>(effect.value)) ? 1 : 0}};
    case DetailAction::kClearInkOrderDisable:
      if (!printer_.recordKey.empty()) {
        CInkOrder(GetMonitorContext().BaseInfo()).SetDisableState(printer_.recordKey, 0);
      }
      return {};
    case DetailAction::kShowRegistryMessages:
      ShowRegistryMessages(hWnd, messages_, printer_.resources);
      return {};
    case DetailAction::kTakeMeterJob: {
      ProgressJobInfo job{};
      if (meter_.GetJobStatus(&job) == 1) status_.TakeJob(job);
      return {};
    }
    case DetailAction::kEnableJobButtons:
      view_.SetStopSwitch(true);
      view_.SetPopupButtonSwitch(true);
      return {};
    case DetailAction::kInkTankViewControl:
      view_.SetInkTankViewCtrl(GetMonitorContext().Settings().InkTankViewCtrl);
      return {};
    case DetailAction::kStartTimer:
      ::SetTimer(hWnd, static_cast<UINT_PTR>(effect.value), static_cast<UINT>(effect.value2), nullptr);
      return {};
    case DetailAction::kKillTimer:
      if (hWnd) ::KillTimer(hWnd, static_cast<UINT_PTR>(effect.value));
      return {};
    case DetailAction::kPostStatusRead:
      ::PostMessageW(hWnd, WM_RESULT_DUOSTATUS, 1, 0);
      return {};
    case DetailAction::kPopupButtons:
      view_.SetPopupButtonSwitch(effect.value != 0);
      return {};
    case DetailAction::kCancelShownJob: {
      status_.SetUpdated(false);
      uint32_t job = status_.ShownJob();
      if (job == 0) job = meter_.GetCurrentJobId();
      CTraceScope trace(L"CDetail::CancelShownJob");
      trace.Printf(L"Job Cancel\n");
      if (job != 0) meter_.CancelJob(job, static_cast<uint32_t>(effect.value));
      return {};
    }
    case DetailAction::kSendPaperDischarge:
      commands_.SendPaperDischarge();
      return {};
    case DetailAction::kSendPrinterReset:
      commands_.SendPrinterReset();
      return {};
    case DetailAction::kSendInkReturn:
      commands_.SendInkReturn();
      return {};
    case DetailAction::kSendHeldReset:
      commands_.SendHeldReset();
      return {};
    case DetailAction::kPauseMs:
      ::Sleep(static_cast<DWORD>(effect.value));
      return {};
    case DetailAction::kStopPauseOff:
      view_.SetStopSwitch(false);
      view_.SetPauseSwitch(false);
      return {};
    case DetailAction::kPauseOff:
      view_.SetPauseSwitch(false);
      return {};
    case DetailAction::kProgressNotUpdated:
      status_.SetUpdated(false);
      return {};
    case DetailAction::kCancelJob:
      meter_.CancelJob(static_cast<uint32_t>(effect.value), static_cast<uint32_t>(effect.value2));
      return {};
    case DetailAction::kCancelCopyJob: {
      ProgressJobInfo job{};
      status_.CopyJob(&job);
      CTraceScope trace(L"CDetail::CancelPrintingData");
      trace.Printf(L"Job Cancel\n");
      meter_.CancelJob(job.dwJobId, static_cast<uint32_t>(effect.value));
      return {};
    }
    case DetailAction::kPauseJob:
      meter_.PauseJob(static_cast<uint32_t>(effect.value));
      return {};
    case DetailAction::kResumeJob:
      meter_.ResumeJob(static_cast<uint32_t>(effect.value));
      return {};
    case DetailAction::kCancelSpoolerJobs:
      CancelSpoolerJobs(meter_, printer_);
      return {};
    case DetailAction::kClearPaperWait:
      meter_.ClearWaitReason(kWaitRemainPaper);
      return {};
    case DetailAction::kPostWaitIfWaiting: {
      uint32_t wait = 0;
      const uint32_t job = meter_.GetCurrentJobId();
      if (MeterWaitReason(meter_, &wait) && job != 0) {
        ::PostMessageW(hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(job));
      }
      return {};
    }
    case DetailAction::kToggleInkTankView: {
      CTraceScope trace(L"CDetail::OnInkTankViewCtrlBtn");
      view_.ToggleInkTankViewState();
      return {};
    }
    case DetailAction::kToggleTips: {
      CTraceScope trace(L"CDetail::OnTipBtn");
      view_.ToggleTips(!Refresh().tipsShown);
      KeepOnScreen(hWnd);
      return {};
    }
    case DetailAction::kTipHelp:
      OpenTipHelp(hWnd, printer_, view_.Tips().GetTipHelpId(), &helpWindow_);
      return {};
    case DetailAction::kServiceCall:
      ShowServiceCall(hWnd, messages_, printer_);
      return {};
    case DetailAction::kRunTroubleAid: {
      TroubleDialogInfo info;
      int32_t page = 0;
      if (status_.TroubleAid(&info, &page)) RunTroubleAid(hWnd, printer_, info, page);
      return {{DetailAction::kTroubleAidOver, effect.value}};
    }
    case DetailAction::kOpenSupport:
      OpenSupport(hWnd, messages_, printer_, support_);
      return {};
    case DetailAction::kOpenBuyNow:
      OpenBuyNowPage(status_);
      return {};
    case DetailAction::kInkInfoDialog:
      OpenInkInfo(inkInfoDialog_, hWnd, printer_, status_);
      return {};
    case DetailAction::kForcedStatus: {
      const int32_t number = static_cast<int32_t>(effect.value);
      if (effect.value2 != 0) {
        status_.Replace(status_.Numbered(0, number, 0));
        return {};
      }
      uint32_t channel = EnumStatusChannel(0);
      int network = 0;
      if (statusChannel_ && statusChannel_->IsSelected()) {
        channel = statusChannel_->GetSelChannel();
        network = (statusChannel_->GetSelMode() & kModeNetwork) != 0 ? 1 : 0;
      }
      status_.Replace(status_.Numbered(channel, number, network));
      return {};
    }
    case DetailAction::kFirstChannelStatus: {
      CPrinterStatus* status = status_.Numbered(EnumStatusChannel(0), static_cast<int32_t>(effect.value), 0);
      if (!status) {
        CTraceScope trace(L"CDetail::SetDefStatus");
        trace.Printf(L"error : PrinterStatus == NULL\n");
      }
      status_.Replace(status);
      return {};
    }
    case DetailAction::kPrintingFlag:
      if (statusChannel_) statusChannel_->SetPrintingFlag(true);
      return {};
    case DetailAction::kCountWatchdog:
      watchdog_.IncrementCounter();
      return {};
    case DetailAction::kTakeParsedStatus:
      status_.TakeParsed();
      return {};
    case DetailAction::kPaperNearEndStatus: {
      const int network = statusChannel_ && (statusChannel_->GetSelMode() & kModeNetwork) != 0 ? 1 : 0;
      if (status_.NearEnd(static_cast<int32_t>(effect.value), network)) return {};
      return {{DetailAction::kNearEndFailed}};
    }
    case DetailAction::kPopupInkOrder:
      OfferInkOrder(printer_, status_);
      return {};
    case DetailAction::kPopupInkMonitor:
      PopupInkMonitorFor(printer_, status_);
      return {};
    case DetailAction::kInkInfoCodes: {
      StatusBuff buff{};
      const bool codes = effect.value != 0 && status_.InkCodes(&buff, nullptr);
      inkInfoPort_.SetInkCodes(codes ? buff.wInkCode : nullptr, codes ? kCsicSlots : 0);
      return {};
    }
    case DetailAction::kStatusTypeShown:
      return {{DetailAction::kAfterStatusUpdate, effect.value,
               effect.value2 != 0 ? RKV_DLGTYPE_CLOSE : view_.GetDialogType()}};
    case DetailAction::kProgressTypeShown:
      return {{DetailAction::kAfterProgressUpdate, effect.value,
               effect.value2 != 0 ? RKV_DLGTYPE_CLOSE : view_.GetDialogType()}};
    default:
      return {};  // a step's request: Ask's
  }
}

void CDetail::EndProc() {
  CTraceScope trace(L"CDetail::EndProc");
  BeginEnd(state_);
  watchdog_.Shutdown();
  if (started_ || view_.GetDialogType() != 0) view_.Uninitialize();
  if (inkInfoDialog_.IsRunning()) inkInfoDialog_.Close();
  if (hWnd) ::ShowWindow(hWnd, SW_HIDE);
  if (tableMapping_) {
    if (!state_.otherWindow) {
      ReleaseMapPrinter(tableMapping_.get(), printer_.printer, printer_.port, kStatusWindowKind, WindowValue(hWnd));
    }
    tableMapping_.reset();
  }
  if (sound_) {
    sound_->Stop();
    sound_.reset();
  }
  if (statusChannel_) {
    statusChannel_->EndStatusThread(1);
    statusChannel_->CloseChannel();
    statusChannel_.reset();
  }
  if (hWnd) {
    for (UINT_PTR timer : {kProgressTimerId, kWaitTimerId, kGraceTimerId}) ::KillTimer(hWnd, timer);
  }
  status_.Clear();
  commands_.End();
  yellowBrush_.reset();
  started_ = false;
}

}  // namespace pellark
