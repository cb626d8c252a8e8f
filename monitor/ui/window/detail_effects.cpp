// CDetail's runner: the effects a step returned, carried out one after the
// other from one loop (detail_effect_loop.h). Carry does what an effect
// says (the end, the views and buttons, the timers, the messages to this
// window and to the wait dialog, the statuses the keeper builds, the job
// and printer commands, what the buttons open) and never runs a step; an
// effect whose outcome a step decides on gives back that step's request,
// which Ask runs (detail_asks.cpp).
#include <windows.h>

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

// Carry hands an end effect's value straight to EndLoopDialog, so the model's two results have to
// be the numbers Windows uses for OK and Cancel.
static_assert(kEndOk == IDOK && kEndCancel == IDCANCEL, "the loop's results");

// The reason is zeroed first, so a meter that reports nothing leaves 0 behind. A return of exactly
// 1 counts as waiting, and any other value gives false.
bool MeterWaitReason(CProgressMeter& meter, uint32_t* reason) {
  *reason = 0;
  return meter.GetWaitReason(reason) == 1;
}

// The model decides from state_, while the views hold the real type, buttons and tips. This copies
// them over and returns the member itself, not a snapshot; a later change in the views shows there
// after the next call.
DetailState& CDetail::Refresh() {
  state_.type = view_.GetDialogType();
  state_.buttons = view_.Buttons();
  state_.tipsShown = view_.Tips().GetTipsShown() != 0;
  return state_;
}

// AsksStep picks the half that handles an action, and what that half returns runs ahead of the
// remaining list. With kRunWaitDialogs followed by X, the kWaitDialogsOver that Carry returns is
// asked before X runs.
void CDetail::Run(const DetailEffects& effects) {
  RunEffectLoop(effects, [this](const DetailEffect& effect) {
    return AsksStep(effect.action) ? Ask(effect) : Carry(effect);
  });
}

// The caller owns the returned copy and the one put into `job`, so neither is tied to the keeper's
// later replacements.
std::unique_ptr<CPrinterStatus> CDetail::GetRkvDispInfoPrt(std::unique_ptr<CProgressInfo>* job) {
  return status_.Copy(job);
}

