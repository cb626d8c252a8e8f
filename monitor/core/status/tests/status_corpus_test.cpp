// Every reply the simulated printer can send, through the parser: a
// well-formed reply gives 1, every other one 0. Each reply is held in a
// block of exactly its size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "monitor/core/status/status_info.h"
#include "testing/harness/pellark/status_reply_builders.h"
#include "testing/doubles/duoapi/sim_replies.h"

namespace pellark {
namespace {

TEST(StatusReplyCorpus, EveryReplyOfTheSimulatedPrinter) {
  // An empty corpus would let the loop below pass without checking a single reply.
  ASSERT_FALSE(sim::CorpusEntries().empty());
  for (const sim::CorpusEntry& entry : sim::CorpusEntries()) {
    SCOPED_TRACE(std::string(entry.name) + ": " + entry.description);
    const test_replies::ExactReply reply(sim::CorpusReply(entry.name));
    // Each reply gets its own record, so no value carries over from the one before. A malformed
    // reply is judged by the return value alone, not by what it left in the record.
    StatusBuff s;
    EXPECT_EQ(CStatusInfo().ConvertStatusInfo(&s, reply.data(), reply.size()), entry.wellFormed ? 1 : 0);
  }
}

TEST(StatusReplyCorpus, FullBinaryReplyFillsTheRecord) {
  const test_replies::ExactReply reply(sim::CorpusReply("binary_full"));
  StatusBuff s;
  // The checks below read the record, so a failed parse has to stop the test here.
  ASSERT_EQ(CStatusInfo().ConvertStatusInfo(&s, reply.data(), reply.size()), 1);
  EXPECT_EQ(s.byStatus, 0x04);
  EXPECT_EQ(s.byError, 0x00);
  EXPECT_EQ(s.byInkCount, 4);
  // 0x50 is 80, below the cap of 100, so it is stored unchanged. The cap also keeps levels apart
  // from the markers at the top of the byte: a raw level of 0xFF left as it is would read as a
  // missing cartridge.
  EXPECT_EQ(s.byInkRemain[0], 0x50);
  EXPECT_EQ(s.byInkRemain[2], 0xFF);  // "n"
  EXPECT_EQ(s.byInkRemain[3], 100);   // 150 kept at 100
  EXPECT_EQ(s.wInkCode[0], 0x01);
  EXPECT_EQ(s.wInkCode[10], 0x01);
  EXPECT_EQ(s.byWarningCount, 2);
  EXPECT_EQ(s.byTankCount, 2);
  EXPECT_EQ(s.dwJobID, 42u);
  EXPECT_STREQ(s.szJobName, "JOB1");
  EXPECT_EQ(s.byPaperRemainValid, 1);
  EXPECT_EQ(s.byPaperRemainLow, 0x64);
}

TEST(StatusReplyCorpus, FullTextReplyFillsTheRecord) {
  const test_replies::ExactReply reply(sim::CorpusReply("text_ready"));
  StatusBuff s;
  ASSERT_EQ(CStatusInfo().ConvertStatusInfo(&s, reply.data(), reply.size()), 1);
  EXPECT_EQ(s.byStatus, 0x04);
  EXPECT_EQ(s.byInkCount, 4);
  EXPECT_EQ(s.byInkRemain[2], 100);  // 0x6E = 110
  EXPECT_EQ(s.byWarningCount, 2);
  EXPECT_EQ(s.byRC, 0x01);
  EXPECT_EQ(s.byInkCodeCount, 2);
  EXPECT_EQ(s.wInkCode[1], 0x0203);
  EXPECT_EQ(s.bCancelRequest, 0u);
}

}  // namespace
}  // namespace pellark
