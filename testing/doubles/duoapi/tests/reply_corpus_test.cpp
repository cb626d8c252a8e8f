// The simulated printer's reply corpus is what it says it is: each binary
// entry's declared field-area length against its real size, each text entry's
// header, unique names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testing/doubles/duoapi/sim_replies.h"
#include "testing/doubles/duoapi/sim_scenario.h"

namespace {

TEST(ReplyCorpusTest, EntriesMatchTheirDescription) {
  std::set<std::string> names;
  for (const sim::CorpusEntry& entry : sim::CorpusEntries()) {
    SCOPED_TRACE(entry.name);
    EXPECT_TRUE(names.insert(entry.name).second);
    std::vector<uint8_t> bytes = sim::CorpusReply(entry.name);
    // This must stop the test on an empty reply, because bytes.back() below needs at least one
    // byte.
    ASSERT_FALSE(bytes.empty());
    std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 10));
    if (head == "@BDC ST2\r\n" && bytes.size() >= 12) {
      // The length is little-endian and follows the 10-byte header: 0x34 0x01 declares 308, so a
      // well-formed reply has 320 bytes in total.
      size_t declared = bytes[10] | (bytes[11] << 8);
      if (entry.wellFormed) {
        EXPECT_EQ(declared, bytes.size() - 12);
      }
    } else if (head.compare(0, 9, "@BDC ST\r\n") == 0 && entry.wellFormed) {
      EXPECT_TRUE(bytes.back() == 0x0C || bytes.back() == 0xFF);
    } else {
      // Malformed text replies land here as well as unknown headers, so a well-formed entry
      // reaching this branch has no recognised header and fails.
      EXPECT_FALSE(entry.wellFormed);
    }
  }
  EXPECT_TRUE(sim::CorpusReply("no such entry").empty());
}

TEST(ReplyCorpusTest, ScenarioRoundTrip) {
  sim::Scenario s = sim::HealthyPrinter("RKV-T100");
  s.Set("result.DUOGetStatus.2", -8).Set("device_id_size", 0);
  sim::Scenario back = sim::Scenario::Parse(s.Format());
  EXPECT_EQ(back.deviceId, s.deviceId);
  EXPECT_EQ(back.channels, s.channels);
  EXPECT_EQ(back.status, s.status);
  EXPECT_EQ(back.Number("result.DUOGetStatus.2", 0), -8);
  // The fallback differs from the stored 0, so a key lost on the way through the text would show
  // up as 5.
  EXPECT_EQ(back.Number("device_id_size", 5), 0);
  EXPECT_EQ(back.Number("absent", 5), 5);
  // The corpus form is parsed directly here because Format writes status bytes only as hex.
  EXPECT_EQ(sim::Scenario::Parse("status=corpus:text_ready\n").status, sim::CorpusReply("text_ready"));
}

}  // namespace