DetailEffects CDetail::Carry(const DetailEffect& effect) {
  switch (effect.action) {
    case DetailAction::kEndWindow:
      // EndProc comes first because it still uses hWnd to hide the window and stop its timers; the
      // dialog loop is ended after that.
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
      // The copies are freed when this case ends, so the status lives through both the views' call
      // and the sound's. Without a status channel the printing flag counts as false.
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
      // The pointer in a WM_COPYDATA message is good while the message is being handled. The send
      // below waits for that, so jobData_ can be lent without a copy.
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
      // The type is asked of the views at this moment, so a kChangeType earlier in the same list
      // already counts for the position.
      RestorePosition(hWnd, printer_.recordKey, state_.rememberPosition, view_.GetDialogType());
      return {};
    case DetailAction::kKeepWindowSize:
      ::GetWindowRect(hWnd, &windowSize_);
      return {};
    case DetailAction::kForegroundWaitDialog:
      // The handle can outlive its dialog, hence the IsWindow test before the call.
      if (waitDialog_ && ::IsWindow(waitDialog_)) ::SetForegroundWindow(waitDialog_);
      return {};
    // Sent and not posted: the wait dialog has dealt with the error before the next effect runs,
    // such as the type change DecideType may put after it.
    case DetailAction::kSendWaitDialogError: {
      CTraceScope trace(L"CDetail::CheckDialogCondition");  // the trace log's fixed text, not a function's name
      trace.Printf(L"Send error message to WaitDialog.\n");
      ::SendMessageW(waitDialog_, WM_WAITDLG_ERROR, 0, 0);
      return {};
    }
    // Posted, so the wait request is handled from the message loop once the running effect has
    // returned. The job id passes through uint32_t so that an id with its top bit set is not
    // sign-extended in the wider LPARAM.
    case DetailAction::kPostWait:
      ::PostMessageW(hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(static_cast<uint32_t>(effect.value)));
      return {};
    case DetailAction::kPostCurrentJobWait: {
      const uint32_t current = meter_.GetCurrentJobId();
      if (current != 0) ::PostMessageW(hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(current));
      return {};
    }
    // The send returns when the progress update is over. The progress timer's list relies on this,
    // since its kProgressTimerDone must come after the update.
    case DetailAction::kSendProgressStatus:
      ::SendMessageW(hWnd, WM_PROGRESSIF_STATUS, static_cast<WPARAM>(effect.value), 0);
      return {};
    case DetailAction::kRunWaitDialogs:
      // RunWaitDialogs returns when its dialogs are over, and its answer travels on as 1 or 0 to
      // the step that closes the wait request.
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
      // An answer other than 1 leaves the keeper with the job it already had.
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
    // Value is the timer's id and value2 its milliseconds. With no callback the tick arrives as
    // WM_TIMER, and starting an id that already runs restarts it instead of adding a second timer.
    case DetailAction::kStartTimer:
      ::SetTimer(hWnd, static_cast<UINT_PTR>(effect.value), static_cast<UINT>(effect.value2), nullptr);
      return {};
    case DetailAction::kKillTimer:
      // With a null window KillTimer would look for a timer of the thread that belongs to no
      // window, so the call is skipped.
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
      // The job on display goes before the meter's current one. If the keeper gives 0 and the
      // meter 7, job 7 is cancelled with effect.value as the reason; if both give 0, nothing is
      // cancelled.
      uint32_t job = status_.ShownJob();
      if (job == 0) job = meter_.GetCurrentJobId();
      CTraceScope trace(L"CDetail::CancelShownJob");  // the trace log's fixed text, not a function's name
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
      if (effect.reset) commands_.SendReset(*effect.reset);
      return {};
    // This blocks the window's own thread: no posted message is handled and no later effect runs
    // until the time is up.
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
    // Value is the job id and value2 the reason for the cancel.
    case DetailAction::kCancelJob:
      meter_.CancelJob(static_cast<uint32_t>(effect.value), static_cast<uint32_t>(effect.value2));
      return {};
    case DetailAction::kCancelCopyJob: {
      ProgressJobInfo job{};
      status_.CopyJob(&job);
      CTraceScope trace(L"CDetail::CancelPrintingData");  // the trace log's fixed text, not a function's name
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
    // The wait reason itself is not passed on; it is enough that the meter reports one and has a
    // current job to name.
    case DetailAction::kPostWaitIfWaiting: {
      uint32_t wait = 0;
      const uint32_t job = meter_.GetCurrentJobId();
      if (MeterWaitReason(meter_, &wait) && job != 0) {
        ::PostMessageW(hWnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(job));
      }
      return {};
    }
    case DetailAction::kToggleInkTankView: {
      CTraceScope trace(L"CDetail::OnInkTankViewCtrlBtn");  // the trace log's fixed text, not a function's name
      view_.ToggleInkTankViewState();
      return {};
    }
    case DetailAction::kToggleTips: {
      CTraceScope trace(L"CDetail::OnTipBtn");  // the trace log's fixed text, not a function's name
      // Refresh reads the tips' state anew, so the toggle reverses what is on display now and not
      // what an earlier step noted. The window is then moved up if it has come to reach below the
      // screen.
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
    // kTroubleAidOver follows even when the keeper finds no aid, because that step has to undo
    // what StartTroubleAid set. Its value is the `dismissed` flag from before the aid, carried
    // through unchanged.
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
      // A nonzero value2 asks for the number alone, built with channel 0 and no network. Otherwise
      // the selected channel is used, or the first enumerated one when none is selected.
      if (effect.value2 != 0) {
        status_.Replace(status_.Numbered(0, number, 0));
        return {};
      }
      uint32_t channel = EnumStatusChannel(0);
      int network = 0;
      if (statusChannel_ && statusChannel_->IsSelected()) {
        channel = statusChannel_->GetSelChannel();
        // The mode is a set of bits, so the network bit is masked out and turned into 1 or 0.
        network = (statusChannel_->GetSelMode() & kModeNetwork) != 0 ? 1 : 0;
      }
      status_.Replace(status_.Numbered(channel, number, network));
      return {};
    }
    case DetailAction::kFirstChannelStatus: {
      CPrinterStatus* status = status_.Numbered(EnumStatusChannel(0), static_cast<int32_t>(effect.value), 0);
      if (!status) {
        CTraceScope trace(L"CDetail::SetDefStatus");  // the trace log's fixed text, not a function's name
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
      // The conditional covers the whole && expression: a missing channel gives 0 just as a mode
      // without the network bit does.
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
      // InkCodes is asked only when value is nonzero. If it is zero or the keeper has no codes,
      // the port gets a null pointer with a count of 0. `buff` is local, so its pointer is good
      // for the length of the call below.
      const bool codes = effect.value != 0 && status_.InkCodes(&buff, nullptr);
      inkInfoPort_.SetInkCodes(codes ? buff.wInkCode : nullptr, codes ? kCsicSlots : 0);
      return {};
    }
    // This stands behind the effects that may change the type, so the views are asked here for the
    // one in force. A nonzero value2 means the close was decided, which the views cannot tell.
    // Value goes on unchanged.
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

// The end flag is set before anything is stopped, so steps that test it drop messages arriving
// during the teardown. Sound, channel and table mapping are let go as each is ended, so a second
// call passes over them.
void CDetail::EndProc() {
  CTraceScope trace(L"CDetail::EndProc");
  BeginEnd(state_);
  watchdog_.Shutdown();
  // Either sign is enough: a start that did not get as far as started_ may still have given the
  // views a type.
  if (started_ || view_.GetDialogType() != 0) view_.Uninitialize();
  if (inkInfoDialog_.IsRunning()) inkInfoDialog_.Close();
  if (hWnd) ::ShowWindow(hWnd, SW_HIDE);
  if (tableMapping_) {
    // The table entry is released unless this instance handed over to the first window. The
    // mapping is dropped in both cases, after the release that needs it.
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
    // The order matters: the status thread is ended before its channel is closed, and the object
    // is freed last.
    statusChannel_->EndStatusThread(1);
    statusChannel_->CloseChannel();
    statusChannel_.reset();
  }
  if (hWnd) {
    // Stopping a timer that was not started merely fails, so there is no need to know which of the
    // three are running.
    for (UINT_PTR timer : {kProgressTimerId, kWaitTimerId, kGraceTimerId}) ::KillTimer(hWnd, timer);
  }
  status_.Clear();
  commands_.End();
  yellowBrush_.reset();
  started_ = false;
}

}  // namespace pellark
