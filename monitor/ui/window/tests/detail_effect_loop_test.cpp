#include "monitor/ui/window/detail_effect_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "monitor/ui/window/detail_model.h"

namespace pellark {
namespace {

using A = DetailAction;

// The loop over a table of what each effect gives back: the order effects
// ran in, and how deep the loop's own call stack went.
struct Recorder {
  std::map<int64_t, DetailEffects> follows;  // by the effect's value
  std::vector<int64_t> ran;
  int depth = 0;
  int deepest = 0;

  DetailEffects operator()(const DetailEffect& effect) {
    ++depth;
    if (depth > deepest) deepest = depth;
    ran.push_back(effect.value);
    const auto it = follows.find(effect.value);
    DetailEffects next = it == follows.end() ? DetailEffects() : it->second;
    --depth;
    return next;
  }
};

DetailEffect E(int64_t n) { return {A::kPauseMs, n}; }

TEST(DetailEffectLoop, FollowUpsRunBeforeTheRestOneAtATime) {
  struct Row {
    const char* name;
    DetailEffects effects;
    std::map<int64_t, DetailEffects> follows;
    std::vector<int64_t> ran;
  };
  const Row rows[] = {
      {"nothing runs nothing", {}, {}, {}},
      {"a list runs in order", {E(1), E(2), E(3)}, {}, {1, 2, 3}},
      {"what an effect gives back runs next", {E(1), E(2), E(3)}, {{1, {E(10), E(11)}}}, {1, 10, 11, 2, 3}},
      {"follow-ups of follow-ups come first too", {E(1), E(2)},
       {{1, {E(10), E(11)}}, {10, {E(100)}}, {11, {E(110)}}}, {1, 10, 100, 11, 110, 2}},
      {"the last effect's follow-up ends the run", {E(1)}, {{1, {E(2)}}, {2, {E(3)}}}, {1, 2, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Recorder recorder;
    recorder.follows = row.follows;
    RunEffectLoop(row.effects, [&](const DetailEffect& e) { return recorder(e); });
    EXPECT_EQ(recorder.ran, row.ran);
    EXPECT_LE(recorder.deepest, 1) << "an effect never runs inside another";
  }
}

TEST(DetailEffectLoop, WhichActionsAskAStep) {
  struct Row {
    const char* name;
    A action;
    bool asks;
  };
  const Row rows[] = {
      {"the status update", A::kUpdateStatus, true},
      {"the decision after it", A::kDecideAfterStatus, true},
      {"what follows the decision", A::kAfterStatusUpdate, true},
      {"the progress update", A::kProgressUpdate, true},
      {"its decision", A::kDecideAfterProgress, true},
      {"what follows it", A::kAfterProgressUpdate, true},
      {"the paper check", A::kCheckPaperRemain, true},
      {"a near-end status that failed", A::kNearEndFailed, true},
      {"what follows a read", A::kStatusReadDone, true},
      {"the close button", A::kOkButton, true},
      {"the extra button", A::kExtraButton, true},
      {"the trouble-shooting aid", A::kTroubleAid, true},
      {"its end", A::kTroubleAidOver, true},
      {"the end of the wait dialogs", A::kWaitDialogsOver, true},
      {"the progress timer's update is over", A::kProgressTimerDone, true},
      {"the job reset", A::kSendJobReset, true},
      {"the checked job reset", A::kSendCheckedJobReset, true},
      {"the parsed status is carried out", A::kTakeParsedStatus, false},
      {"the shown type is read", A::kStatusTypeShown, false},
      {"the progress type is read", A::kProgressTypeShown, false},
      {"the held reset is sent", A::kSendHeldReset, false},
      {"the aid runs", A::kRunTroubleAid, false},
      {"the wait dialogs run", A::kRunWaitDialogs, false},
      {"the near-end status is built", A::kPaperNearEndStatus, false},
      {"a timer starts", A::kStartTimer, false},
      {"the window ends", A::kEndWindow, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AsksStep(row.action), row.asks);
  }
}

TEST(DetailEffectLoop, TheTroubleAidStartsAndEndsAroundItsRun) {
  struct Row {
    const char* name;
    bool dismissed;
    bool haveAid;
    DetailEffects effects;
    bool runningAfter;
    bool dismissedAfter;
  };
  const Row rows[] = {
      {"no aid: nothing changes", true, false, {}, false, true},
      {"an aid runs with the dismissed flag put aside", true, true, {{A::kRunTroubleAid, 1}}, true, false},
      {"an aid of a window not dismissed", false, true, {{A::kRunTroubleAid, 0}}, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DetailState s;
    s.dismissed = row.dismissed;
    EXPECT_EQ(StartTroubleAid(s, row.haveAid), row.effects);
    EXPECT_EQ(s.troubleAidRunning, row.runningAfter);
    EXPECT_EQ(s.dismissed, row.dismissedAfter);
    if (!row.haveAid) continue;
    EXPECT_EQ(EndTroubleAid(s, row.effects.front().value != 0), DetailEffects({{A::kPostStatusRead}}));
    EXPECT_FALSE(s.troubleAidRunning);
    EXPECT_EQ(s.dismissed, row.dismissed) << "the flag comes back";
  }
}

}  // namespace
}  // namespace pellark
