/*
 * Table-driven checks of the detail window's decision functions, which take a DetailState and
 * plain facts and answer with a list of effects to carry out, so no window is opened here. Where a
 * step needs just a state and its effects, the table goes through RunRows, which runs the step on
 * a copy and compares both the effects and the state left behind. Tests with other inputs or
 * results walk tables of their own. Whole-state checks go through Fields, so they see no more than
 * the members listed there. Several tests follow one flag across functions: a flag set by one step
 * is the gate another step reads.
 */
#include "monitor/ui/window/detail_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/window/detail_actions_model.h"

namespace pellark {

// GoogleTest finds this printer by argument-dependent lookup, which is why it stands in pellark
// and not in the unnamed namespace below. The action comes out as its enumerator's number, so
// {A::kUpdateStatus, 4, 1} reads "{action N, 4, 1}" in a failure message, N being that number.
void PrintTo(const DetailEffect& e, std::ostream* os) {
  *os << "{action " << static_cast<int>(e.action) << ", " << e.value << ", " << e.value2 << "}";
}

namespace {

using A = DetailAction;

// Gives two states something to be compared by. make_tuple copies the values, so the result may
// outlive the state it came from. The button set is compared by its two parts. A member added to
// DetailState has to be added here too, or a step could change it and the rows would still pass.
auto Fields(const DetailState& s) {
  return std::make_tuple(s.requestedType, s.type, s.buttons.buttons, s.buttons.extra, s.tipsShown, s.processEnd,
                         s.otherWindow, s.rememberPosition, s.dismissed, s.graceOver, s.registryMessagesShown,
                         s.troubleAidRunning, s.moving, s.emergencies, s.waitHandlerRunning, s.paperRemainShown,
                         s.waitDialog, s.heldWaitJob, s.lastMonitorJob, s.useProgressTimer,
                         s.progressTimerUpdating);
}

// The other members keep their defaults. A default state stands for a window with no grace
// running: rows that need a running grace set graceOver to false.
DetailState Shown(int type) {
  DetailState s;
  s.type = type;
  return s;
}

// Takes the state by value and returns the changed copy, so shared constants such as a test's
// ended or moving state can serve as a base for variants without being altered themselves.
template <typename Change>
DetailState With(DetailState s, Change change) {
  change(s);
  return s;
}

// One step from a state: the effects it gives and the state it leaves.
struct StepRow {
  const char* name;
  DetailState before;
  // Takes the state by reference because the step's changes are half of what a row checks. A
  // function with just that parameter, such as OnEmergency, goes in directly; others are wrapped
  // in a lambda that fixes their remaining arguments.
  std::function<DetailEffects(DetailState&)> step;
  DetailEffects effects;
  // The whole expected state, not just the changed members. A step that must leave the state alone
  // repeats its before state here, which also catches a side change nobody meant.
  DetailState after;
};

// The checks are EXPECT and not ASSERT, so a failing row does not stop the ones after it. A
// failure is reported at the same place in this function whichever row caused it; the trace with
// the row's name tells them apart.
void RunRows(const std::vector<StepRow>& rows) {
  for (const StepRow& row : rows) {
    SCOPED_TRACE(row.name);
    DetailState state = row.before;
    // The step runs inside this check and changes the copy, so the state can be compared only
    // after it.
    EXPECT_EQ(row.step(state), row.effects);
    EXPECT_EQ(Fields(state), Fields(row.after));
  }
}

// The timer ids in the signed 64-bit form an effect's value has, cast once here so that the braces
// in the rows need no narrowing conversion.
const int64_t kGrace = static_cast<int64_t>(kGraceTimerId);
const int64_t kWait = static_cast<int64_t>(kWaitTimerId);
const int64_t kProgress = static_cast<int64_t>(kProgressTimerId);

TEST(DetailModel, StartByRequestedType) {
  struct Row {
    const char* name;
    int requested;
    // Makes a difference to a progress start: with a job the first status is kSearchingWithJob,
    // without one kSearching. The detail row passes true and still expects kSearching.
    bool jobData;
    FirstStatus status;
    int typeToShow;
    // One column for two results, since the rows expect rememberPosition and dismissed to come out
    // equal after the plan.
    bool remembered;
  };
  // The type to show is not the type asked for: a popup request starts in detail, a progress
  // request starts hidden, and the unknown type 9 falls back to detail.
  const Row rows[] = {
      {"popup starts from the stored status in detail", RKV_DLGTYPE_POPUP, false, FirstStatus::kStored,
       RKV_DLGTYPE_DETAIL, true},
      {"progress with a job takes the job as a request", RKV_DLGTYPE_PROGRESS, true,
       FirstStatus::kSearchingWithJob, RKV_DLGTYPE_HIDEPROGRESS, true},
      {"progress without a job searches hidden", RKV_DLGTYPE_PROGRESS, false, FirstStatus::kSearching,
       RKV_DLGTYPE_HIDEPROGRESS, true},
      {"hidden progress as progress", RKV_DLGTYPE_HIDEPROGRESS, false, FirstStatus::kSearching,
       RKV_DLGTYPE_HIDEPROGRESS, true},
      {"detail searches, centred and not dismissed", RKV_DLGTYPE_DETAIL, true, FirstStatus::kSearching,
       RKV_DLGTYPE_DETAIL, false},
      {"an unknown type starts as detail", 9, false, FirstStatus::kSearching, RKV_DLGTYPE_DETAIL, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DetailState s;
    s.requestedType = row.requested;
    // Starts the flag opposite to the expected result, so PlanStart has to write it both ways. For
    // the popup row it goes from false to true, for the detail row from true to false; a plan that
    // left it alone would fail in both.
    s.dismissed = !row.remembered;
    const StartPlan plan = PlanStart(s, row.jobData);
    EXPECT_EQ(plan.status, row.status);
    EXPECT_EQ(plan.typeToShow, row.typeToShow);
    EXPECT_EQ(s.rememberPosition, row.remembered);
    EXPECT_EQ(s.dismissed, row.remembered);
  }
}

TEST(DetailModel, StartEndAndGrace) {
  // Sets dismissed along with the three flags BeginStart clears, so the row can show that a start
  // leaves dismissed standing.
  DetailState ended = With(DetailState(), [](DetailState& s) {
    s.processEnd = s.troubleAidRunning = s.paperRemainShown = true;
    s.dismissed = true;
  });
  // StartGrace gives a timer for a detail start with a time above zero. With a time of 0 it must
  // also set graceOver, not just skip the timer, which is why that row begins with graceOver false
  // and expects the default state.
  RunRows({
      {"grace runs after a detail start", DetailState(),
       [](DetailState& s) { return StartGrace(s, RKV_DLGTYPE_DETAIL, 3000); }, {{A::kStartTimer, kGrace, 3000}},
       With(DetailState(), [](DetailState& s) { s.graceOver = false; })},
      {"no grace time, no timer", With(DetailState(), [](DetailState& s) { s.graceOver = false; }),
       [](DetailState& s) { return StartGrace(s, RKV_DLGTYPE_DETAIL, 0); }, {}, DetailState()},
      {"no grace for a hidden progress start", DetailState(),
       [](DetailState& s) { return StartGrace(s, RKV_DLGTYPE_HIDEPROGRESS, 3000); }, {}, DetailState()},
      {"a start clears the end, the aid and the paper flags", ended,
       [](DetailState& s) {
         // BeginStart returns no effects, so the lambda adds an empty list to fit the row's step
         // type. The rows for BeginEnd and HandedToFirstWindow do the same.
         BeginStart(s);
         return DetailEffects();
       },
       {}, With(DetailState(), [](DetailState& s) { s.dismissed = true; })},
      {"the end marks the window ended", DetailState(),
       [](DetailState& s) {
         BeginEnd(s);
         return DetailEffects();
       },
       {}, With(DetailState(), [](DetailState& s) { s.processEnd = true; })},
      {"a second window notes that it handed over", DetailState(),
       [](DetailState& s) {
         HandedToFirstWindow(s);
         return DetailEffects();
       },
       {}, With(DetailState(), [](DetailState& s) { s.otherWindow = true; })},
  });
}

// OnStatusResult takes a reason and a result and passes both on in kUpdateStatus. The gates differ
// by reason: while the aid runs a status read (4) is dropped, yet a failure with reason 3 still
// gets through. After the end, the results tried here are dropped.
TEST(DetailModel, StatusResultsAndEmergencies) {
  const DetailState ended = With(DetailState(), [](DetailState& s) { s.processEnd = true; });
  const DetailState aid = With(DetailState(), [](DetailState& s) { s.troubleAidRunning = true; });
  // registryMessagesShown works as a latch. Result -1 with reason 2 sets it and puts the messages
  // ahead of the update; with the latch set, a later -1 gives the update alone. A -1 from a status
  // read, reason 4, neither shows the messages nor sets the latch.
  const DetailState shown = With(DetailState(), [](DetailState& s) { s.registryMessagesShown = true; });
  RunRows({
      {"a status read updates with reason 4", DetailState(), [](DetailState& s) { return OnStatusResult(s, 4, 1); },
       {{A::kUpdateStatus, 4, 1}}, DetailState()},
      {"a status read error goes to the update", DetailState(),
       [](DetailState& s) { return OnStatusResult(s, 4, -1); }, {{A::kUpdateStatus, 4, -1}}, DetailState()},
      {"no status read while the aid runs", aid, [](DetailState& s) { return OnStatusResult(s, 4, 1); }, {}, aid},
      {"the aid does not hold a failed channel", aid, [](DetailState& s) { return OnStatusResult(s, 3, -2); },
       {{A::kUpdateStatus, 3, -2}}, aid},
      {"nothing after the end", ended, [](DetailState& s) { return OnStatusResult(s, 2, -1); }, {}, ended},
      {"a device id failure of -1 shows the registry messages first", DetailState(),
       [](DetailState& s) { return OnStatusResult(s, 2, -1); },
       {{A::kShowRegistryMessages}, {A::kUpdateStatus, 2, -1}}, shown},
      {"the registry messages show once", shown, [](DetailState& s) { return OnStatusResult(s, 3, -1); },
       {{A::kUpdateStatus, 3, -1}}, shown},
      {"other failures show no messages", DetailState(), [](DetailState& s) { return OnStatusResult(s, 3, -3); },
       {{A::kUpdateStatus, 3, -3}}, DetailState()},
      {"the update's own ask shows them once", DetailState(), AskRegistryMessages, {{A::kShowRegistryMessages}},
       shown},
      {"an emergency updates with reason 1 and is counted", DetailState(), OnEmergency, {{A::kUpdateStatus, 1, 0}},
       With(DetailState(), [](DetailState& s) { s.emergencies = 1; })},
      {"an emergency after the end is not", ended, OnEmergency, {}, ended},
  });
}

// The first argument is the reason the update ran for, the second the type decided. Types that
// stay open are shown to the views; a close decision ends the window with kEndCancel.
TEST(DetailModel, AfterAStatusUpdate) {
  EXPECT_EQ(AfterStatusUpdate(4, RKV_DLGTYPE_POPUP), DetailEffects({{A::kShowToViews}}));
  EXPECT_EQ(AfterStatusUpdate(1, RKV_DLGTYPE_DETAIL), DetailEffects({{A::kShowToViews}}));
  EXPECT_EQ(AfterStatusUpdate(4, RKV_DLGTYPE_CLOSE), DetailEffects({{A::kEndWindow, kEndCancel}}));
  EXPECT_EQ(AfterStatusUpdate(2, RKV_DLGTYPE_CLOSE), DetailEffects({{A::kEndWindow, kEndCancel}}));
  // Reason 1 is the one OnEmergency gives its update, so a close decided during an emergency
  // yields no effect at all, not even a refresh of the views.
  EXPECT_EQ(AfterStatusUpdate(1, RKV_DLGTYPE_CLOSE), DetailEffects()) << "the watchdog never closes the window";
}

// Base facts for the type decision; the lambdas in the test below take a copy and bend one or two
// members. Asking for a popup also marks the status as an error, so a row that wants a popup
// without an error has to clear errorStatus afterwards.
StatusFacts Facts(bool popupAsked, bool copyJob, bool meterJob) {
  StatusFacts f;
  f.popupAsked = popupAsked;
  f.errorStatus = popupAsked;
  f.copyHoldsJob = copyJob;
  f.meterHoldsJob = meterJob;
  f.statusNo = 100;
  // Differs from statusNo so that the status counts as new unless a row levels the two with
  // sameNumber.
  f.previousStatusNo = 101;
  return f;
}

TEST(DetailModel, TypeDecisionsAndWhatFollows) {
  struct Row {
    const char* name;
    DetailState before;
    StatusFacts facts;
    // The decided type, which DecideType returns but does not store: the after states keep their
    // old type, and the change is asked for through kChangeType. Going from detail to popup, for
    // instance, leaves s.type at detail.
    int type;
    DetailEffects effects;
    DetailState after;
  };
  const DetailState detail = Shown(RKV_DLGTYPE_DETAIL);
  const DetailState graceDetail = With(detail, [](DetailState& s) { s.graceOver = false; });
  const DetailState dismissed = With(detail, [](DetailState& s) { s.dismissed = true; });
  // Carries a running grace as well as a wait dialog. The row that uses it decides popup for a
  // window already in popup, so there is no type change and the grace must run on.
  const DetailState popupWaiting = With(Shown(RKV_DLGTYPE_POPUP), [](DetailState& s) {
    s.waitDialog = true;
    s.graceOver = false;
  });
  // Leaves popupAsked as it was, so the row still decides popup, but as a busy status in a hidden
  // window. The views must then be shown before the type changes.
  auto hidden = [](StatusFacts f, int32_t number) {
    f.windowHidden = true;
    f.statusNo = number;
    f.errorStatus = false;  // busy, not an error
    return f;
  };
  auto waiting = [](StatusFacts f, uint32_t reason) {
    f.waitReason = reason;
    return f;
  };
  auto help = [](StatusFacts f) {
    f.helpWindow = true;
    return f;
  };
  // Takes away the news of the status. For a hidden window with a job waiting in the meter this
  // decides the matter: number 100 after 100 stays hidden, 100 after 101 pops up.
  auto sameNumber = [](StatusFacts f) {
    f.previousStatusNo = f.statusNo;
    return f;
  };
  // Pairs the paper wait with a status number. With 85 the window pops up, with 84 it stays in
  // detail, so the wait reason alone is not enough.
  auto nearEnd = [](StatusFacts f, int32_t number) {
    f.waitReason = kWaitRemainPaper;
    f.statusNo = number;
    return f;
  };
  // Rows that change to popup, progress or hidden also kill the grace timer, even when no grace
  // was running; a change to detail leaves it alone. A dismissed window closes when nothing holds
  // it, but an open help window or a job in the meter turns the close into hiding. The row with
  // held job 7 under wait reason 4 expects the hold back at its default and the wait posted anew.
  const std::vector<Row> rows = {
      {"ready in detail stays, grace runs on", graceDetail, Facts(false, false, false), RKV_DLGTYPE_DETAIL, {},
       graceDetail},
      {"ready and dismissed closes, the ink-order disable state cleared", dismissed, Facts(false, false, false),
       RKV_DLGTYPE_CLOSE, {{A::kClearInkOrderDisable}}, dismissed},
      {"error while printing pops up and stops the grace", graceDetail, Facts(true, true, true), RKV_DLGTYPE_POPUP,
       {{A::kChangeType, RKV_DLGTYPE_POPUP}, {A::kKillTimer, kGrace}}, Shown(RKV_DLGTYPE_DETAIL)},
      {"printing shows progress", detail, Facts(false, true, true), RKV_DLGTYPE_PROGRESS,
       {{A::kChangeType, RKV_DLGTYPE_PROGRESS}, {A::kKillTimer, kGrace}}, detail},
      {"to detail keeps the grace", Shown(RKV_DLGTYPE_PROGRESS), Facts(true, false, false), RKV_DLGTYPE_DETAIL,
       {{A::kChangeType, RKV_DLGTYPE_DETAIL}}, Shown(RKV_DLGTYPE_PROGRESS)},
      {"an error reaches the registered wait dialog", popupWaiting, Facts(true, true, true), RKV_DLGTYPE_POPUP,
       {{A::kSendWaitDialogError}}, popupWaiting},
      {"the hidden window shows before the popup of status 20", With(Shown(RKV_DLGTYPE_PROGRESS),
                                                                     [](DetailState& s) { s.waitDialog = true; }),
       hidden(Facts(true, true, true), 20), RKV_DLGTYPE_POPUP,
       {{A::kShowViews}, {A::kChangeType, RKV_DLGTYPE_POPUP}, {A::kKillTimer, kGrace}},
       With(Shown(RKV_DLGTYPE_PROGRESS), [](DetailState& s) { s.waitDialog = true; })},
      {"a hold for the error asks again once it clears", With(detail, [](DetailState& s) { s.heldWaitJob = 7; }),
       waiting(Facts(false, false, true), 4), RKV_DLGTYPE_DETAIL, {{A::kPostCurrentJobWait}}, detail},
      {"ready and dismissed with the help window open hides instead of closing", dismissed,
       help(Facts(false, false, false)), RKV_DLGTYPE_HIDEPROGRESS,
       {{A::kChangeType, RKV_DLGTYPE_HIDEPROGRESS}, {A::kKillTimer, kGrace}}, dismissed},
      {"dismissed with a job queued in the meter hides instead of closing", dismissed, Facts(false, false, true),
       RKV_DLGTYPE_HIDEPROGRESS, {{A::kChangeType, RKV_DLGTYPE_HIDEPROGRESS}, {A::kKillTimer, kGrace}}, dismissed},
      {"hidden, an error while a job waits, the number as before: stays hidden", Shown(RKV_DLGTYPE_HIDEPROGRESS),
       sameNumber(Facts(true, false, true)), RKV_DLGTYPE_HIDEPROGRESS, {}, Shown(RKV_DLGTYPE_HIDEPROGRESS)},
      {"hidden, an error while a job waits, a new number: pops up", Shown(RKV_DLGTYPE_HIDEPROGRESS),
       Facts(true, false, true), RKV_DLGTYPE_POPUP, {{A::kChangeType, RKV_DLGTYPE_POPUP}, {A::kKillTimer, kGrace}},
       Shown(RKV_DLGTYPE_HIDEPROGRESS)},
      {"paper near end (85) in the paper wait pops up", detail, nearEnd(Facts(false, false, false), 85),
       RKV_DLGTYPE_POPUP, {{A::kChangeType, RKV_DLGTYPE_POPUP}, {A::kKillTimer, kGrace}}, detail},
      {"another status in the paper wait stays in detail", detail, nearEnd(Facts(false, false, false), 84),
       RKV_DLGTYPE_DETAIL, {}, detail},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // DecideType changes the state it is given, clearing a held job or ending the grace, so each
    // row works on a copy.
    DetailState s = row.before;
    const TypeDecision d = DecideType(s, row.facts);
    EXPECT_EQ(d.type, row.type);
    EXPECT_EQ(d.effects, row.effects);
    EXPECT_EQ(Fields(s), Fields(row.after));
  }
}

TEST(DetailModel, ProgressUpdates) {
  struct Gate {
    const char* name;
    DetailState state;
    bool runs;
  };
  // Each of the three flags is enough to stop the update by itself.
  const Gate gates[] = {
      {"an open window updates", DetailState(), true},
      {"not after the end", With(DetailState(), [](DetailState& s) { s.processEnd = true; }), false},
      {"not under the wait dialogs", With(DetailState(), [](DetailState& s) { s.waitHandlerRunning = true; }),
       false},
      {"not while a complete job is held", With(DetailState(), [](DetailState& s) { s.useProgressTimer = true; }),
       false},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(ProgressUpdateRuns(g.state), g.runs);
  }
  // The same flag that closes the gate above. A complete job sets it and starts a 1000 ms timer,
  // so progress updates are refused until the timer's tick clears it again.
  const DetailState held = With(DetailState(), [](DetailState& s) { s.useProgressTimer = true; });
  // The last argument says whether the job is complete. The first row passes true together with a
  // close decision: the close wins, and neither the timer nor the hold is set.
  RunRows({
      {"a close decision ends the window", DetailState(),
       [](DetailState& s) { return AfterProgressUpdate(s, RKV_DLGTYPE_CLOSE, true); },
       {{A::kEndWindow, kEndCancel}}, DetailState()},
      {"a running job is shown", DetailState(),
       [](DetailState& s) { return AfterProgressUpdate(s, RKV_DLGTYPE_PROGRESS, false); }, {{A::kShowToViews}},
       DetailState()},
      {"a complete job is shown and held for a second", DetailState(),
       [](DetailState& s) { return AfterProgressUpdate(s, RKV_DLGTYPE_PROGRESS, true); },
       {{A::kShowToViews}, {A::kStartTimer, kProgress, 1000}}, held},
  });
}

TEST(DetailModel, Timers) {
  // Guards against a tick arriving while the update started by an earlier tick is still under way.
  const DetailState updating = With(DetailState(), [](DetailState& s) { s.progressTimerUpdating = true; });
  const DetailState heldJob = With(DetailState(), [](DetailState& s) { s.heldWaitJob = 41; });
  // The progress tick kills its timer, clears useProgressTimer and sets progressTimerUpdating
  // before it asks for the update; with the hold still set, ProgressUpdateRuns would refuse that
  // update. kProgressTimerDone comes last, since the guard has to stand until the update is over.
  // The wait timer posts held job 41 and forgets it, so the job is handed on once. An id the
  // window doesn't know, 12 here, leaves state and effects empty of change.
  RunRows({
      {"the grace timer ends the grace", With(DetailState(), [](DetailState& s) { s.graceOver = false; }),
       [](DetailState& s) { return OnTimer(s, kGraceTimerId); }, {{A::kKillTimer, kGrace}}, DetailState()},
      {"the wait timer hands the held job on once", heldJob, [](DetailState& s) { return OnTimer(s, kWaitTimerId); },
       {{A::kPostWait, 41}, {A::kKillTimer, kWait}}, DetailState()},
      {"the progress timer lets the held job go and updates",
       With(DetailState(), [](DetailState& s) { s.useProgressTimer = true; }),
       [](DetailState& s) { return OnTimer(s, kProgressTimerId); },
       {{A::kKillTimer, kProgress}, {A::kSendProgressStatus, 1}, {A::kProgressTimerDone}}, updating},
      {"a tick inside the timer's update waits", updating,
       [](DetailState& s) { return OnTimer(s, kProgressTimerId); }, {}, updating},
      {"the update done", updating,
       [](DetailState& s) {
         // Clears the guard and asks for nothing, so a later tick is accepted again.
         ProgressTimerDone(s);
         return DetailEffects();
       },
       {}, DetailState()},
      {"another timer is not the window's", heldJob, [](DetailState& s) { return OnTimer(s, 12); }, {}, heldJob},
  });
}

TEST(DetailModel, WaitRequests) {
  const DetailState running = With(DetailState(), [](DetailState& s) { s.waitHandlerRunning = true; });
  const DetailState moving = With(DetailState(), [](DetailState& s) { s.moving = true; });
  const DetailState movingHeld = With(moving, [](DetailState& s) { s.heldWaitJob = 5; });
  // Has both the end and the handler flag set. AfterWaitDialogs must still clear the handler flag
  // here although it asks for no update.
  const DetailState ended = With(running, [](DetailState& s) { s.processEnd = true; });
  // The last argument of OnWaitRequest marks a paper wait, which is not handled on this path.
  // While the window moves, job 5 is stored and a 100 ms timer started; OnTimer later posts it.
  // Job 6 arriving in the meantime gets no effect, and the hold stays at 5. Otherwise
  // waitHandlerRunning admits one handler at a time and AfterWaitDialogs releases it, also when a
  // dialog could not open, or no later request would get in.
  RunRows({
      {"a held job opens its wait dialogs", DetailState(), [](DetailState& s) { return OnWaitRequest(s, 5, false); },
       {{A::kRunWaitDialogs, 5}}, running},
      {"no job, nothing", DetailState(), [](DetailState& s) { return OnWaitRequest(s, 0, false); }, {},
       DetailState()},
      {"nothing after the end", With(DetailState(), [](DetailState& s) { s.processEnd = true; }),
       [](DetailState& s) { return OnWaitRequest(s, 5, false); }, {},
       With(DetailState(), [](DetailState& s) { s.processEnd = true; })},
      {"the paper wait is the status update's", DetailState(),
       [](DetailState& s) { return OnWaitRequest(s, 5, true); }, {}, DetailState()},
      {"no second handler inside the first", running, [](DetailState& s) { return OnWaitRequest(s, 6, false); }, {},
       running},
      {"while moving the job waits for the timer", moving, [](DetailState& s) { return OnWaitRequest(s, 5, false); },
       {{A::kStartTimer, kWait, 100}}, movingHeld},
      {"while moving a second job is not held", movingHeld,
       [](DetailState& s) { return OnWaitRequest(s, 6, false); }, {}, movingHeld},
      {"the dialogs' end updates the progress", running, [](DetailState& s) { return AfterWaitDialogs(s, false); },
       {{A::kSendProgressStatus, 2}}, DetailState()},
      {"a dialog that could not open hands back without an update", running,
       [](DetailState& s) { return AfterWaitDialogs(s, true); }, {}, DetailState()},
      {"no update once the window ended", ended, [](DetailState& s) { return AfterWaitDialogs(s, false); }, {},
       With(DetailState(), [](DetailState& s) { s.processEnd = true; })},
      {"a wait dialog registers", DetailState(),
       [](DetailState& s) {
         RegisterWaitDialog(s, true);
         return DetailEffects();
       },
       {}, With(DetailState(), [](DetailState& s) { s.waitDialog = true; })},
  });
}

TEST(DetailModel, RequestsAndTheCloseButton) {
  auto dismissedIn = [](int type) { return With(Shown(type), [](DetailState& s) { s.dismissed = true; }); };
  // Has rememberPosition set so that the row can show it being cleared: a window brought back by
  // the user's request is shown centred.
  const DetailState hiddenRemembering = With(dismissedIn(RKV_DLGTYPE_HIDEPROGRESS), [](DetailState& s) {
    s.rememberPosition = true;
  });
  // In the after states the type stays as it was, because a new type is asked for through
  // kChangeType. Hiding on close sets dismissed; DecideType reads that flag later and closes the
  // window once neither a job nor the help window holds it.
  RunRows({
      {"detail asked of a popup brings its wait dialog forward", dismissedIn(RKV_DLGTYPE_POPUP), OnUserDetail,
       {{A::kForegroundWaitDialog}}, Shown(RKV_DLGTYPE_POPUP)},
      {"detail asked of detail the same", dismissedIn(RKV_DLGTYPE_DETAIL), OnUserDetail,
       {{A::kForegroundWaitDialog}}, Shown(RKV_DLGTYPE_DETAIL)},
      {"detail asked of the hidden window shows it centred, searching", hiddenRemembering, OnUserDetail,
       {{A::kSearchingStatus}, {A::kShowToViews}, {A::kChangeType, RKV_DLGTYPE_DETAIL}, {A::kRestorePosition}},
       Shown(RKV_DLGTYPE_HIDEPROGRESS)},
      {"detail asked of progress only clears the dismissed flag", dismissedIn(RKV_DLGTYPE_PROGRESS), OnUserDetail,
       {}, Shown(RKV_DLGTYPE_PROGRESS)},
      {"close without jobs ends with IDOK", Shown(RKV_DLGTYPE_DETAIL),
       [](DetailState& s) { return OnCloseButton(s, false, false); }, {{A::kEndWindow, kEndOk}},
       Shown(RKV_DLGTYPE_DETAIL)},
      {"close with jobs hides", Shown(RKV_DLGTYPE_DETAIL),
       [](DetailState& s) { return OnCloseButton(s, true, false); },
       {{A::kChangeType, RKV_DLGTYPE_HIDEPROGRESS}}, dismissedIn(RKV_DLGTYPE_DETAIL)},
      {"close with help open hides", Shown(RKV_DLGTYPE_POPUP),
       [](DetailState& s) { return OnCloseButton(s, false, true); },
       {{A::kChangeType, RKV_DLGTYPE_HIDEPROGRESS}}, dismissedIn(RKV_DLGTYPE_POPUP)},
  });
}

TEST(DetailModel, CloseButtonByButtonSet) {
  struct Row {
    const char* name;
    int type;
    // The string id of the shown button set decides what a press means, so one handler covers
    // stop, discharge, ink cancel and close.
    int32_t buttons;
    OkFacts facts;
    DetailEffects effects;
    bool dismissedAfter;
    bool paperShownAfter;
  };
  auto facts = [](uint32_t wait, bool reset, bool jobs) {
    OkFacts f;
    // The wait reason matters to a stop: with kWaitRemainPaper the job is cancelled as
    // kCancelPaperRemain, otherwise as kCancelByUser.
    f.waitReason = wait;
    f.resetAvailable = reset;
    f.meterHoldsJobs = jobs;
    return f;
  };
  // The stop, discharge and ink rows turn the popup buttons off before anything is sent; the two
  // close rows don't. Cancelling the shown job belongs to a popup: outside it, stop does no more
  // than turn the buttons off, and stop and reset sends the printer reset alone even with the job
  // reset available.
  const Row rows[] = {
      {"stop in a popup cancels the shown job", RKV_DLGTYPE_POPUP, IDS_STOP, facts(0, false, true),
       {{A::kPopupButtons, 0}, {A::kCancelShownJob, kCancelByUser}}, false, true},
      {"stop in a paper wait cancels with the paper reason and forgets the paper status", RKV_DLGTYPE_POPUP,
       IDS_STOP, facts(kWaitRemainPaper, false, true),
       {{A::kPopupButtons, 0}, {A::kCancelShownJob, kCancelPaperRemain}}, false, false},
      {"stop outside a popup only turns the buttons off", RKV_DLGTYPE_DETAIL, IDS_STOP, facts(0, false, true),
       {{A::kPopupButtons, 0}}, false, true},
      {"discharge as the extra button", RKV_DLGTYPE_POPUP, IDS_DISCHARGE_PAPER, facts(0, false, true),
       {{A::kPopupButtons, 0}, {A::kSendPaperDischarge}}, false, true},
      {"ink cancel in a popup with the reset offered resets the job", RKV_DLGTYPE_POPUP, IDS_INK_CANCEL,
       facts(0, true, true), {{A::kPopupButtons, 0}, {A::kSendJobReset}, {A::kCancelShownJob, kCancelByUser}},
       false, true},
      {"ink cancel in a popup without it resets the printer", RKV_DLGTYPE_POPUP, IDS_INK_CANCEL,
       facts(0, false, true), {{A::kPopupButtons, 0}, {A::kSendPrinterReset}, {A::kCancelShownJob, kCancelByUser}},
       false, true},
      {"stop and reset in detail resets the printer alone", RKV_DLGTYPE_DETAIL, IDS_INK_STOPRESET,
       facts(0, true, true), {{A::kPopupButtons, 0}, {A::kSendPrinterReset}}, false, true},
      {"close without jobs ends", RKV_DLGTYPE_DETAIL, IDS_CLOSE_ONLY, facts(0, false, false),
       {{A::kEndWindow, kEndOk}}, false, true},
      {"close with jobs hides", RKV_DLGTYPE_POPUP, IDS_CLOSE_ONLY, facts(0, false, true),
       {{A::kChangeType, RKV_DLGTYPE_HIDEPROGRESS}}, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DetailState s = Shown(row.type);
    s.buttons.buttons = row.buttons;
    // Starts true so that a clearing shows. Of these rows, only the stop in a paper wait is
    // expected to clear it.
    s.paperRemainShown = true;
    EXPECT_EQ(OnOkButton(s, row.facts), row.effects);
    EXPECT_EQ(s.dismissed, row.dismissedAfter);
    EXPECT_EQ(s.paperRemainShown, row.paperShownAfter);
  }
}

TEST(DetailModel, WindowMessages) {
  const DetailState waitDialog = With(DetailState(), [](DetailState& s) { s.waitDialog = true; });
  const DetailState ended = With(DetailState(), [](DetailState& s) { s.processEnd = true; });
  const DetailState moving = With(DetailState(), [](DetailState& s) { s.moving = true; });
  // These functions accept a temporary or a constant state, so they can't hand a change back to
  // the caller, and comparing effects is enough. The steps that do change the state go through
  // RunRows at the end.
  EXPECT_EQ(OnJobInit(DetailState()), DetailEffects({{A::kTakeMeterJob}, {A::kEnableJobButtons}}));
  EXPECT_TRUE(AcceptsReplies(DetailState()));
  EXPECT_FALSE(AcceptsReplies(ended)) << "the channels are gone";
  EXPECT_EQ(OnJobInit(ended), DetailEffects()) << "the end leaves nothing to show it in";
  // The dialog comes forward when the state has a registered wait dialog and both arguments are
  // true. The three lines after this one take away one condition each.
  EXPECT_EQ(OnActivate(waitDialog, true, true), DetailEffects({{A::kForegroundWaitDialog}}));
  EXPECT_EQ(OnActivate(waitDialog, true, false), DetailEffects());
  EXPECT_EQ(OnActivate(waitDialog, false, true), DetailEffects());
  EXPECT_EQ(OnActivate(DetailState(), true, true), DetailEffects());
  EXPECT_EQ(OnClose(true), DetailEffects({{A::kEndWindow, kEndCancel}}));
  EXPECT_EQ(OnClose(false), DetailEffects()) << "a grayed close item keeps the window";
  // Both shutdown paths destroy the meter first. The session's end then asks for kEndProc, while
  // the power event ends the window with kEndCancel.
  EXPECT_EQ(OnEndSession(), DetailEffects({{A::kDestroyMeter}, {A::kEndProc}}));
  EXPECT_EQ(OnPowerEvent(true), DetailEffects({{A::kDestroyMeter}, {A::kEndWindow, kEndCancel}}));
  EXPECT_EQ(OnPowerEvent(false), DetailEffects());
  // The moving flag is what makes OnWaitRequest hold a job instead of opening its dialogs.
  RunRows({
      {"moving starts", DetailState(), [](DetailState& s) { return OnSizeMove(s, true); }, {}, moving},
      {"moving ends and the size is kept", moving, [](DetailState& s) { return OnSizeMove(s, false); },
       {{A::kKeepWindowSize}}, DetailState()},
  });
}

TEST(DetailModel, PaperRemainingWait) {
  struct Row {
    const char* name;
    bool shownBefore;
    int32_t number;
    int32_t status;
    bool shownAfter;
  };
  // The numbers 82 to 84 are raised by 3, so 82 gives 85, the number that pops up in the near-end
  // row of the type decision. Numbers on either side, 81 and 85, give 0 and clear the flag. A
  // status already raised must therefore not be passed in again: 85 would drop the wait it stands
  // for.
  const Row rows[] = {
      {"82 becomes 85 and stands for the wait", false, 82, 85, true},
      {"83 becomes 86", false, 83, 86, true},
      {"84 becomes 87 while shown", true, 84, 87, true},
      {"81 clears the wait", false, 81, 0, false},
      {"85 is no paper-remaining number", true, 85, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DetailState s;
    s.paperRemainShown = row.shownBefore;
    EXPECT_EQ(PaperRemainStatus(s, row.number), row.status);
    EXPECT_EQ(s.paperRemainShown, row.shownAfter);
  }
  // ForgetPaperRemain clears the flag without needing a status number.
  DetailState s;
  s.paperRemainShown = true;
  ForgetPaperRemain(s);
  EXPECT_FALSE(s.paperRemainShown);
}

TEST(DetailModel, ProgressCopyAgainstTheMeter) {
  struct Row {
    const char* name;
    uint32_t lastBefore;
    ProgressFacts facts;
    CopyStep copy;
    // Says the copy is to start afresh, which is not the same as a new job in the meter. With job
    // 4 seen before and still in the meter but the copy not valid, newJob is true while
    // clearDisable stays false.
    bool newJob;
    // Follows a change of the meter's job against lastMonitorJob: true for 3 to 4 and for 0 to 4,
    // false for 4 to 4 and while the meter is empty.
    bool clearDisable;
    uint32_t lastAfter;
  };
  auto facts = [](bool meterHasJob, uint32_t meterJob, bool valid, bool pending, uint32_t copyJob) {
    ProgressFacts f;
    f.meterHasJob = meterHasJob;
    f.meterJob = meterJob;
    f.copyValid = valid;
    f.copyPending = pending;
    f.copyJob = copyJob;
    return f;
  };
  // A pending copy of another job is completed before the new one is stored. With copy 3 pending
  // and job 4 in the meter the step is kComplete, yet lastMonitorJob already moves to 4. An empty
  // meter leaves lastMonitorJob at 3, whether the copy is completed or cleared. A copy that isn't
  // valid counts as no copy, even if its number matches the meter's job.
  const Row rows[] = {
      {"meter empty, shown job not ended: complete it", 3, facts(false, 0, true, true, 3), CopyStep::kComplete,
       false, false, 3},
      {"meter empty, nothing pending: clear", 3, facts(false, 0, true, false, 3), CopyStep::kClear, false, false, 3},
      {"another job before the shown one ended", 3, facts(true, 4, true, true, 3), CopyStep::kComplete, true, true,
       4},
      {"the first job", 0, facts(true, 4, false, false, 0), CopyStep::kStore, true, true, 4},
      {"the same job goes on", 4, facts(true, 4, true, true, 4), CopyStep::kStore, false, false, 4},
      {"a new job after the shown one ended", 3, facts(true, 4, true, false, 3), CopyStep::kStore, true, true, 4},
      {"the checked job shown anew", 4, facts(true, 4, false, false, 0), CopyStep::kStore, true, false, 4},
      {"a copy no longer valid that still names the meter's job is a new job", 4, facts(true, 4, false, false, 4),
       CopyStep::kStore, true, false, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DetailState s;
    s.lastMonitorJob = row.lastBefore;
    const ProgressStep step = StepProgress(s, row.facts);
    EXPECT_EQ(step.copy, row.copy);
    EXPECT_EQ(step.newJob, row.newJob);
    EXPECT_EQ(step.clearDisable, row.clearDisable);
    EXPECT_EQ(s.lastMonitorJob, row.lastAfter);
  }
}

TEST(DetailModel, TroubleAidHoldsTheDismissedFlagAndStatusReads) {
  DetailState s;
  s.dismissed = true;
  bool saved = false;
  // Puts the dismissed flag aside in the caller's variable and clears it for the time of the aid.
  // The caller must keep that value and pass it to EndTroubleAid, since the state no longer holds
  // it.
  BeginTroubleAid(s, &saved);
  EXPECT_TRUE(saved);
  EXPECT_FALSE(s.dismissed);
  EXPECT_TRUE(s.troubleAidRunning);
  // A status read that comes in now is dropped and not queued.
  EXPECT_EQ(OnStatusResult(s, 4, 1), DetailEffects());
  // Ending the aid posts a new status read, which brings in a current status after the dropped
  // one, and puts back the dismissed flag from the saved value.
  EXPECT_EQ(EndTroubleAid(s, saved), DetailEffects({{A::kPostStatusRead}}));
  EXPECT_TRUE(s.dismissed);
  EXPECT_FALSE(s.troubleAidRunning);
}

}  // namespace
}  // namespace pellark
