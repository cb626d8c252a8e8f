// The checks' rules: the status evaluation and the chip query's slot walk,
// fed as the channels would feed them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "monitor/core/cartridge/csic_check_model.h"
#include "testing/harness/pellark/status_reply_builders.h"

namespace pellark {
namespace {

using test_replies::Bytes;
using test_replies::ExactReply;

// Feeds hand-built status buffers and chip replies to the cartridge rules, so no channel or
// printer takes part. Status() supplies the buffers for EvaluateCsicStatus. For the slot walk, a
// test calls Start, then passes replies through Reply() to OnReply. The step that comes back says
// whether to send, to resend later or to stop. Flags and the slot count build up inside the walk,
// so each scenario uses a fresh one.
StatusBuff Status(uint8_t inks, uint32_t logoWord, uint32_t checkMask) {
  StatusBuff s;
  std::memset(&s, 0, sizeof(s));
  s.byInkCount = inks;
  s.dwLogoFlagWord = logoWord;
  s.dwCheckMask = checkMask;
  return s;
}

// Word 0x00040001 flags slots 0 and 2, that is 0x005: one bit comes from its low half, one from
// its high half. Check mask 0x004 then leaves slot 2 alone. A mask of 0 limits nothing, while
// kNoStatusWord as the mask suppresses every flag.
TEST(CsicStatusCheckRules, EvaluationTable) {
  struct Case {
    const char* name;
    uint8_t inks;
    uint32_t word, mask;
    bool useMask;
    int result;
    // Tells a real evaluation from an early exit: without a logo word the result is 0 as well, yet
    // no flags were worked out.
    bool evaluated;
    uint32_t flagBits;
  };
  const std::vector<Case> cases = {
      {"no logo word: done without flags", 9, kNoStatusWord, 0x1FF, false, 0, false, 0},
      {"8 inks", 8, 0, 0x1FF, false, kCsicNoStatus, false, 0},
      {"10 inks", 10, 0, 0x1FF, false, kCsicNoStatus, false, 0},
      {"all slots", 9, 0x00040001, 0, false, 0, true, 0x005},
      {"check mask used", 9, 0x00040001, 0x004, true, 0, true, 0x004},
      {"check mask 0 counts as all", 9, 0x00040001, 0, true, 0, true, 0x005},
      {"no check mask: no flags", 9, 0x00040001, kNoStatusWord, true, 0, true, 0},
      {"check mask ignored without the flag", 9, 0x00040001, 0x004, false, 0, true, 0x005},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StatusBuff s = Status(c.inks, c.word, c.mask);
    const CsicStatusEvaluation e = EvaluateCsicStatus(&s, c.useMask);
    EXPECT_EQ(e.result, c.result);
    EXPECT_EQ(e.evaluated, c.evaluated);
    for (size_t k = 0; k < kCsicSlots; ++k) EXPECT_EQ(e.flags[k], (c.flagBits >> k) & 1u) << k;
  }
  // A missing buffer gives the same code as an ink count other than nine.
  EXPECT_EQ(EvaluateCsicStatus(nullptr, false).result, kCsicNoStatus);
}

// The index becomes two hex digits and 0xFF closes the reply; without such an end byte the reply
// would not parse. The logo must not contain ';', which ends the field.
Bytes ChipReply(int index, const std::string& logo) {
  char head[32];
  std::snprintf(head, sizeof(head), "II:%02X;", index);
  std::string s = std::string("@BDC PS\r\n") + head + "LOG:" + logo + ";";
  Bytes b(s.begin(), s.end());
  b.push_back(0xFF);
  return b;
}

// The announced length equals the real one here. The exact-size copy is gone when this returns, so
// a walk that kept a pointer into the reply would read freed memory on a later step.
CsicStep Reply(CsicQueryWalk& walk, const Bytes& bytes, bool typeOne = false) {
  ExactReply reply(bytes);
  return walk.OnReply(static_cast<long>(bytes.size()), reply.data(), reply.size(), typeOne);
}

TEST(CsicQueryRules, AsksEachSlotOnceInTurnAndComparesLogos) {
  CsicQueryWalk walk;
  CsicStep step = walk.Start(false, false, 0);
  // "NAVIR" and "RKV Inkjet" are accepted. "navir" is flagged because letter case counts, and an
  // empty logo is flagged too. The replies carry index 1 or 0 whatever slot was asked, so flags
  // are filed under the slot asked, not under the reply's index.
  const std::vector<std::string> logos = {"NAVIR", "navir", "", "RKV Inkjet", "Other", "NAVIR", "NAVIR",
                                          "NAVIR", "NAVIR"};
  for (int slot = 0; slot < 9; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_EQ(step.kind, CsicStep::kSend);
    EXPECT_EQ(step.slot, slot);
    EXPECT_EQ(step.argument, slot);
    // Slot 6's chip answers with format version 0: never a logo error.
    step = Reply(walk, ChipReply(slot == 6 ? 0 : 1, slot == 6 ? "junk" : logos[slot]));
  }
  EXPECT_EQ(step.kind, CsicStep::kEnd);
  EXPECT_EQ(step.result, kCsicCheckDone);
  const uint32_t want[9] = {0, 1, 1, 0, 1, 0, 0, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(walk.flags()[k], want[k]) << k;
  // Slot 6 counts as well: its reply parsed, even though its logo was not compared.
  EXPECT_EQ(walk.countedSlots(), 9);
  // A late notice after the end changes nothing.
  EXPECT_EQ(Reply(walk, ChipReply(1, "x")).kind, CsicStep::kNothing);
  EXPECT_EQ(walk.flags()[0], 0u);
}

// Bit k of the mask selects slot k, so 0x104 asks slots 2 and 8. Mask 0x200 has only bit 9, which
// is no slot, so Start itself returns the end step and nothing is sent.
TEST(CsicQueryRules, MaskSelectsSlots) {
  struct Case {
    const char* name;
    bool useMask, allow;
    uint32_t statusMask;
    std::vector<int> asked;
    int endResult;
  };
  const std::vector<Case> cases = {
      {"status mask used", true, false, 0x104, {2, 8}, 0},
      {"no status mask, not allowed", true, false, kNoStatusWord, {}, kCsicNoSlotToQuery},
      {"no status mask, allowed: all slots", true, true, kNoStatusWord, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
      {"status mask ignored without the flag", false, false, 0x104, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
      {"mask without slot bits", true, false, 0x200, {}, kCsicNoSlotToQuery},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsicQueryWalk walk;
    CsicStep step = walk.Start(c.useMask, c.allow, c.statusMask);
    std::vector<int> asked;
    while (step.kind == CsicStep::kSend) {
      asked.push_back(step.slot);
      // "Other" is not an accepted logo, so each slot asked must end up flagged.
      step = Reply(walk, ChipReply(1, "Other"));
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(step.kind, CsicStep::kEnd);
    EXPECT_EQ(step.result, c.endResult);
    if (c.endResult == 0) {
      EXPECT_EQ(walk.countedSlots(), static_cast<int>(c.asked.size()));
      for (int k : c.asked) EXPECT_EQ(walk.flags()[k], 1u) << k;
    }
  }
}

TEST(CsicQueryRules, ReplyThatNeverParses) {
  const Bytes bad = {'@', 'B', 'D', 'C'};
  // On a type-1 print server: sent three times, then -66.
  CsicQueryWalk walk;
  // Mask 0x002 selects slot 1 alone.
  CsicStep step = walk.Start(true, false, 0x002);
  ASSERT_EQ(step.kind, CsicStep::kSend);
  step = Reply(walk, bad, true);
  EXPECT_EQ(step.kind, CsicStep::kResendLater);
  EXPECT_EQ(step.slot, 1);
  step = Reply(walk, bad, true);
  EXPECT_EQ(step.kind, CsicStep::kResendLater);
  step = Reply(walk, bad, true);
  EXPECT_EQ(step.kind, CsicStep::kEnd);
  EXPECT_EQ(step.result, kCsicReplyNeverParsed);

  // A good answer to the second send goes on normally.
  CsicQueryWalk again;
  // Mask 0x006 selects slots 1 and 2, so a next slot exists to show that the walk moves on.
  again.Start(true, false, 0x006);
  EXPECT_EQ(Reply(again, bad, true).kind, CsicStep::kResendLater);
  step = Reply(again, ChipReply(1, "NAVIR"), true);
  EXPECT_EQ(step.kind, CsicStep::kSend);
  EXPECT_EQ(step.slot, 2);

  // Elsewhere: not asked again, the slot is left out of the comparison.
  CsicQueryWalk local;
  local.Start(true, false, 0x006);
  step = Reply(local, bad, false);
  ASSERT_EQ(step.kind, CsicStep::kSend);
  step = Reply(local, ChipReply(1, "Other"), false);
  EXPECT_EQ(step.kind, CsicStep::kEnd);
  EXPECT_EQ(step.result, 0);
  EXPECT_EQ(local.flags()[1], 0u);
  EXPECT_EQ(local.flags()[2], 1u);
  // Slot 1's flag is 0 just as for a genuine chip; only the count, 1 of 2 slots asked, shows that
  // it was left out.
  EXPECT_EQ(local.countedSlots(), 1);
}

TEST(CsicQueryRules, ChannelFailures) {
  CsicQueryWalk walk;
  walk.Start(false, false, 0);
  // A null reply of length 0 ends the walk at the first slot; it is not retried like a reply that
  // arrives but does not parse.
  const CsicStep step = walk.OnReply(0, nullptr, 0, false);
  EXPECT_EQ(step.kind, CsicStep::kEnd);
  EXPECT_EQ(step.result, kCsicQueryFailed);
  CsicQueryWalk send;
  send.Start(false, false, 0);
  EXPECT_EQ(send.OnSendFailed().result, kCsicQueryFailed);
  // The announced length is only a signal: the reply is read by its own.
  CsicQueryWalk stored;
  stored.Start(true, false, 0x001);
  const Bytes good = ChipReply(1, "NAVIR");
  ExactReply reply(good);
  // 4096 is announced, but the reply holds 26 bytes: 9 of prefix, 6 of index, 10 of logo and the
  // end byte. Parsing by the announced length would run past the copy.
  const CsicStep done = stored.OnReply(4096, reply.data(), reply.size(), true);
  EXPECT_EQ(done.kind, CsicStep::kEnd);
  EXPECT_EQ(stored.parseResults()[0], 1);
}

TEST(CsicQueryRules, SlotTable) {
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(kCsicSlotTable[k].bit, 1 << k);
    EXPECT_EQ(kCsicSlotTable[k].slot, k);
    EXPECT_EQ(kCsicSlotTable[k].queryArgument, k);
  }
  // The entry after the nine slots holds values no slot can have, so it cannot be taken for one.
  EXPECT_EQ(kCsicSlotTable[9].bit, -1);
  EXPECT_EQ(kCsicSlotTable[9].slot, -2);
}

}  // namespace
}  // namespace pellark
