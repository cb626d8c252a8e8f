#include "monitor/ui/window/detail_effect_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "monitor/ui/window/detail_model.h"

namespace pellark {
namespace {

using A = DetailAction;

// The loop over a table of what each effect gives back, and of the effects
// whose carrying starts a loop of its own (as a message the window sends to
// itself does): the order effects ran in.
struct Recorder {
  std::map<int64_t, DetailEffects> follows;  // by the effect's value
  std::map<int64_t, DetailEffects> inner;    // run by a loop inside the effect
  std::vector<int64_t> ran;

  // The outer and the inner loop run through one function type, as the
  // window's own loops do (both go through its runner).
  using RunOne = std::function<DetailEffects(const DetailEffect&)>;
  void Run(const DetailEffects& effects) {
    RunEffectLoop(effects, RunOne([this](const DetailEffect& e) { return (*this)(e); }));
  }

  DetailEffects operator()(const DetailEffect& effect) {
    ran.push_back(effect.value);
    const auto own = inner.find(effect.value);
    if (own != inner.end()) Run(own->second);
    const auto it = follows.find(effect.value);
    return it == follows.end() ? DetailEffects() : it->second;
  }
};

DetailEffect E(int64_t n) { return {A::kPauseMs, n}; }

TEST(DetailEffectLoop, FollowUpsRunBeforeTheRestOneAtATime) {
  struct Row {
    const char* name;
    DetailEffects effects;
    std::map<int64_t, DetailEffects> follows;
    std::map<int64_t, DetailEffects> inner;
    std::vector<int64_t> ran;
  };
  const Row rows[] = {
      {"nothing runs nothing", {}, {}, {}, {}},
      {"a list runs in order", {E(1), E(2), E(3)}, {}, {}, {1, 2, 3}},
      {"what an effect gives back runs next", {E(1), E(2), E(3)}, {{1, {E(10), E(11)}}}, {}, {1, 10, 11, 2, 3}},
      {"follow-ups of follow-ups come first too", {E(1), E(2)},
       {{1, {E(10), E(11)}}, {10, {E(100)}}, {11, {E(110)}}}, {}, {1, 10, 100, 11, 110, 2}},
      {"the last effect's follow-up ends the run", {E(1)}, {{1, {E(2)}}, {2, {E(3)}}}, {}, {1, 2, 3}},
      // A loop started while an effect runs takes its own list to the end
      // and leaves the outer list where it was: the two share no queue.
      {"a loop inside an effect runs its own list whole", {E(1), E(2)}, {{1, {E(10)}}, {20, {E(21)}}},
       {{1, {E(20), E(22)}}}, {1, 20, 21, 22, 10, 2}},
      {"a loop inside a loop inside an effect", {E(1), E(2)}, {}, {{1, {E(20)}}, {20, {E(30)}}},
       {1, 20, 30, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Recorder recorder;
    recorder.follows = row.follows;
    recorder.inner = row.inner;
    recorder.Run(row.effects);
    EXPECT_EQ(recorder.ran, row.ran);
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
