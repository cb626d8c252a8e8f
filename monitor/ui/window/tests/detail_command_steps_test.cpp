/*
 * The functions tested here carry nothing out: they return an ordered list of effects, and
 * comparing the whole list checks the actions, their arguments and their order at once. Window
 * state and job facts come in as plain values, and some calls also change the state, such as the
 * reset count or the paper remain flag, which the tests check next to the effects. A reset runs
 * through three steps covered separately: deciding whether to send, turning that decision into an
 * effect, and judging the printer's answer. The deciding step asks its questions through an
 * interface, which a fake answers here.
 */
#include "monitor/ui/window/detail_command_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/window/detail_actions_model.h"

namespace pellark {
namespace {

using A = DetailAction;

// The defaults describe a window whose button reads "Close" and that has no extra button, so a row
// names only what differs.
DetailState Showing(int type, int32_t buttons = IDS_CLOSE_ONLY, int32_t extra = 0) {
  DetailState s;
  s.type = type;
  s.buttons.buttons = buttons;
  s.buttons.extra = extra;
  return s;
}

// An id of 0 means there is no such job. The status belongs to the copy's job, not to the meter's.
JobFacts Jobs(uint32_t copyJob, uint32_t copyStatus, uint32_t meterJob) {
  JobFacts j;
  j.copyJob = copyJob;
  j.copyJobStatus = copyStatus;
  j.meterJob = meterJob;
  return j;
}

// The copy's job goes first: with copy 7 and meter 9 the effects name 7, with copy 0 they name 9,
// and with both 0 the job effect is left out. The buttons are turned off before anything is sent
// or cancelled, and this happens even without a job. Pause turns into resume only when the paused
// bit is set in the copy's status; 0x0F lacks it, so that job is paused.
TEST(DetailCommandSteps, Buttons) {
  struct Row {
    const char* name;
    DetailState state;
    int id;
    JobFacts jobs;
    DetailEffects effects;
  };
  const DetailState progress = Showing(RKV_DLGTYPE_PROGRESS);
  const Row rows[] = {
      {"stop resets the copy's job and cancels it", progress, IDC_JOB_CANCEL, Jobs(7, 0, 9),
       {{A::kStopPauseOff}, {A::kProgressNotUpdated}, {A::kSendJobReset}, {A::kCancelJob, 7, kCancelByUser}}},
      {"stop without a copy cancels the meter's job", progress, IDC_JOB_CANCEL, Jobs(0, 0, 9),
       {{A::kStopPauseOff}, {A::kProgressNotUpdated}, {A::kSendJobReset}, {A::kCancelJob, 9, kCancelByUser}}},
      {"stop without any job still resets, cancels nothing", progress, IDC_JOB_CANCEL, Jobs(0, 0, 0),
       {{A::kStopPauseOff}, {A::kProgressNotUpdated}, {A::kSendJobReset}}},
      {"cancel cancels without the reset", progress, IDC_JOB_DROP, Jobs(7, 0, 9),
       {{A::kStopPauseOff}, {A::kProgressNotUpdated}, {A::kCancelJob, 7, kCancelByUser}}},
      {"cancel without any job only turns the buttons off", progress, IDC_JOB_DROP, Jobs(0, 0, 0),
       {{A::kStopPauseOff}, {A::kProgressNotUpdated}}},
      {"pause pauses a running job", progress, IDC_JOB_PAUSE, Jobs(7, 0x0F, 9), {{A::kPauseOff}, {A::kPauseJob, 7}}},
      {"pause resumes a paused job", progress, IDC_JOB_PAUSE, Jobs(7, kJobPausedBit, 9),
       {{A::kPauseOff}, {A::kResumeJob, 7}}},
      {"pause without a copy pauses the meter's job", progress, IDC_JOB_PAUSE, Jobs(0, 0, 9),
       {{A::kPauseOff}, {A::kPauseJob, 9}}},
      {"pause without any job only turns the button off", progress, IDC_JOB_PAUSE, Jobs(0, kJobPausedBit, 0),
       {{A::kPauseOff}}},
      {"the close button goes by its set", progress, kCloseButtonId, Jobs(7, 0, 9), {{A::kOkButton}}},
      {"the extra button goes by the text it shows", Showing(RKV_DLGTYPE_POPUP, IDS_CLOSE_ONLY, IDS_PRINT),
       IDC_SECOND_BUTTON, Jobs(0, 0, 0), {{A::kExtraButton, IDS_PRINT}}},
      {"the ink tank view turns over in the type shown", Showing(RKV_DLGTYPE_DETAIL), IDC_INK_VIEW_TOGGLE,
       Jobs(0, 0, 0), {{A::kToggleInkTankView}, {A::kChangeType, RKV_DLGTYPE_DETAIL}}},
      {"the button view's ink order", progress, IDC_INK_ORDER, Jobs(0, 0, 0), {{A::kOpenBuyNow}}},
      {"the progress view's ink order", progress, IDC_JOB_INK_ORDER, Jobs(0, 0, 0), {{A::kOpenBuyNow}}},
      {"service call", progress, IDC_SERVICE_CALL, Jobs(0, 0, 0), {{A::kServiceCall}}},
      {"trouble-shooting aid", progress, IDC_STATUS_HELP, Jobs(0, 0, 0), {{A::kTroubleAid}}},
      {"tips switch", progress, IDC_TIPS_SWITCH, Jobs(0, 0, 0), {{A::kToggleTips}}},
      {"tip help", progress, IDC_TIP_HELP, Jobs(0, 0, 0), {{A::kTipHelp}}},
      {"support", progress, IDC_SUPPORT, Jobs(0, 0, 0), {{A::kOpenSupport}}},
      {"ink information", progress, IDC_CHIP_BUTTON, Jobs(0, 0, 0), {{A::kInkInfoDialog}}},
      {"a control without a command", progress, IDC_TIP_TEXT, Jobs(7, 0, 9), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The last argument says that the close button is open. It is fixed here because it matters to
    // Esc, which has its own test.
    EXPECT_EQ(PressButton(row.state, row.id, row.jobs, true), row.effects);
  }
}

// Esc acts as the close button only while that button reads "Close" and
// is open; the close button itself goes by its set whatever Esc would do.
TEST(DetailCommandSteps, EscapePressesAnOpenCloseButton) {
  const struct {
    const char* name;
    DetailState state;
    int id;
    // Esc needs this and the "Close" text together. The last row has neither and still gives
    // kOkButton, because there the button itself was pressed.
    bool closeOpen;
    DetailEffects effects;
  } rows[] = {
      {"Esc with Close open in the detail window", Showing(RKV_DLGTYPE_DETAIL), kEscapeCommandId, true,
       {{A::kOkButton}}},
      {"Esc with Close open in the popup", Showing(RKV_DLGTYPE_POPUP), kEscapeCommandId, true, {{A::kOkButton}}},
      {"Esc while Close is greyed or hidden", Showing(RKV_DLGTYPE_DETAIL), kEscapeCommandId, false, {}},
      {"Esc while the button cancels (paper out)", Showing(RKV_DLGTYPE_DETAIL, IDS_INK_CANCEL), kEscapeCommandId,
       true, {}},
      {"Esc while the popup's button stops the job", Showing(RKV_DLGTYPE_POPUP, IDS_STOP), kEscapeCommandId, true,
       {}},
      {"Esc while the button resets", Showing(RKV_DLGTYPE_POPUP, IDS_INK_STOPRESET), kEscapeCommandId, true, {}},
      {"the button that cancels, pressed, goes by its set", Showing(RKV_DLGTYPE_DETAIL, IDS_INK_CANCEL),
       kCloseButtonId, false, {{A::kOkButton}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PressButton(row.state, row.id, Jobs(0, 0, 0), row.closeOpen), row.effects);
  }
}

// The names written to the trace differ from the identifiers used in the code: IDC_JOB_CANCEL is
// logged as IDC_PRNSTOP_BTN. An id without a trace name gives null, which a caller has to check
// before using it as text.
TEST(DetailCommandSteps, TraceNames) {
  EXPECT_EQ(std::wstring(ButtonLogName(IDC_JOB_CANCEL)), L"IDC_PRNSTOP_BTN");
  EXPECT_EQ(std::wstring(ButtonLogName(IDC_JOB_DROP)), L"IDC_PRNCANCEL_BTN");
  EXPECT_EQ(std::wstring(ButtonLogName(IDC_JOB_PAUSE)), L"IDC_PRNPAUSE_BTN");
  EXPECT_EQ(std::wstring(ButtonLogName(IDC_SECOND_BUTTON)), L"IDC_SUB_BTN");
  EXPECT_EQ(ButtonLogName(kCloseButtonId), nullptr);
  EXPECT_EQ(std::wstring(ExtraButtonLogName(IDS_PRINT)), L"IDS_PRINT");
  EXPECT_EQ(std::wstring(ExtraButtonLogName(IDS_INK_OFFLINE_CANCEL)), L"IDS_INK_OFFLINE_CANCEL");
  EXPECT_EQ(ExtraButtonLogName(IDS_CLOSE_ONLY), nullptr);
}

// The popup's buttons go off before the action's own effect. The offline cancel is the one row
// that turns them on again, after the spooler's jobs are dealt with. Print acts only while the
// wait reason is the remaining paper; with reason 0 or 0x4 it leaves even the buttons alone.
TEST(DetailCommandSteps, ExtraButton) {
  struct Row {
    const char* name;
    int32_t extra;
    uint32_t wait;
    DetailEffects effects;
    bool paperShownAfter;
  };
  const Row rows[] = {
      {"discharge sends the paper command", IDS_DISCHARGE_PAPER, 0,
       {{A::kPopupButtons, 0}, {A::kSendPaperDischarge}}, true},
      {"ink return sends the ink command", IDS_INK_RETURN, 0, {{A::kPopupButtons, 0}, {A::kSendInkReturn}}, true},
      {"offline cancel cancels the spooler's jobs, buttons off meanwhile", IDS_INK_OFFLINE_CANCEL, 0,
       {{A::kPopupButtons, 0}, {A::kCancelSpoolerJobs}, {A::kPopupButtons, 1}}, true},
      {"print on the paper left ends the paper wait and hands on the next wait", IDS_PRINT, kWaitRemainPaper,
       {{A::kPopupButtons, 0}, {A::kClearPaperWait}, {A::kPostWaitIfWaiting}}, false},
      {"print without the paper wait does nothing", IDS_PRINT, 0, {}, true},
      {"print in another wait does nothing", IDS_PRINT, 0x4, {}, true},
      {"no extra button", 0, kWaitRemainPaper, {}, true},
      {"a text that is no extra action", IDS_STOP, 0, {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DetailState s = Showing(RKV_DLGTYPE_POPUP, IDS_CLOSE_ONLY, row.extra);
    // Starts as true so that clearing it can be seen; only print during the paper wait does that.
    s.paperRemainShown = true;
    EXPECT_EQ(PressExtraButton(s, row.extra, row.wait), row.effects);
    EXPECT_EQ(s.paperRemainShown, row.paperShownAfter);
  }
}

// The job reset's sources as plain values; notes whether the spooler was
// asked how the job spools.
struct FakeResetSources : JobResetSources {
  // The defaults give an open local channel, no job on either side and a status that names job 0,
  // so each row sets just the facts it is about.
  bool open = true;
  uint32_t copyJob = 0;
  uint8_t copyHost[kJobHostBytes] = {};
  uint32_t meterJob = 0;
  uint8_t meterHost[kJobHostBytes] = {};
  bool statusHasJob = true;
  uint32_t statusJob = 0;
  std::string jobName;
  bool remote = false;
  bool network = false;
  bool emf = false;
  // Set by the question itself, not by its answer, so a test can tell a false answer from a
  // question never asked.
  bool emfAsked = false;

  bool ChannelOpen() override { return open; }
  // The host bytes are filled in even when the id is 0; they are then the zeros of the default,
  // not a usable host.
  uint32_t CopyJob(uint8_t host[kJobHostBytes]) override {
    std::memcpy(host, copyHost, kJobHostBytes);
    return copyJob;
  }
  uint32_t MeterJob(uint8_t host[kJobHostBytes]) override {
    std::memcpy(host, meterHost, kJobHostBytes);
    return meterJob;
  }
  bool StatusJob(uint32_t* job, std::vector<char>* name) override {
    if (!statusHasJob) return false;
    *job = statusJob;
    // The name is a field of 33 bytes padded with zeros, not a string of exact length. A test name
    // must therefore fit in 33 bytes, or the copy below writes past the end.
    name->assign(33, '\0');
    std::memcpy(name->data(), jobName.data(), jobName.size());
    return true;
  }
  bool Remote() override { return remote; }
  bool NetworkChannel() override { return network; }
  bool EmfSpool(uint32_t) override {
    emfAsked = true;
    return emf;
  }
};

// Host information: length, mode, the name, then the read flag at byte 36.
void SetHost(uint8_t host[kJobHostBytes], uint8_t mode, const char* name, uint32_t readFlag = 1) {
  // Clearing first gives the zeros after the name, since only its characters are copied. For
  // "HOSTA" byte 0 is 5, byte 1 the mode and bytes 2 to 6 the name. A name may take at most 34
  // bytes before the read flag at byte 36 would overwrite it.
  std::memset(host, 0, kJobHostBytes);
  host[0] = static_cast<uint8_t>(std::strlen(name));
  host[1] = mode;
  std::memcpy(host + 2, name, std::strlen(name));
  std::memcpy(host + 36, &readFlag, 4);
}

// The rows run from the first reason not to send to the last: no channel, host information not
// read, no job in the status, another job, another name. Skipping the checks still requires the
// channel and a read flag of exactly 1. The route is local unless the printer is remote, then
// network or share by the channel. Local compares job ids without names, and share compares names
// only for a job that is not EMF.
TEST(DetailCommandSteps, JobReset) {
  struct Row {
    const char* name;
    bool skipChecks;
    // A plain function pointer, so the lambdas in the rows must not capture anything.
    void (*setUp)(FakeResetSources&);
    ResetOutcome outcome;
    ResetRoute route;
    bool fromMeter;
    uint32_t jobId;
    bool emfAsked;
  };
  auto copyJob = [](FakeResetSources& f) {
    f.copyJob = 7;
    SetHost(f.copyHost, 1, "HOSTA");
    f.statusJob = 7;
    f.jobName = "HOSTA";
  };
  const Row rows[] = {
      {"no open channel sends nothing", true, [](FakeResetSources& f) { f.open = false; }, ResetOutcome::kNoChannel,
       ResetRoute::kUnchecked, false, 0, false},
      {"skipping the checks sends the copy's job", true, copyJob, ResetOutcome::kSend, ResetRoute::kUnchecked, false,
       7, false},
      {"without a copy job the meter's job and host", true,
       [](FakeResetSources& f) {
         // The copy's id stays 0, which is what makes the decision take both the id and the host
         // from the meter.
         f.meterJob = 9;
         SetHost(f.meterHost, 1, "HOSTB");
       },
       ResetOutcome::kSend, ResetRoute::kUnchecked, true, 9, false},
      {"host information not read", true,
       [](FakeResetSources& f) {
         // The job id is already in the decision when the host information is refused, so the row
         // still expects 7.
         f.copyJob = 7;
         SetHost(f.copyHost, 1, "HOSTA", 0);
       },
       ResetOutcome::kHostInvalid, ResetRoute::kUnchecked, false, 7, false},
      {"host information of a read flag other than 1", true,
       [](FakeResetSources& f) {
         f.copyJob = 7;
         SetHost(f.copyHost, 1, "HOSTA", 2);
       },
       ResetOutcome::kHostInvalid, ResetRoute::kUnchecked, false, 7, false},
      {"the status holds no job", false,
       [](FakeResetSources& f) {
         f.copyJob = 7;
         SetHost(f.copyHost, 1, "HOSTA");
         f.statusHasJob = false;
       },
       ResetOutcome::kNoStatusJob, ResetRoute::kUnchecked, false, 7, false},
      {"local: no name check, the same job sends", false,
       [](FakeResetSources& f) {
         f.copyJob = 7;
         SetHost(f.copyHost, 1, "HOSTA");
         f.statusJob = 7;
         // A name that would fail a check, so sending proves that the local route does not compare
         // it.
         f.jobName = "OTHER";
       },
       ResetOutcome::kSend, ResetRoute::kLocal, false, 7, false},
      {"local: another job in the printer", false,
       [](FakeResetSources& f) {
         f.copyJob = 7;
         SetHost(f.copyHost, 1, "HOSTA");
         f.statusJob = 8;
       },
       ResetOutcome::kJobDiffers, ResetRoute::kLocal, false, 7, false},
      {"network: the names agree", false,
       [](FakeResetSources& f) {
         f.copyJob = 7;
         SetHost(f.copyHost, 1, "HOSTA");
         f.statusJob = 7;
         f.jobName = "HOSTA";
         // Both flags are needed for the network route; remote alone leads to the share route.
         f.remote = f.network = true;
       },
       ResetOutcome::kSend, ResetRoute::kNetwork, false, 7, false},
      {"network, mode 1: the first length bytes of a longer job name agree", false,
       [](FakeResetSources& f) {
         f.copyJob = 7;
         SetHost(f.copyHost, 1, "HOSTA");
         f.statusJob = 7;
         // The host length is 5, so mode 1 compares "HOSTA" with the first five bytes of
         // "HOSTA-PC" and finds them equal.
         f.jobName = "HOSTA-PC";
         f.remote = f.network = true;
       },
       ResetOutcome::kSend, ResetRoute::kNetwork, false, 7, false},
      {"network, another mode: the whole job name must agree", false,
       [](FakeResetSources& f) {
         f.copyJob = 7;
         // Same names as in the row before, only the mode differs: now the "-PC" left over counts
         // as a difference.
         SetHost(f.copyHost, 2, "HOSTA");
         f.statusJob = 7;
         f.jobName = "HOSTA-PC";
         f.remote = f.network = true;
       },
       ResetOutcome::kNameDiffers, ResetRoute::kNetwork, false, 7, false},
      {"network: another host's job", false,
       [](FakeResetSources& f) {
         f.copyJob = 7;
         SetHost(f.copyHost, 1, "HOSTA");
         f.statusJob = 7;
         f.jobName = "HOSTB";
         f.remote = f.network = true;
       },
       ResetOutcome::kNameDiffers, ResetRoute::kNetwork, false, 7, false},
      {"shared: a raw job's name is checked", false,
       [](FakeResetSources& f) {
         f.copyJob = 7;
         SetHost(f.copyHost, 1, "HOSTA");
         f.statusJob = 7;
         f.jobName = "HOSTB";
         f.remote = true;
       },
       ResetOutcome::kNameDiffers, ResetRoute::kShare, false, 7, true},
      {"shared: an EMF job's name is not", false,
       [](FakeResetSources& f) {
         f.copyJob = 7;
         SetHost(f.copyHost, 1, "HOSTA");
         f.statusJob = 7;
         f.jobName = "HOSTB";
         // The same differing names as in the raw job's row; the EMF answer alone turns the
         // refusal into a send.
         f.remote = f.emf = true;
       },
       ResetOutcome::kSend, ResetRoute::kShare, false, 7, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeResetSources f;
    row.setUp(f);
    DetailState s;
    s.resetCount = 2;
    const JobResetDecision d = DecideJobReset(s, row.skipChecks, f);
    EXPECT_EQ(d.outcome, row.outcome);
    EXPECT_EQ(d.route, row.route);
    EXPECT_EQ(f.emfAsked, row.emfAsked);
    // The count rises with the decision to send, from 2 to 3 here, and a refused reset leaves it
    // alone. The resend limit is judged by this count, so a refusal must not use up a try.
    EXPECT_EQ(s.resetCount, row.outcome == ResetOutcome::kSend ? 3 : 2);
    // The effect that sends the reset holds the decision itself.
    const DetailEffects send = SendDecidedReset(d);
    if (row.outcome == ResetOutcome::kSend) {
      // Stops this test before send[0] is touched if the list is empty, and the assertion on the
      // held decision does the same before it is dereferenced.
      ASSERT_EQ(send.size(), 1u);
      EXPECT_EQ(send[0].action, A::kSendHeldReset);
      ASSERT_TRUE(send[0].reset);
      EXPECT_EQ(*send[0].reset, d);
    } else {
      EXPECT_TRUE(send.empty());
    }
    // Without a channel no job or host is expected in the decision, so there is nothing to compare
    // with the sources.
    if (row.outcome == ResetOutcome::kNoChannel) continue;
    EXPECT_EQ(d.fromMeter, row.fromMeter);
    EXPECT_EQ(d.jobId, row.jobId);
    const uint8_t* host = row.fromMeter ? f.meterHost : f.copyHost;
    EXPECT_EQ(d.length, host[0]);
    EXPECT_EQ(d.mode, host[1]);
    // Compares the whole name field, including the zeros after a short name, not just the length
    // given in byte 0.
    EXPECT_EQ(std::memcmp(d.name.data(), host + 2, kResetNameBytes), 0);
  }
}

// A resend leaves the count as it was, because the reset sent next raises it when it is decided.
// With the count at 1 a busy reply gives the pause and another reset and keeps 1; at 3 the same
// kind of reply gives no effect and clears it to 0. Every answer that does not resend clears the
// count, so the next job starts afresh.
TEST(DetailCommandSteps, ResetAnswers) {
  struct Row {
    const char* name;
    bool networkServer;
    int64_t length;
    const char* reply;
    int countBefore;
    DetailEffects effects;
    int countAfter;
  };
  // The pause has to come before the reset, or the busy printer would be asked again at once.
  const DetailEffects resend = {{A::kPauseMs, kResetResendPauseMs}, {A::kSendJobReset}};
  const Row rows[] = {
      {"a busy print server gets the reset again", true, 8, "rj:BUSY;", 1, resend, 1},
      {"not available: again", true, 6, "rj:NA;", 2, resend, 2},
      {"the third in a row is the last", true, 6, "rj:NA;", 3, {}, 0},
      {"accepted", true, 6, "rj:OK;", 2, {}, 0},
      {"no reply text", true, 6, "", 2, {}, 0},
      {"a failed receive", true, 0, "rj:BUSY;", 1, {}, 0},
      {"not a print server", false, 8, "rj:BUSY;", 1, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DetailState s;
    s.resetCount = row.countBefore;
    ResetAnswer answer;
    answer.networkServer = row.networkServer;
    // This is what the receive reported, while replyLength below is the size of the text. The
    // failed receive has 0 here and a full BUSY text, and must not lead to a resend.
    answer.length = row.length;
    answer.reply = reinterpret_cast<const uint8_t*>(row.reply);
    answer.replyLength = std::strlen(row.reply);
    EXPECT_EQ(AnswerResetReply(s, answer), row.effects);
    EXPECT_EQ(s.resetCount, row.countAfter);
  }
}

// The request is handled in two stages, because the job may be cancelled only after the reset has
// really been sent. The first stage asks for a checked reset if the meter has a job; the second
// gets the result and the window type. The type decides only which buttons go off; the cancel of
// the copy's job is the same for all three.
TEST(DetailCommandSteps, ThePrintersCancelRequest) {
  EXPECT_EQ(OnPrinterCancelRequest(true), DetailEffects({{A::kSendCheckedJobReset}}));
  EXPECT_EQ(OnPrinterCancelRequest(false), DetailEffects()) << "no job of the meter to cancel";
  struct Row {
    const char* name;
    int type;
    bool sent;
    DetailEffects effects;
  };
  const Row rows[] = {
      {"progress: the stop and pause buttons off", RKV_DLGTYPE_PROGRESS, true,
       {{A::kStopPauseOff}, {A::kProgressNotUpdated}, {A::kCancelCopyJob, kCancelByUser}}},
      {"popup: its buttons off", RKV_DLGTYPE_POPUP, true,
       {{A::kPopupButtons, 0}, {A::kProgressNotUpdated}, {A::kCancelCopyJob, kCancelByUser}}},
      {"detail: no buttons to turn off", RKV_DLGTYPE_DETAIL, true,
       {{A::kProgressNotUpdated}, {A::kCancelCopyJob, kCancelByUser}}},
      {"a reset not sent cancels nothing", RKV_DLGTYPE_PROGRESS, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AfterPrinterCancelReset(row.type, row.sent), row.effects);
  }
}

}  // namespace
}  // namespace pellark
