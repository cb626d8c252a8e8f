/*
 * Decides what the status window does next without touching a window itself. A step takes facts
 * its caller gathered, updates DetailState and returns effects in the order they must run; where
 * an outcome matters, a later effect asks for another step. Some flags span two steps: what
 * StartTroubleAid, OnWaitRequest and the progress timer set has to be cleared by EndTroubleAid,
 * AfterWaitDialogs and ProgressTimerDone, or later events of that kind stay blocked. Once BeginEnd
 * has set processEnd, the steps that test it return nothing.
 */
#include "monitor/ui/window/detail_model.h"

#include "monitor/ui/window/detail_actions_model.h"
#include "monitor/ui/window/detail_command_steps.h"

namespace pellark {

StartPlan PlanStart(DetailState& state, bool haveJobData) {
  StartPlan plan;
  // A popup or progress start counts as dismissed and uses the remembered position; any other
  // start is neither. Progress starts hidden, and job data merely changes which searching status
  // comes first.
  switch (state.requestedType) {
    case RKV_DLGTYPE_POPUP:
      state.rememberPosition = state.dismissed = true;
      plan.status = FirstStatus::kStored;
      plan.typeToShow = RKV_DLGTYPE_DETAIL;
      break;
    case RKV_DLGTYPE_PROGRESS:
    case RKV_DLGTYPE_HIDEPROGRESS:
      state.rememberPosition = state.dismissed = true;
      plan.status = haveJobData ? FirstStatus::kSearchingWithJob : FirstStatus::kSearching;
      plan.typeToShow = RKV_DLGTYPE_HIDEPROGRESS;
      break;
    default:
      state.rememberPosition = state.dismissed = false;
      plan.status = FirstStatus::kSearching;
      plan.typeToShow = RKV_DLGTYPE_DETAIL;
      break;
  }
  return plan;
}

// A grace period exists for the detail type with a nonzero time. In every other case it counts as
// over at once, and no timer is started.
DetailEffects StartGrace(DetailState& state, int typeToShow, int32_t graceMs) {
  if (typeToShow == RKV_DLGTYPE_DETAIL && graceMs != 0) {
    state.graceOver = false;
    return {{DetailAction::kStartTimer, static_cast<int64_t>(kGraceTimerId), static_cast<uint32_t>(graceMs)}};
  }
  state.graceOver = true;
  return {};
}

// Clears what an earlier run may have left. registryMessagesShown is not reset, so those messages
// are not asked for again with the same state.
void BeginStart(DetailState& state) {
  state.processEnd = false;
  state.troubleAidRunning = false;
  state.paperRemainShown = false;
}

void BeginEnd(DetailState& state) { state.processEnd = true; }

void HandedToFirstWindow(DetailState& state) { state.otherWindow = true; }

// The update is asked with reason 1, for which AfterStatusUpdate does not end the window even when
// the type says close.
DetailEffects OnEmergency(DetailState& state) {
  if (state.processEnd) return {};
  ++state.emergencies;
  return {{DetailAction::kUpdateStatus, 1, 0}};
}

DetailEffects AskRegistryMessages(DetailState& state) {
  if (state.registryMessagesShown) return {};
  // Set before the effect runs, so a second failure arriving while the message boxes are open does
  // not ask for them again.
  state.registryMessagesShown = true;
  return {{DetailAction::kShowRegistryMessages}};
}

DetailEffects OnStatusResult(DetailState& state, int reason, int32_t result) {
  if (state.processEnd) return {};
  if (reason == 4) {
    // The aid's own status read follows when it ends.
    if (state.troubleAidRunning) return {};
    return {{DetailAction::kUpdateStatus, 4, result}};
  }
  DetailEffects out;
  // The messages go ahead of the update. Reason 2 with result -1 gives kShowRegistryMessages, then
  // kUpdateStatus(2, -1) the first time, and the update alone after that.
  if (result == -1) out = AskRegistryMessages(state);
  out.push_back({DetailAction::kUpdateStatus, reason, result});
  return out;
}

DetailEffects StopGrace(DetailState& state) {
  state.graceOver = true;
  return {{DetailAction::kKillTimer, static_cast<int64_t>(kGraceTimerId)}};
}

TypeDecision DecideType(DetailState& state, const StatusFacts& facts) {
  TypeDecision out;
  DialogConditionInput in;
  in.currentType = state.type;
  // Two different facts feed the two decisions: popupAsked stands as the error flag here, while
  // FollowCondition below gets errorStatus.
  in.errorStatus = facts.popupAsked;
  in.copyHoldsJob = facts.copyHoldsJob;
  in.meterHoldsJob = facts.meterHoldsJob;
  in.waitReason = facts.waitReason;
  in.statusNo = facts.statusNo;
  in.previousStatusNo = facts.previousStatusNo;
  in.dismissed = state.dismissed;
  in.helpWindow = facts.helpWindow;
  out.condition = DecideDialogType(in);

  ConditionFollowInput follow;
  follow.currentType = state.type;
  follow.newType = out.condition.newType;
  follow.waitDialog = state.waitDialog;
  follow.errorStatus = facts.errorStatus;
  follow.waitReason = facts.waitReason;
  follow.windowHidden = facts.windowHidden;
  follow.statusNo = facts.statusNo;
  const ConditionFollow then = FollowCondition(follow);
  if (then.sendWaitDialogError) out.effects.push_back({DetailAction::kSendWaitDialogError});
  if (then.postProgressWait) {
    out.effects.push_back({DetailAction::kPostCurrentJobWait});
    // The current job's wait is being posted, so a held one is no longer needed. If the wait timer
    // still ticks, it posts job 0, which OnWaitRequest ignores.
    state.heldWaitJob = 0;
  }
  // A close skips any type change. The returned type makes the later update step end the window,
  // except after a reason 1 status update.
  if (then.close) {
    out.effects.push_back({DetailAction::kClearInkOrderDisable});
    out.type = RKV_DLGTYPE_CLOSE;
    return out;
  }
  out.type = state.type;
  if (then.changeType) {
    if (then.showFirst) out.effects.push_back({DetailAction::kShowViews});
    out.effects.push_back({DetailAction::kChangeType, out.condition.newType});
    if (then.stopGrace) {
      const DetailEffects stop = StopGrace(state);
      out.effects.insert(out.effects.end(), stop.begin(), stop.end());
    }
    // state.type is left alone: the change happens when the effect runs, and CDetail::Refresh then
    // reads it back from the views.
    out.type = out.condition.newType;
  }
  return out;
}

DetailEffects AfterStatusUpdate(int reason, int type) {
  if (type != RKV_DLGTYPE_CLOSE) return {{DetailAction::kShowToViews}};
  // The watchdog's update leaves the window to the next regular one.
  if (reason == 1) return {};
  return {{DetailAction::kEndWindow, kEndCancel}};
}

bool DetailEffect::operator==(const DetailEffect& o) const {
  if (action != o.action || value != o.value || value2 != o.value2) return false;
  // With at least one side empty, comparing the pointers is true just when both are. Two held
  // resets are compared by content, not by address.
  if (!reset || !o.reset) return reset == o.reset;
  return *reset == *o.reset;
}

// An action that needs a step must be listed here as well as handled by Ask. Left out, it would go
// to Carry, whose default case drops it without a word.
bool AsksStep(DetailAction action) {
  switch (action) {
    case DetailAction::kUpdateStatus:
    case DetailAction::kSendJobReset:
    case DetailAction::kSendCheckedJobReset:
    case DetailAction::kOkButton:
    case DetailAction::kExtraButton:
    case DetailAction::kTroubleAid:
    case DetailAction::kCheckPaperRemain:
    case DetailAction::kStatusReadDone:
    case DetailAction::kDecideAfterStatus:
    case DetailAction::kAfterStatusUpdate:
    case DetailAction::kProgressUpdate:
    case DetailAction::kDecideAfterProgress:
    case DetailAction::kAfterProgressUpdate:
    case DetailAction::kWaitDialogsOver:
    case DetailAction::kNearEndFailed:
    case DetailAction::kTroubleAidOver:
    case DetailAction::kProgressTimerDone:
      return true;
    default:
      return false;
  }
}

bool ProgressUpdateRuns(const DetailState& state) {
  // A wait dialog's loop sends its own update when it ends; a complete job
  // stays shown until the progress timer.
  return !state.processEnd && !state.waitHandlerRunning && !state.useProgressTimer;
}

DetailEffects AfterProgressUpdate(DetailState& state, int type, bool copyComplete) {
  if (type == RKV_DLGTYPE_CLOSE) return {{DetailAction::kEndWindow, kEndCancel}};
  DetailEffects out{{DetailAction::kShowToViews}};
  if (copyComplete) {
    out.push_back({DetailAction::kStartTimer, static_cast<int64_t>(kProgressTimerId), kProgressTimerMs});
    // From here ProgressUpdateRuns refuses updates, which keeps the finished job on display until
    // the timer clears the flag.
    state.useProgressTimer = true;
  }
  return out;
}

DetailEffects OnTimer(DetailState& state, uintptr_t id) {
  switch (id) {
    case kGraceTimerId:
      return StopGrace(state);
    case kWaitTimerId: {
      // Taken and cleared before the post, so that the job can be held again. If the window is
      // still moving when the posted request arrives, OnWaitRequest starts a new timer, by which
      // time the kill below has run.
      const uint32_t job = state.heldWaitJob;
      state.heldWaitJob = 0;
      return {{DetailAction::kPostWait, job}, {DetailAction::kKillTimer, static_cast<int64_t>(kWaitTimerId)}};
    }
    case kProgressTimerId:
      // The update it sends may let a second tick in: that one waits.
      if (state.progressTimerUpdating) return {};
      state.progressTimerUpdating = true;
      // Cleared ahead of the send, since ProgressUpdateRuns would otherwise refuse the very update
      // this timer asks for.
      state.useProgressTimer = false;
      return {{DetailAction::kKillTimer, static_cast<int64_t>(kProgressTimerId)},
              {DetailAction::kSendProgressStatus, 1},
              {DetailAction::kProgressTimerDone}};
    default:
      return {};
  }
}

void ProgressTimerDone(DetailState& state) { state.progressTimerUpdating = false; }

bool AcceptsReplies(const DetailState& state) { return !state.processEnd; }

DetailEffects OnWaitRequest(DetailState& state, uint32_t job, bool paperWait) {
  if (state.processEnd || job == 0 || paperWait) return {};
  // A wait dialog of this handler is open further up the stack: its loop
  // deals with every reason the meter reports, a second dialog would not.
  if (state.waitHandlerRunning) return {};
  if (state.moving) {
    // One job is held per move. If job 12 is waiting and job 15 comes in, 15 is dropped and the
    // timer later posts 12.
    if (state.heldWaitJob != 0) return {};
    state.heldWaitJob = job;
    return {{DetailAction::kStartTimer, static_cast<int64_t>(kWaitTimerId), kWaitTimerMs}};
  }
  // Set before the dialogs run, because their message loop can deliver another request to this
  // step.
  state.waitHandlerRunning = true;
  return {{DetailAction::kRunWaitDialogs, job}};
}

// The flag is cleared first on every path, even at the end. The progress update follows unless the
// job was handed back or the window is ending.
DetailEffects AfterWaitDialogs(DetailState& state, bool handedBack) {
  state.waitHandlerRunning = false;
  if (handedBack || state.processEnd) return {};
  return {{DetailAction::kSendProgressStatus, 2}};
}

void RegisterWaitDialog(DetailState& state, bool present) { state.waitDialog = present; }

DetailEffects OnUserDetail(DetailState& state) {
  // The user asked for the window, so the dismissal is lifted whatever the type, even where no
  // effect follows.
  state.dismissed = false;
  if (state.type == RKV_DLGTYPE_POPUP || state.type == RKV_DLGTYPE_DETAIL) {
    return {{DetailAction::kForegroundWaitDialog}};
  }
  if (state.type != RKV_DLGTYPE_HIDEPROGRESS) return {};
  // Turned off so that kRestorePosition centres the window. That effect comes last because it
  // works with the type kChangeType has just set.
  state.rememberPosition = false;
  return {{DetailAction::kSearchingStatus},
          {DetailAction::kShowToViews},
          {DetailAction::kChangeType, RKV_DLGTYPE_DETAIL},
          {DetailAction::kRestorePosition}};
}

DetailEffects OnCloseButton(DetailState& state, bool meterHoldsJobs, bool helpWindow) {
  if (!meterHoldsJobs && !helpWindow) return {{DetailAction::kEndWindow, kEndOk}};
  // Jobs still print (or help is open): the window hides and comes back
  // for the next thing the user must see.
  state.dismissed = true;
  return {{DetailAction::kChangeType, RKV_DLGTYPE_HIDEPROGRESS}};
}

DetailEffects OnOkButton(DetailState& state, const OkFacts& facts) {
  const bool popup = state.type == RKV_DLGTYPE_POPUP;
  switch (OkActionForButtons(state.buttons.buttons)) {
    case OkAction::kStopJob: {
      DetailEffects out{{DetailAction::kPopupButtons, 0}};
      // Outside a popup the button is merely switched off, and no job is cancelled.
      if (!popup) return out;
      if (facts.waitReason == kWaitRemainPaper) ForgetPaperRemain(state);
      out.push_back({DetailAction::kCancelShownJob, StopCancelReason(facts.waitReason)});
      return out;
    }
    case OkAction::kExtra1605:
      // As the extra button of that text.
      return {{DetailAction::kPopupButtons, 0}, {DetailAction::kSendPaperDischarge}};
    case OkAction::kInkReset: {
      DetailEffects out{{DetailAction::kPopupButtons, 0}};
      // The job's reset needs both a popup and an available reset; otherwise the printer's reset
      // is sent. In a popup the cancel follows, so the reset is asked for before the job goes.
      out.push_back({popup && facts.resetAvailable ? DetailAction::kSendJobReset : DetailAction::kSendPrinterReset});
      if (popup) out.push_back({DetailAction::kCancelShownJob, kCancelByUser});
      return out;
    }
    case OkAction::kEndOrHide:
      break;
  }
  return OnCloseButton(state, facts.meterHoldsJobs, facts.helpWindow);
}

DetailEffects OnJobInit(const DetailState& state) {
  // The end waits for the progress thread, which may send this meanwhile:
  // after the end flag the window has nothing left to show it in.
  if (state.processEnd) return {};
  return {{DetailAction::kTakeMeterJob}, {DetailAction::kEnableJobButtons}};
}

DetailEffects OnActivate(const DetailState& state, bool active, bool hidden) {
  // A hidden window cannot take the user's input, so activation is passed on to the wait dialog
  // that is open.
  if (active && state.waitDialog && hidden) return {{DetailAction::kForegroundWaitDialog}};
  return {};
}

DetailEffects OnSizeMove(DetailState& state, bool entering) {
  // While this is set, OnWaitRequest holds a wait request back instead of opening a dialog in the
  // middle of a drag.
  state.moving = entering;
  if (entering) return {};
  return {{DetailAction::kKeepWindowSize}};
}

DetailEffects OnClose(bool closeAllowed) {
  if (!closeAllowed) return {};
  return {{DetailAction::kEndWindow, kEndCancel}};
}

// The meter goes before the window's own teardown. Unlike a suspend, this does not end the dialog
// loop.
DetailEffects OnEndSession() { return {{DetailAction::kDestroyMeter}, {DetailAction::kEndProc}}; }

DetailEffects OnPowerEvent(bool suspend) {
  if (!suspend) return {};
  return {{DetailAction::kDestroyMeter}, {DetailAction::kEndWindow, kEndCancel}};
}

int32_t PaperRemainStatus(DetailState& state, int32_t number) {
  const int32_t nearEnd = PaperNearEndNumber(number);
  // A result of 0 means the status has no near-end number, and it also turns the flag off again.
  state.paperRemainShown = nearEnd != 0;
  return nearEnd;
}

void ForgetPaperRemain(DetailState& state) { state.paperRemainShown = false; }

ProgressStep StepProgress(DetailState& state, const ProgressFacts& facts) {
  ProgressStep out;
  if (!facts.meterHasJob) {
    // With no job in the meter, a copy still pending is shown as complete once; without one the
    // copy is cleared.
    out.copy = facts.copyPending ? CopyStep::kComplete : CopyStep::kClear;
    return out;
  }
  if (facts.copyPending && facts.copyJob != facts.meterJob) {
    // Another job took over before the shown one reached its end.
    out.copy = CopyStep::kComplete;
    out.newJob = true;
    out.clearDisable = true;
    // Noted here already, so the next call does not clear the disable state twice. With copy 5 and
    // meter job 6, this call completes 5 and notes 6; the next one, with 5 no longer pending,
    // stores 6 and leaves clearDisable false.
    state.lastMonitorJob = facts.meterJob;
    return out;
  }
  out.copy = CopyStep::kStore;
  out.newJob = !facts.copyValid || facts.copyJob != facts.meterJob;
  // Compared before the next line overwrites the last job. This is separate from newJob, which
  // goes by the copy and not by the job last seen.
  out.clearDisable = state.lastMonitorJob != facts.meterJob;
  state.lastMonitorJob = facts.meterJob;
  return out;
}

void BeginTroubleAid(DetailState& state, bool* dismissed) {
  *dismissed = state.dismissed;
  state.troubleAidRunning = true;
  state.dismissed = false;
}

DetailEffects StartTroubleAid(DetailState& state, bool haveAid) {
  if (!haveAid) return {};
  bool dismissed = false;
  BeginTroubleAid(state, &dismissed);
  // The earlier `dismissed` rides in the effect's value, as 1 or 0, because BeginTroubleAid has
  // just cleared it and EndTroubleAid must put it back.
  return {{DetailAction::kRunTroubleAid, dismissed ? 1 : 0}};
}

DetailEffects EndTroubleAid(DetailState& state, bool dismissed) {
  state.dismissed = dismissed;
  state.troubleAidRunning = false;
  // Status results with reason 4 were dropped while the aid ran, so a fresh read is posted to
  // catch up.
  return {{DetailAction::kPostStatusRead}};
}

}  // namespace pellark
