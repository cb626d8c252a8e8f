/*
 * Tables of inputs and expected results pin the plain decisions behind the status window's
 * actions: what a request block asks for, what a button or wait reason leads to, and what a
 * printer's reply changes. The functions under test take bytes and numbers, so no window or
 * printer is needed. Two tests go beyond single calls: one feeds the resend count back into the
 * reset decision until it stops, and one runs the cancel of held jobs against a fake queue that
 * changes as jobs are cancelled. SCOPED_TRACE names the table row that failed.
 */
#include "monitor/ui/window/detail_actions_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/command/print_server_types.h"
#include "testing/fixtures/launch/job_data_block.h"

namespace {

using namespace pellark;
using fixtures::JobDataBlock;
using fixtures::WithWord;

constexpr uintptr_t kSystemClose = 0xF060;  // SC_CLOSE, the system menu's own

// Item 10 carries the job id and item 11 the option, both as decimal text, so the first row gives
// job 4711 with option 3. A job id that is 0, missing, not a number or beyond 32 bits turns the
// request into one for the detail window, and the option still counts there, as the row with
// option 5 shows. A byte 8 in the list wins over a valid job id, and the popup request then
// carries neither number.
TEST(DetailActionsModel, RequestsOfAnotherInstance) {
  const std::vector<uint8_t> addJob = JobDataBlock({{10, u"4711"}, {11, u"3"}});
  struct Row {
    const char* name;
    std::vector<uint8_t> block;
    size_t given;  // SIZE_MAX: the whole block
    int kind;
    uint32_t job, option;
  } const rows[] = {
      {"job id and option", addJob, SIZE_MAX, kRequestAddJob, 4711, 3},
      {"byte 8 in the list asks for the popup", JobDataBlock({{10, u"4711"}}, {1, 8, 2}), SIZE_MAX, kRequestPopup, 0, 0},
      {"other bytes in the list", JobDataBlock({{10, u"12"}}, {1, 2}), SIZE_MAX, kRequestAddJob, 12, 0},
      {"job id 0", JobDataBlock({{10, u"0"}, {11, u"5"}}), SIZE_MAX, kRequestDetail, 0, 5},
      {"no items", JobDataBlock({}), SIZE_MAX, kRequestDetail, 0, 0},
      {"not a number", JobDataBlock({{10, u"abc"}}), SIZE_MAX, kRequestDetail, 0, 0},
      {"beyond 32 bits", JobDataBlock({{10, u"99999999999"}}), SIZE_MAX, kRequestDetail, 0, 0},
      // The sender claims more than it gives: nothing past cbData is read.
      {"block cut short", addJob, addJob.size() - 2, kRequestDetail, 0, 0},
      {"header only", addJob, 24, kRequestDetail, 0, 0},
      {"nothing given", addJob, 0, kRequestDetail, 0, 0},
      // Header word 20: the byte list's length, far beyond the block.
      {"a byte list that claims 4 GiB", WithWord(addJob, 20, 0xFFFFFFFFu), SIZE_MAX, kRequestAddJob, 4711, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A copy of exactly the given size, so the sanitizer sees any read past it.
    const size_t given = std::min(row.given, row.block.size());
    // The min above turns SIZE_MAX into the real block size; without it this iterator would run
    // far past the end.
    std::vector<uint8_t> exact(row.block.begin(), row.block.begin() + given);
    // data() of an empty vector need not be null, so null is passed outright to cover the pair of
    // null and size 0.
    const DetailRequest request = DecodeDetailRequest(exact.empty() ? nullptr : exact.data(), exact.size());
    EXPECT_EQ(request.kind, row.kind);
    EXPECT_EQ(request.jobId, row.job);
    EXPECT_EQ(request.option, row.option);
  }
}

// The same text id means different things on the two buttons: 1605 gives kExtra1605 on the close
// button but kDischargePaper on the extra one. An id without an action of its own falls back to
// kEndOrHide for the first and to kNone for the second. The stop's cancel reason is the user
// unless wait bit 0x2000, the paper remain wait, is set.
TEST(DetailActionsModel, CloseButtonAndExtraButton) {
  EXPECT_EQ(OkActionForButtons(1601), OkAction::kStopJob);
  EXPECT_EQ(OkActionForButtons(1605), OkAction::kExtra1605);
  EXPECT_EQ(OkActionForButtons(1606), OkAction::kInkReset);
  EXPECT_EQ(OkActionForButtons(1612), OkAction::kInkReset);
  EXPECT_EQ(OkActionForButtons(1600), OkAction::kEndOrHide);
  EXPECT_EQ(StopCancelReason(0x2000), kCancelPaperRemain);
  EXPECT_EQ(StopCancelReason(0x2), kCancelByUser);
  EXPECT_EQ(StopCancelReason(0), kCancelByUser);
  EXPECT_EQ(ExtraButtonAction(1605), ExtraAction::kDischargePaper);
  EXPECT_EQ(ExtraButtonAction(1608), ExtraAction::kInkReturn);
  EXPECT_EQ(ExtraButtonAction(1614), ExtraAction::kCancelSpoolerJobs);
  EXPECT_EQ(ExtraButtonAction(1616), ExtraAction::kPrintOnPaper);
  EXPECT_EQ(ExtraButtonAction(1600), ExtraAction::kNone);
}

// Which dialog a reason opens and which result ends the waiting are separate rules. Reason 0x8
// opens no dialog, yet a result of 2 still ends its loop, while 1 and 16 do not.
TEST(DetailActionsModel, WaitReasons) {
  EXPECT_EQ(WaitDialogFor(0x1), WaitDialogKind::kCartridge);
  EXPECT_EQ(WaitDialogFor(0x2), WaitDialogKind::kDoubleSides);
  EXPECT_EQ(WaitDialogFor(0x4), WaitDialogKind::kDoubleSides);
  EXPECT_EQ(WaitDialogFor(0x10000), WaitDialogKind::kJobAlert);
  EXPECT_EQ(WaitDialogFor(0x2000), WaitDialogKind::kPaperRemain);
  EXPECT_EQ(WaitDialogFor(0x8), WaitDialogKind::kNone);
  for (uint32_t reason : {2u, 4u, 8u, 16u, 256u, 512u, 0x10000u}) {
    SCOPED_TRACE(reason);
    EXPECT_TRUE(WaitResultEndsLoop(reason, 2));
    EXPECT_FALSE(WaitResultEndsLoop(reason, 1));
    EXPECT_FALSE(WaitResultEndsLoop(reason, 16));
  }
  EXPECT_FALSE(WaitResultEndsLoop(0x1, 2)) << "the cartridge check's 2 clears the reason";
}

// The terminating null is left out, so a parser that relies on one instead of the length it is
// given reads past the vector.
std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

// The reply must start with pe or pj and go on with :01: including the last colon. That is why
// "pj:01:" passes with nothing after it, while "pe:01" fails for the missing colon and "pj:00;"
// for its number.
TEST(DetailActionsModel, CommandReplies) {
  struct Row {
    const char* reply;
    bool enables;
  } const rows[] = {{"pe:01:OK;", true}, {"pj:01:", true}, {"pj:00;", false}, {"pe:01", false},
                    {"xx:01:", false},  {"", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    const std::vector<uint8_t> bytes = Bytes(row.reply);
    EXPECT_EQ(CommandReplyEnablesButtons(bytes.empty() ? nullptr : bytes.data(), bytes.size()), row.enables);
  }
}

// Only the network channel's SNMP print server counts for the reset reply
// rule: a silent or unjudged server, or any other channel, does not.
TEST(DetailActionsModel, OnlyAnSnmpPrintServerCounts) {
  struct Row {
    const char* name;
    uint32_t channel;
    int serverType;
    bool counts;
  } const rows[] = {
      {"network channel, SNMP print server", kChannelNetwork, kPrintServerSnmp, true},
      {"network channel, a server that did not answer", kChannelNetwork, kPrintServerSilent, false},
      {"network channel, not judged", kChannelNetwork, kPrintServerNotJudged, false},
      {"local channel, SNMP type", kChannelLocal5, kPrintServerSnmp, false},
      {"no channel, SNMP type", 0, kPrintServerSnmp, false},
  };
  // Both the channel and the server type have to match; the last two rows have the right type on
  // the wrong channel.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ResetChannelIsSnmpPrintServer(row.channel, row.serverType), row.counts);
  }
}

// The remain channel's reply: one reported empty shows nothing; one that
// reads shows its amounts; any other shows every slot unknown.
TEST(DetailActionsModel, RemainReplies) {
  // Builds nine amounts of four digits each, 0001 to 0009 without separators, closed by a
  // semicolon. Since the amounts differ, the first and last slots also show that the order is
  // kept.
  std::string nine = "@BDC PS\r\nIR:";
  for (int i = 1; i <= 9; ++i) nine += "000" + std::to_string(i);
  nine += ";";
  struct Row {
    const char* name;
    int64_t length;
    std::string reply;
    bool shown;
    int32_t first, last;
  } const rows[] = {
      {"a reply of length 0", 0, nine, false, 7, 7},
      {"a negative length", -1, nine, false, 7, 7},
      {"nine amounts", static_cast<int64_t>(nine.size()), nine, true, 1, 9},
      {"a reply of another kind", 12, "@BDC PS\r\nII:;", true, -1, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int32_t shown[kCsicSlots];
    // 7 is neither -1, the unknown mark, nor an amount expected in the first or last slot, so
    // finding it there afterwards proves the array was left alone.
    for (int32_t& v : shown) v = 7;
    const std::vector<uint8_t> bytes(row.reply.begin(), row.reply.end());
    // The reported length and the byte count are separate arguments. The rows of length 0 and -1
    // still pass the full nine amounts, so the reported length alone must stop them from being
    // shown.
    EXPECT_EQ(RemainReplyAmounts(row.length, bytes.data(), bytes.size(), shown), row.shown);
    EXPECT_EQ(shown[0], row.first);
    EXPECT_EQ(shown[kCsicSlots - 1], row.last);
  }
}

// The count is the number of resets sent so far, the first included. BUSY and NA ask for another
// send while it is below three; at three the count is cleared and nothing is sent. Any other text,
// a missing length or a local channel clears it at once.
TEST(DetailActionsModel, ResetRepliesResendAtMostThreeTimes) {
  struct Row {
    const char* name;
    bool network;
    int64_t length;
    const char* reply;
    int count;
    bool clear, resend;
  } const rows[] = {
      {"OK", true, 6, "rj:OK;", 1, true, false},
      {"no reply text", true, 6, "", 1, true, false},
      {"busy after the first", true, 8, "rj:BUSY;", 1, false, true},
      {"busy after the second", true, 8, "rj:BUSY;", 2, false, true},
      {"busy after the third", true, 8, "rj:BUSY;", 3, true, false},
      {"not available", true, 6, "rj:NA;", 1, false, true},
      {"something else", true, 6, "rj:NG;", 1, true, false},
      {"local channel", false, 8, "rj:BUSY;", 1, true, false},
      {"no length", true, 0, "rj:BUSY;", 1, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<uint8_t> bytes = Bytes(row.reply);
    const ResetReplyDecision d =
        DecideResetReply(row.network, row.length, bytes.empty() ? nullptr : bytes.data(), bytes.size(), row.count);
    EXPECT_EQ(d.clearCount, row.clear);
    EXPECT_EQ(d.resend, row.resend);
  }
  // A printer that stays busy: the first send and two more.
  int count = 1;
  // Traced: the first two busy replies raise count and sends from 1 to 2 and then to 3; the third
  // clears the count and breaks the loop, leaving sends at 3. The bound of ten replies keeps a
  // wrong rule from looping forever.
  int sends = 1;
  const std::vector<uint8_t> busy = Bytes("rj:BUSY;");
  for (int reply = 0; reply < 10; ++reply) {
    const ResetReplyDecision d = DecideResetReply(true, 8, busy.data(), busy.size(), count);
    if (d.clearCount) count = 0;
    if (!d.resend) break;
    ++count;
    ++sends;
  }
  EXPECT_EQ(sends, kResetSendLimit);
}

// An entry and an option are independent: types 3 and 5 have an entry but an empty option, while
// 1, 2 and 8 have neither.
TEST(DetailActionsModel, TroubleAidEntriesAndOptions) {
  struct Row {
    int type;
    const char* entry;
    const wchar_t* option;
  } const rows[] = {{1, nullptr, L""},
                    {2, nullptr, L""},
                    {3, "UtInkReplacementW", L""},
                    {4, "WndInkReplacementW", L"/U \"4\""},
                    {5, "UtSetupfromRkvW", L""},
                    {6, "WndMethodPaperJamW", L"/U \"16\""},
                    {7, "WndMaintenanceTankReplacementW", L"/U \"13\""},
                    {8, nullptr, L""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    const char* entry = TroubleAidEntry(row.type);
    // A missing entry is a null pointer, which std::string must not be built from, so both sides
    // turn null into an empty string first.
    EXPECT_EQ(entry ? std::string(entry) : std::string(), row.entry ? std::string(row.entry) : std::string());
    EXPECT_EQ(TroubleAidOption(row.type), row.option);
  }
  // Only the last extension counts, in either case, and the dot is needed: "EXE" alone is no
  // program file.
  EXPECT_TRUE(IsProgramFile(L"C:\\Drv\\tool.EXE"));
  EXPECT_TRUE(IsProgramFile(L"tool.exe"));
  EXPECT_FALSE(IsProgramFile(L"tool.dll"));
  EXPECT_FALSE(IsProgramFile(L"EXE"));
  EXPECT_FALSE(IsProgramFile(L"tool.exe.dll"));
}

// The version item's command arrives with the system's low four bits set
// or not; its neighbours and the system's own commands open nothing.
TEST(DetailActionsModel, VersionCommandOfTheSystemMenu) {
  // 912 is 0x390, so setting the low four bits gives at most 927, and 911 and 928 lie just
  // outside. A bit above the low 16 must not be dropped, or 0x10390 would pass for the item.
  const struct {
    uintptr_t command;
    bool opens;
  } rows[] = {{912, true},  {913, true},           {927, true},          {911, false},
              {928, false}, {0x390 | 0x10000, false}, {kSystemClose, false}, {0, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    EXPECT_EQ(OpensVersionDialog(row.command), row.opens);
  }
}

// The spooler's queue and the meter's list as the cancel sees them.
class FakeQueue : public HeldJobCancelPort {
 public:
  std::vector<uint32_t> spooler;  // in queue order
  std::vector<uint32_t> meter;
  // False makes ForgetJob do nothing, so HeldJobCount never falls and the cancel must end for
  // another reason.
  bool meterForgets = true;
  std::vector<uint32_t> spoolerCancels;
  int passes = 0;

  // Returning 0 says that nothing is held, which lets a spinning cancel finish; the check on
  // passes then reports it.
  int HeldJobCount() override {
    // A guard for the test itself: a loop that spins fails instead of hanging.
    if (++passes > 100) return 0;
    return static_cast<int>(meter.size());
  }
  bool Holds(uint32_t id) override { return std::find(meter.begin(), meter.end(), id) != meter.end(); }
  // Gives at most two jobs from the front of the queue; the min keeps a shorter queue from being
  // read past its end.
  std::vector<uint32_t> FirstSpoolerJobs() override {
    return std::vector<uint32_t>(spooler.begin(), spooler.begin() + std::min<size_t>(spooler.size(), 2));
  }
  // Noted before the erase, so a second cancel of the same job would show up in the list. The job
  // leaves the spooler only; the meter's list changes through ForgetJob.
  bool CancelSpoolerJob(uint32_t id) override {
    spoolerCancels.push_back(id);
    spooler.erase(std::remove(spooler.begin(), spooler.end(), id), spooler.end());
    return true;
  }
  void ForgetJob(uint32_t id) override {
    if (meterForgets) meter.erase(std::remove(meter.begin(), meter.end(), id), meter.end());
  }
};

// Take spooler 3, 8, 9 with the meter holding 8: the first two are 3 and 8, so 8 is cancelled and
// 3 is left alone as it is not the meter's. With spooler 1, 2, 3 and the meter holding 3, the job
// lies too deep and nothing is cancelled. Held jobs left over are no failure; the cancel just has
// to end.
TEST(DetailActionsModel, CancelOfHeldSpoolerJobsEnds) {
  struct Row {
    const char* name;
    std::vector<uint32_t> spooler, meter;
    bool meterForgets;
    std::vector<uint32_t> cancelled;
  } const rows[] = {
      {"both of the meter's", {7, 8}, {7, 8}, true, {7, 8}},
      {"the second of the spooler's", {3, 8, 9}, {8}, true, {8}},
      // The meter holds a job the spooler no longer lists: the pass finds
      // none of the meter's jobs and the cancel ends.
      {"meter's job not in the spooler", {3, 4}, {9}, true, {}},
      {"spooler empty", {}, {9}, true, {}},
      {"one of two, the other gone", {5}, {5, 9}, true, {5}},
      {"only the first two are looked at", {1, 2, 3}, {3}, true, {}},
      {"a meter that keeps the job", {5}, {5}, false, {5}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeQueue queue;
    queue.spooler = row.spooler;
    queue.meter = row.meter;
    queue.meterForgets = row.meterForgets;
    EXPECT_EQ(CancelHeldSpoolerJobs(queue), row.cancelled);
    // The returned list and the cancels that reached the port must agree, so neither can report a
    // job the other lacks.
    EXPECT_EQ(queue.spoolerCancels, row.cancelled);
    EXPECT_LE(queue.passes, 10) << "the cancel spun";
  }
}

}  // namespace
