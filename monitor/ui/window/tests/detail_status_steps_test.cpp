/*
 * Checks, row by row, which effects the status window's decision functions return for given facts,
 * without a window, a printer or the registry. Functions that take a DetailState change its flags
 * in place and return a DetailEffects list; the tests compare the list whole, so the order of the
 * steps is pinned along with their arguments. NewStatus chooses the next status, UpdateStatus adds
 * the decision that follows it, and StoredStatusAtStart makes the choice for a window just
 * opening. FakeStatusSources answers the functions' questions and logs them, which also shows what
 * was left unasked.
 */
#include "monitor/ui/window/detail_status_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/ui/window/window_model.h"

namespace pellark {
namespace {

using A = DetailAction;

// The status sources as plain values; notes what was asked, in order.
struct FakeStatusSources : StatusSources {
  // The defaults describe a quiet printer: nothing printing, no wait, the spooler online and a
  // stored reply to be found. A row changes just the answers it depends on.
  int32_t printingState = 0;
  uint32_t wait = 0;
  bool offline = false;
  bool readErrors = false;
  bool stored = true;
  // A query appends its word and a space, so an expected log such as "wait offline errors " ends
  // in a space and fails if a question is added, dropped or moved.
  std::string asked;

  int32_t PrintingState() override {
    asked += "printing ";
    return printingState;
  }
  uint32_t WaitReason() override {
    asked += "wait ";
    return wait;
  }
  bool SpoolerOffline() override {
    asked += "offline ";
    return offline;
  }
  bool EnableGetStatusErr() override {
    asked += "errors ";
    return readErrors;
  }
  // The stored reply the window read and parsed before the step: found when
  // `stored`, and only for the updates that take it.
  ParsedReply Reply(int reason, int32_t result) {
    ParsedReply reply;
    // An update that does not take the reply gets the default ParsedReply and leaves no "reply "
    // in the log.
    if (!ReadsStoredReply(reason, result)) return reply;
    asked += "reply ";
    reply.stored = stored;
    return reply;
  }
};

// Builds a table's starting state in one expression: the default state with the lambda's changes
// applied.
template <typename Change>
DetailState With(Change change) {
  DetailState s;
  change(s);
  return s;
}

// The grace timer's id in the signed form in which the tables below give it as the argument of
// kKillTimer.
const int64_t kGrace = static_cast<int64_t>(kGraceTimerId);

// The reason says what led to the update: 1 the watchdog, 2 the device id, 3 the channel, 4 a
// read. For reasons 2 and 3 a negative result asks about the wait before the spooler and the
// read-error setting. A result of 0 skips the wait question, so it cannot end a paper wait.
TEST(DetailStatusSteps, NewStatusByReasonAndResult) {
  struct Row {
    const char* name;
    DetailState before;
    int reason;
    int32_t result;
    // A plain function pointer, so the setUp lambdas must capture nothing.
    void (*setUp)(FakeStatusSources&);
    DetailEffects effects;
    std::string asked;
    bool paperShownAfter;
    bool messagesShownAfter;
  };
  auto none = [](FakeStatusSources&) {};
  const DetailState paper = With([](DetailState& s) { s.paperRemainShown = true; });
  // Inside the grace a forced 21 becomes kStatusSearching with a second argument of 1; the same
  // failure outside it forces 21 with 0.
  const DetailState grace = With([](DetailState& s) { s.graceOver = false; });
  const Row rows[] = {
      {"watchdog: nothing printing is searching", DetailState(), 1, 0, none, {{A::kSearchingStatus}}, "printing ",
       false, false},
      {"watchdog: the printing side's failed read shows the registry messages and 21", DetailState(), 1, 0,
       [](FakeStatusSources& f) { f.printingState = -1; },
       {{A::kShowRegistryMessages}, {A::kForcedStatus, kStatusCommError, 0}}, "printing wait offline errors ",
       false, true},
      {"watchdog: no channel on the printing side is 16", DetailState(), 1, 0,
       [](FakeStatusSources& f) { f.printingState = -2; }, {{A::kForcedStatus, kStatusNoChannel, 0}},
       "printing wait offline errors ", false, false},
      {"watchdog: a positive state takes the failure's path", DetailState(), 1, 0,
       [](FakeStatusSources& f) { f.printingState = 1; }, {{A::kForcedStatus, kStatusCommError, 0}},
       "printing offline errors ", false, false},
      {"device id failure in the paper wait ends the wait", paper, 2, -3,
       [](FakeStatusSources& f) { f.wait = kWaitRemainPaper; },
       {{A::kClearPaperWait}, {A::kForcedStatus, kStatusReadError, 0}}, "wait offline errors ", false, false},
      {"a channel failure in another wait keeps it", paper, 3, -4, [](FakeStatusSources& f) { f.wait = 0x4; },
       {{A::kForcedStatus, kStatusOffline, 0}}, "wait offline errors ", true, false},
      {"a device id result of 0 keeps the paper wait", paper, 2, 0,
       [](FakeStatusSources& f) { f.wait = kWaitRemainPaper; }, {{A::kForcedStatus, kStatusCommError, 0}},
       "offline errors ", true, false},
      {"a channel result of 0 keeps the paper wait", paper, 3, 0,
       [](FakeStatusSources& f) { f.wait = kWaitRemainPaper; }, {{A::kForcedStatus, kStatusCommError, 0}},
       "offline errors ", true, false},
      {"an offline spooler shows 72", DetailState(), 3, -1, [](FakeStatusSources& f) { f.offline = true; },
       {{A::kForcedStatus, kStatusOffline, 0}}, "wait offline errors ", false, false},
      {"the data file shows read errors as 22", DetailState(), 2, -1,
       [](FakeStatusSources& f) { f.readErrors = true; }, {{A::kForcedStatus, kStatusReadError, 0}},
       "wait offline errors ", false, false},
      {"21 during the grace is still searching", grace, 2, -1, none, {{A::kForcedStatus, kStatusSearching, 1}},
       "wait offline errors ", false, false},
      {"a read: the stored reply is parsed", DetailState(), 4, 1, none,
       {{A::kCountWatchdog}, {A::kTakeParsedStatus}, {A::kCheckPaperRemain}, {A::kStatusReadDone, 0}}, "reply ",
       false, false},
      {"a read without a stored reply fails as -1", paper, 4, 1,
       [](FakeStatusSources& f) {
         // Result 1 promises a reply, yet none is stored, so the read goes on as a failure: the
         // wait is asked for, kWaitRemainPaper matches, and the paper wait is cleared before 21 is
         // forced.
         f.stored = false;
         f.wait = kWaitRemainPaper;
       },
       {{A::kCountWatchdog}, {A::kClearPaperWait}, {A::kForcedStatus, kStatusCommError, 0}},
       "reply wait offline errors ", false, false},
      {"a read with no reply now keeps the status", paper, 4, 0, none, {{A::kCountWatchdog}}, "", true, false},
      {"a read while the printing side holds the printer keeps it", paper, 4, -2, none, {{A::kCountWatchdog}}, "",
       true, false},
      {"a read error of -3 is a failure", DetailState(), 4, -3, none,
       {{A::kCountWatchdog}, {A::kForcedStatus, kStatusCommError, 0}}, "wait offline errors ", false, false},
      {"a read of another result ends the paper wait too", paper, 4, 2,
       [](FakeStatusSources& f) { f.wait = kWaitRemainPaper; },
       {{A::kCountWatchdog}, {A::kClearPaperWait}, {A::kForcedStatus, kStatusCommError, 0}},
       "wait offline errors ", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeStatusSources f;
    row.setUp(f);
    DetailState s = row.before;
    // The reply is fetched before the step, as the window does it, which puts "reply " ahead of
    // the step's own questions in the log.
    const ParsedReply reply = f.Reply(row.reason, row.result);
    EXPECT_EQ(NewStatus(s, row.reason, row.result, reply, f), row.effects);
    EXPECT_EQ(f.asked, row.asked);
    EXPECT_EQ(s.paperRemainShown, row.paperShownAfter);
    EXPECT_EQ(s.registryMessagesShown, row.messagesShownAfter);
  }
}

// UpdateStatus ends its list with kDecideAfterStatus carrying the reason, so the window type is
// decided after the status has been put in place.
TEST(DetailStatusSteps, TheUpdateTakesTheReplyParsedBeforeIt) {
  struct Row {
    const char* name;
    DetailState before;
    int reason;
    int32_t result;
    // Two flags in order: a reply was stored, and its parse failed. So {true, true} gives
    // kStatusReadDone with 1, while {false, false} on a read takes no reply and forces 21.
    ParsedReply reply;
    uint32_t wait;
    DetailEffects effects;
    bool paperShownAfter;
    bool graceOverAfter;
  };
  const DetailState paper = With([](DetailState& s) { s.paperRemainShown = true; });
  // The first good reply turns graceOver to true and kills the timer, after the paper check and
  // before kStatusReadDone.
  const DetailState grace = With([](DetailState& s) { s.graceOver = false; });
  const Row rows[] = {
      {"a parsed reply stands, then the type", DetailState(), 4, 1, {true, false}, 0,
       {{A::kCountWatchdog}, {A::kTakeParsedStatus}, {A::kCheckPaperRemain}, {A::kStatusReadDone, 0},
        {A::kDecideAfterStatus, 4}},
       false, true},
      {"a reply that did not parse ends the paper wait", paper, 4, 1, {true, true}, kWaitRemainPaper,
       {{A::kCountWatchdog}, {A::kTakeParsedStatus}, {A::kClearPaperWait}, {A::kCheckPaperRemain},
        {A::kStatusReadDone, 1}, {A::kDecideAfterStatus, 4}},
       false, true},
      {"the first parsed reply ends the grace", grace, 4, 1, {true, false}, 0,
       {{A::kCountWatchdog}, {A::kTakeParsedStatus}, {A::kCheckPaperRemain}, {A::kKillTimer, kGrace},
        {A::kStatusReadDone, 0}, {A::kDecideAfterStatus, 4}},
       false, true},
      {"no stored reply is a failed read", DetailState(), 4, 1, {false, false}, 0,
       {{A::kCountWatchdog}, {A::kForcedStatus, kStatusCommError, 0}, {A::kDecideAfterStatus, 4}}, false, true},
      {"a failure's status, then the type", DetailState(), 2, -1, {}, 0,
       {{A::kForcedStatus, kStatusCommError, 0}, {A::kDecideAfterStatus, 2}}, false, true},
      {"the watchdog's searching status, then the type", DetailState(), 1, 0, {}, 0,
       {{A::kSearchingStatus}, {A::kDecideAfterStatus, 1}}, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeStatusSources f;
    f.wait = row.wait;
    DetailState s = row.before;
    EXPECT_EQ(UpdateStatus(s, row.reason, row.result, row.reply, f), row.effects);
    EXPECT_EQ(s.paperRemainShown, row.paperShownAfter);
    EXPECT_EQ(s.graceOver, row.graceOverAfter);
  }
}

// Two separate rules share this table. An update takes the reply for reason 4 with result 1; an
// opening window takes it when the record is open and its state is kHandOverReply. The fourth row
// has that state with the record closed, so neither rule holds.
TEST(DetailStatusSteps, WhichUpdatesTakeTheStoredReply) {
  struct Row {
    const char* name;
    int reason;
    int32_t result;
    bool keyOpen;
    uint32_t comStatus;
    bool update;
    bool start;
  };
  const Row rows[] = {
      {"a read with a reply waiting", 4, 1, true, kHandOverReply, true, true},
      {"a read with none now", 4, 0, true, 2, false, false},
      {"a read error", 4, -1, true, kHandOverReadError, false, false},
      {"a device id result of 1 is no read", 2, 1, false, kHandOverReply, false, false},
      {"a channel result of 1 is no read", 3, 1, true, kHandOverNoChannel, false, false},
      {"the watchdog never reads it", 1, 1, true, kHandOverOffline, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ReadsStoredReply(row.reason, row.result), row.update);
    EXPECT_EQ(StartReadsStoredReply(row.keyOpen, row.comStatus), row.start);
  }
}

// A failed parse clears the paper wait before the paper check and reports 1 in kStatusReadDone. A
// good one leaves the wait for the check to judge and reports 0.
TEST(DetailStatusSteps, AfterTheReplyIsParsed) {
  struct Row {
    const char* name;
    DetailState before;
    bool failed;
    DetailEffects effects;
    bool paperShownAfter;
  };
  const DetailState paper = With([](DetailState& s) { s.paperRemainShown = true; });
  const DetailState graceAndPaper = With([](DetailState& s) {
    s.graceOver = false;
    s.paperRemainShown = true;
  });
  const Row rows[] = {
      {"a good reply checks the paper wait", paper, false, {{A::kCheckPaperRemain}, {A::kStatusReadDone, 0}}, true},
      {"the first good reply ends the grace", graceAndPaper, false,
       {{A::kCheckPaperRemain}, {A::kKillTimer, kGrace}, {A::kStatusReadDone, 0}}, true},
      {"a reply that does not parse ends the paper wait", paper, true,
       {{A::kClearPaperWait}, {A::kCheckPaperRemain}, {A::kStatusReadDone, 1}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DetailState s = row.before;
    EXPECT_EQ(AfterReplyParsed(s, row.failed), row.effects);
    EXPECT_EQ(s.paperRemainShown, row.paperShownAfter);
    // Just the second row starts inside the grace, so there the call itself must turn this flag
    // on, together with the kKillTimer effect.
    EXPECT_TRUE(s.graceOver);
  }
}

// Paper numbers 82, 83 and 84 lead to the near-end statuses 85, 86 and 87, three higher. Until a
// near-end status is shown, the current status number is judged. While one is shown, that number
// is already the near-end one, so the reply's own paper number counts instead: status 85 with
// paper number 83 gives 86.
TEST(DetailStatusSteps, PaperRemainingWait) {
  struct Row {
    const char* name;
    bool shownBefore;
    PaperFacts facts;
    DetailEffects effects;
    bool shownAfter;
  };
  // A paperRemainNo of -1 means the reply has no paper number. It ends the wait just while the
  // near-end status is shown, since before that statusNo decides.
  auto facts = [](bool wait, bool status, int32_t number, int32_t remain) {
    PaperFacts f;
    f.paperWait = wait;
    f.haveStatus = status;
    f.statusNo = number;
    f.paperRemainNo = remain;
    return f;
  };
  const Row rows[] = {
      {"no paper wait, nothing", false, facts(false, true, 82, 82), {}, false},
      {"no status, nothing", true, facts(true, false, 82, 82), {}, true},
      {"status 82 shows near end 85", false, facts(true, true, 82, -1), {{A::kPaperNearEndStatus, 85}}, true},
      {"status 84 shows near end 87", false, facts(true, true, 84, -1), {{A::kPaperNearEndStatus, 87}}, true},
      {"while shown the reply's paper number counts", true, facts(true, true, 85, 83),
       {{A::kPaperNearEndStatus, 86}}, true},
      {"another status clears the wait", false, facts(true, true, 14, 82), {{A::kClearPaperWait}}, false},
      {"while shown, no paper number clears the wait and the flag", true, facts(true, true, 82, -1),
       {{A::kClearPaperWait}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DetailState s;
    s.paperRemainShown = row.shownBefore;
    EXPECT_EQ(CheckPaperRemain(s, row.facts), row.effects);
    EXPECT_EQ(s.paperRemainShown, row.shownAfter);
  }
  // When the near-end status cannot be built, the wait ends and the flag drops, so a later check
  // goes by the current status number again.
  DetailState s;
  s.paperRemainShown = true;
  EXPECT_EQ(NearEndFailed(s), DetailEffects({{A::kClearPaperWait}}));
  EXPECT_FALSE(s.paperRemainShown);
}

// The effects keep a fixed order: job reset, ink order popup, ink codes. A failed parse holds back
// the popup, but an open ink dialog is still told, with 0 when there are no codes.
TEST(DetailStatusSteps, AfterAStatusRead) {
  struct Row {
    const char* name;
    ReadFacts facts;
    DetailEffects effects;
  };
  // Five bools in a row are easy to swap: failed parse, cancel request, jobs in the meter, open
  // ink dialog, ink codes present.
  auto facts = [](bool failed, bool cancel, bool jobs, bool open, bool codes) {
    ReadFacts f;
    f.parseFailed = failed;
    f.cancelRequest = cancel;
    f.meterHoldsJobs = jobs;
    f.inkInfoOpen = open;
    f.inkCodes = codes;
    return f;
  };
  const Row rows[] = {
      {"a good read offers the ink order", facts(false, false, true, false, true), {{A::kPopupInkOrder}}},
      {"a failed parse offers nothing", facts(true, false, true, false, true), {}},
      {"the printer's cancel request with jobs resets and cancels", facts(false, true, true, false, true),
       {{A::kSendCheckedJobReset}, {A::kPopupInkOrder}}},
      {"a cancel request without jobs is not acted on", facts(false, true, false, false, true),
       {{A::kPopupInkOrder}}},
      {"the open ink information dialog gets the codes", facts(false, false, false, true, true),
       {{A::kPopupInkOrder}, {A::kInkInfoCodes, 1}}},
      {"or none for a status without a cartridge", facts(true, false, false, true, false), {{A::kInkInfoCodes, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AfterStatusRead(row.facts), row.effects);
  }
  // Ink codes are withheld for 16, 21 and 22, while offline (72) and searching (1000) still show
  // them.
  for (int32_t n : {kStatusNoChannel, kStatusCommError, kStatusReadError}) EXPECT_FALSE(ShowsInkCodes(n)) << n;
  for (int32_t n : {0, 14, kStatusOffline, 85, kStatusSearching}) EXPECT_TRUE(ShowsInkCodes(n)) << n;
}

// A closed record gives 21 at once, without kPrintingFlag. An open one sets the flag first; then a
// stored reply leads to the read sequence, and the no-channel, read-error and offline states give
// 16, 22 and 72 directly. For the other states here, 2 and 0, the spooler decides between 72 and
// 21, so just those rows log "offline ".
TEST(DetailStatusSteps, ThePopupStartsFromTheHandOverState) {
  struct Row {
    const char* name;
    bool keyOpen;
    uint32_t comStatus;
    bool offline;
    DetailEffects effects;
    std::string asked;
  };
  const Row rows[] = {
      {"no record: 21", false, 1, false, {{A::kFirstChannelStatus, kStatusCommError}}, ""},
      {"a stored reply is read", true, kHandOverReply, false,
       {{A::kPrintingFlag}, {A::kCountWatchdog}, {A::kTakeParsedStatus}, {A::kCheckPaperRemain},
        {A::kStatusReadDone, 0}},
       "reply "},
      {"no channel: 16", true, kHandOverNoChannel, false, {{A::kPrintingFlag}, {A::kFirstChannelStatus, 16}}, ""},
      {"a read error: 22", true, kHandOverReadError, false, {{A::kPrintingFlag}, {A::kFirstChannelStatus, 22}}, ""},
      {"offline: 72", true, kHandOverOffline, false, {{A::kPrintingFlag}, {A::kFirstChannelStatus, 72}}, ""},
      {"a reply taken, printer online: 21", true, 2, false, {{A::kPrintingFlag}, {A::kFirstChannelStatus, 21}},
       "offline "},
      {"a communication error, spooler offline: 72", true, 0, true,
       {{A::kPrintingFlag}, {A::kFirstChannelStatus, 72}}, "offline "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeStatusSources f;
    f.offline = row.offline;
    DetailState s;
    ParsedReply reply;
    // Reason 4 with result 1 is the pair that counts as a read, so the fake hands out its reply
    // here.
    if (StartReadsStoredReply(row.keyOpen, row.comStatus)) reply = f.Reply(4, 1);
    EXPECT_EQ(StoredStatusAtStart(s, row.keyOpen, row.comStatus, reply, f), row.effects);
    EXPECT_EQ(f.asked, row.asked);
  }
}

}  // namespace
}  // namespace pellark
