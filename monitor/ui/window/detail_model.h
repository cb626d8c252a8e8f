// The status window's own state and the steps that change it, without a
// window: each step takes the state and what the window saw (a message, a
// timer, a status decision) and gives the new state and the list of
// effects the window carries out, in order (detail_effects.cpp). The rules
// the steps follow are window_model's and detail_actions_model's; this file
// only says which flag changes where and what happens next. The steps of
// the buttons and job commands are in detail_command_steps.h, those of the
// status each update builds in detail_status_steps.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "monitor/ui/window/window_model.h"

namespace pellark {

// Timers of the window.
constexpr uintptr_t kProgressTimerId = 9;
constexpr uintptr_t kWaitTimerId = 10;
constexpr uintptr_t kGraceTimerId = 11;
constexpr unsigned kProgressTimerMs = 1000;
constexpr unsigned kWaitTimerMs = 100;

// Everything the window decides by; one per window. The status number of
// the previous type decision is not here: it is one for the process (every
// status window's decision sets it, PreviousDecisionStatusNo) and reaches
// the decision through StatusFacts.
struct DetailState {
  int requestedType = RKV_DLGTYPE_DETAIL;  // asked for at the start: popup, detail or progress

  // What the views show; the window reads them into the state before each
  // step (the view container lays itself out by them).
  int type = 0;  // the window type, 0 before the views are set up
  ShownButtons buttons;
  bool tipsShown = false;

  bool processEnd = false;   // the window has ended (or is ending)
  bool otherWindow = false;  // a second window that handed its request to the first
  bool rememberPosition = false;
  bool dismissed = false;    // the user closed a window that still had jobs
  bool graceOver = true;     // the grace timer after a detail start has run out or stopped
  bool registryMessagesShown = false;
  bool troubleAidRunning = false;
  bool moving = false;       // the user moves the window: wait dialogs wait
  int emergencies = 0;       // watchdog updates run

  // Held jobs and their waits.
  bool waitHandlerRunning = false;  // the wait dialogs of a held job are open
  bool paperRemainShown = false;    // the paper-near-end status stands for the paper wait
  bool waitDialog = false;          // a wait dialog registered its window
  uint32_t heldWaitJob = 0;         // the job the wait timer holds back while moving
  uint32_t lastMonitorJob = 0;      // the job of the last ink-monitor check

  // Progress updates.
  bool useProgressTimer = false;      // the complete job stays shown until the timer
  bool progressTimerUpdating = false;  // the progress timer's update runs

  int resetCount = 0;  // job resets sent in a row (a busy print server's answers send them again)
};

// What the window carries out. Most actions are effects the runner carries
// out; those AsksStep names ask a step instead: the runner reads what that
// step needs and runs it, and its effects come next (detail_effects.cpp).
// An effect whose outcome a step decides on gives back such a request.
enum class DetailAction {
  kEndWindow,             // EndProc, end the loop with `value` (IDOK or IDCANCEL)
  kEndProc,               // EndProc only (the session ends; the loop goes on)
  kDestroyMeter,          // the progress meter ends first
  kUpdateStatus,          // step: the status update of reason `value`, result `value2`
  kShowToViews,           // the current status and progress copy to the views and the sound
  kSearchingStatus,       // the current status becomes the searching status
  kCopyJobData,           // the start's job data as a request of this window
  kChangeType,            // the views change to type `value`
  kShowViews,             // the views show the window
  kRestorePosition,
  kKeepWindowSize,        // note the window's size for WM_MOVING
  kForegroundWaitDialog,  // the registered wait dialog to the foreground
  kSendWaitDialogError,   // WM_WAITDLG_ERROR to the registered wait dialog
  kPostWait,              // WM_PROGRESSIF_WAIT for job `value`
  kPostCurrentJobWait,    // WM_PROGRESSIF_WAIT for the meter's current job, when it has one
  kSendProgressStatus,    // WM_PROGRESSIF_STATUS with source `value`
  kRunWaitDialogs,        // the wait dialogs of held job `value`, one after the other (kWaitDialogsOver follows)
  kClearInkOrderDisable,
  kShowRegistryMessages,
  kTakeMeterJob,          // the meter's new job into the progress copy
  kEnableJobButtons,      // stop and popup buttons on
  kStartTimer,            // timer `value` with period `value2` ms
  kKillTimer,             // timer `value`
  kProgressTimerDone,     // step: the progress timer's update has run (ProgressTimerDone)
  kPostStatusRead,        // WM_RESULT_DUOSTATUS with result 1: read the stored status again
  kPopupButtons,          // the popup's buttons on (`value` 1) or off (0)
  kCancelShownJob,        // the shown job is cancelled with reason `value`
  kSendPaperDischarge,    // the command channel's paper discharge command
  kSendJobReset,          // step: the job reset to the printer, its checks skipped
  kSendPrinterReset,      // the command channel's reset command
  kSendInkReturn,         // the command channel's ink return command
  kSendCheckedJobReset,   // step: the job reset with its checks, for the printer's own cancel request
  kPauseMs,               // the window's thread waits `value` ms
  // The buttons.
  kOkButton,              // step: the close button by its button set (OnOkButton)
  kExtraButton,           // step: the extra button showing text `value`
  kStopPauseOff,          // the stop and pause buttons off
  kPauseOff,              // the pause button off
  kProgressNotUpdated,    // the progress copy's update flag off
  kCancelJob,             // job `value` cancelled with reason `value2`
  kCancelCopyJob,         // the progress copy's job cancelled with reason `value`
  kPauseJob,              // job `value` paused
  kResumeJob,             // job `value` resumed
  kCancelSpoolerJobs,     // the meter's jobs among the spooler's first two cancelled
  kClearPaperWait,        // the meter's paper-remaining wait reason cleared
  kPostWaitIfWaiting,     // WM_PROGRESSIF_WAIT for the meter's current job while it reports a wait
  kToggleInkTankView,     // the ink tank view turned over (a type change applies it)
  kToggleTips,
  kTipHelp,
  kServiceCall,
  kTroubleAid,            // step: the trouble-shooting aid of the current status (BeginTroubleAid)
  kOpenSupport,
  kOpenBuyNow,            // the ink purchase page for the current status
  kInkInfoDialog,
  // The current status.
  kForcedStatus,          // a status of number `value` (on channel 0 when `value2` is 1, else the status channel's)
  kFirstChannelStatus,    // a status of number `value` on the first status channel
  kPrintingFlag,          // the status channel notes that the printing side reads the printer
  kCountWatchdog,         // a status read reached the window
  kTakeParsedStatus,      // the stored reply parsed before the step becomes the status
  kCheckPaperRemain,      // step: the paper-remaining wait against the new status (CheckPaperRemain)
  kPaperNearEndStatus,    // the stored reply again as status `value` (kNearEndFailed when it fails)
  kStatusReadDone,        // step: what follows the read (AfterStatusRead); `value` 1 when the parse failed
  kPopupInkOrder,
  kInkInfoCodes,          // the open ink information dialog gets the status's ink codes (`value` 1) or none
  // The steps' own requests and the effects that lead to them.
  kDecideAfterStatus,     // step: the type the status update of reason `value` leads to (DecideType)
  kStatusTypeShown,       // the decided type is shown: kAfterStatusUpdate of reason `value` follows (`value2` 1: the window closes)
  kAfterStatusUpdate,     // step: AfterStatusUpdate of reason `value`, type `value2`
  kProgressUpdate,        // step: the progress update (WM_PROGRESSIF_STATUS from source `value`, job `value2`)
  kInkTankViewControl,    // the ink tank view control by the monitor's settings
  kPopupInkMonitor,       // the ink-monitor popup of the current status
  kDecideAfterProgress,   // step: the type the progress update leads to (DecideType)
  kProgressTypeShown,     // the decided type is shown: kAfterProgressUpdate follows (`value` 1: the copy was complete; `value2` 1: the window closes)
  kAfterProgressUpdate,   // step: AfterProgressUpdate of type `value2` (`value` 1: the copy was complete)
  kWaitDialogsOver,       // step: AfterWaitDialogs (`value` 1: handed back to the next update)
  kNearEndFailed,         // step: the near-end status could not be built (NearEndFailed)
  kSendHeldReset,         // the job reset this effect holds (`reset`: DecideJobReset said send)
  kRunTroubleAid,         // the trouble-shooting aid runs (`value` 1: the window was dismissed before); kTroubleAidOver follows
  kTroubleAidOver,        // step: EndTroubleAid (`value` as kRunTroubleAid's)
};

// True for the actions that ask a step rather than carry out an effect.
bool AsksStep(DetailAction action);

// The loop's results the window ends with.
constexpr int kEndOk = 1;      // IDOK
constexpr int kEndCancel = 2;  // IDCANCEL

struct JobResetDecision;  // detail_command_steps.h

struct DetailEffect {
  DetailEffect(DetailAction a, int64_t v = 0, int64_t v2 = 0) : action(a), value(v), value2(v2) {}
  DetailAction action;
  int64_t value = 0;
  int64_t value2 = 0;
  // kSendHeldReset's job reset: the decision travels with the effect that
  // sends it, so that no effect run between the two can change what is sent.
  std::shared_ptr<const JobResetDecision> reset;
  bool operator==(const DetailEffect& o) const;
};
using DetailEffects = std::vector<DetailEffect>;

// The first status and type of a start, by the requested type.
enum class FirstStatus { kStored, kSearching, kSearchingWithJob };
struct StartPlan {
  FirstStatus status = FirstStatus::kSearching;
  int typeToShow = RKV_DLGTYPE_DETAIL;
};
// `haveJobData`: a progress start was given a job's parameter block.
StartPlan PlanStart(DetailState& state, bool haveJobData);
// The grace timer once the first type is shown (`graceMs` 0: no grace).
DetailEffects StartGrace(DetailState& state, int typeToShow, int32_t graceMs);

// The start clears what an earlier run left; the end marks the window ended.
void BeginStart(DetailState& state);
void BeginEnd(DetailState& state);
// A second window handed its request to the printer's first window.
void HandedToFirstWindow(DetailState& state);

// Watchdog: the status update of reason 1, unless the window ended.
DetailEffects OnEmergency(DetailState& state);

// A result of the polling thread: `reason` 2 (device id), 3 (channel) or
// 4 (status read), `result` its word.
DetailEffects OnStatusResult(DetailState& state, int reason, int32_t result);
// The registry messages, once per window (the update's reason 1 asks too).
DetailEffects AskRegistryMessages(DetailState& state);

// The facts of the current status and jobs a decision needs.
struct StatusFacts {
  bool popupAsked = false;   // the notification state asks for a popup
  bool errorStatus = false;  // IsErrorStatusRule of the status
  bool copyHoldsJob = false;
  bool meterHoldsJob = false;
  uint32_t waitReason = 0;
  int32_t statusNo = 0;
  int32_t previousStatusNo = -1;  // of the process's previous decision
  bool helpWindow = false;
  bool windowHidden = false;
};
struct TypeDecision {
  DialogCondition condition;  // for the trace
  int type = RKV_DLGTYPE_DETAIL;  // the type after the decision; RKV_DLGTYPE_CLOSE ends the window
  DetailEffects effects;
};
// Which type the window takes for the status and jobs, and what follows
// (wait dialog messages, the type change, the grace timer). The caller
// remembers `facts.statusNo` as the previous decision's number.
TypeDecision DecideType(DetailState& state, const StatusFacts& facts);

// After a status update of `reason` that decided `type`.
DetailEffects AfterStatusUpdate(int reason, int type);

// WM_PROGRESSIF_STATUS: false when the update is not to run now.
bool ProgressUpdateRuns(const DetailState& state);
// After the progress update's decision.
DetailEffects AfterProgressUpdate(DetailState& state, int type, bool copyComplete);

// WM_DUO_SENDREV: the replies of the command channels are handled until
// the window ends.
bool AcceptsReplies(const DetailState& state);

// A timer fired.
DetailEffects OnTimer(DetailState& state, uintptr_t id);
// The progress timer's update has run.
void ProgressTimerDone(DetailState& state);

// WM_PROGRESSIF_WAIT for `job`; `paperWait` when the meter's wait reason is
// the paper-remaining wait (handled by the status update instead).
DetailEffects OnWaitRequest(DetailState& state, uint32_t job, bool paperWait);
// The wait dialogs are over; `handedBack` when a dialog could not open and
// the next update decides instead.
DetailEffects AfterWaitDialogs(DetailState& state, bool handedBack);

// WM_USERDETAIL of another instance.
DetailEffects OnUserDetail(DetailState& state);
// The close button of a window without jobs to stop (OkAction::kEndOrHide).
DetailEffects OnCloseButton(DetailState& state, bool meterHoldsJobs, bool helpWindow);

// The close button (IDOK) by the button set the views show.
struct OkFacts {
  uint32_t waitReason = 0;
  bool resetAvailable = false;  // the current status offers the job reset
  bool meterHoldsJobs = false;
  bool helpWindow = false;
};
DetailEffects OnOkButton(DetailState& state, const OkFacts& facts);

// WM_PROGRESSIF_JOBINIT.
DetailEffects OnJobInit(const DetailState& state);
// WM_ACTIVATE of this window; `hidden` while the window is not visible.
DetailEffects OnActivate(const DetailState& state, bool active, bool hidden);
// WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE.
DetailEffects OnSizeMove(DetailState& state, bool entering);
// WM_CLOSE (`closeAllowed`: the system menu's close item is enabled),
// WM_ENDSESSION and WM_POWERBROADCAST (`suspend`).
DetailEffects OnClose(bool closeAllowed);
DetailEffects OnEndSession();
DetailEffects OnPowerEvent(bool suspend);

// WM_WAITDLG_OPEN: a wait dialog registers its window (or none).
void RegisterWaitDialog(DetailState& state, bool present);

// The grace timer stops: the first good reply, a type other than detail,
// or its own expiry.
DetailEffects StopGrace(DetailState& state);

// The paper-near-end status a paper-remaining wait shows for `number` (the
// status number, or the paper-remaining number once that status stands for
// the wait); 0 when the wait is to be cleared.
int32_t PaperRemainStatus(DetailState& state, int32_t number);
// The paper-near-end status no longer stands for the wait.
void ForgetPaperRemain(DetailState& state);

// The progress copy against the meter's job (the progress update's first
// step).
struct ProgressFacts {
  bool meterHasJob = false;
  uint32_t meterJob = 0;
  bool copyValid = false;
  bool copyPending = false;  // valid, not complete, update flag set
  uint32_t copyJob = 0;
};
enum class CopyStep { kComplete, kClear, kStore };
struct ProgressStep {
  CopyStep copy = CopyStep::kStore;
  bool newJob = false;        // the job buttons and the ink tank view again (a store also sets the update flag)
  bool clearDisable = false;  // the ink-order disable state is cleared
};
ProgressStep StepProgress(DetailState& state, const ProgressFacts& facts);

// The trouble-shooting aid runs with the dismissed flag cleared and status
// reads paused; `dismissed` gives back what it was. StartTroubleAid: the
// same as the effect that runs it (`haveAid`: the current status has one).
void BeginTroubleAid(DetailState& state, bool* dismissed);
DetailEffects StartTroubleAid(DetailState& state, bool haveAid);
DetailEffects EndTroubleAid(DetailState& state, bool dismissed);

}  // namespace pellark
