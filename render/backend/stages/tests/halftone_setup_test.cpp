/*
 * Runs RunHalftoneSetup against a fake library that refuses chosen kinds, and checks the kinds
 * tried, the result code and the events logged. The fixture owns the records and swaps in a
 * recording event log, so a run leaves its traces in library.inits and events.events. The fake
 * judges by the first separation's kind, so the refused sets steer how far the retries go. Success
 * at once logs nothing; a retry logs 12 when refused and 11 when accepted, and 13 closes a run in
 * which nothing was accepted.
 */
#include "render/backend/stages/halftone_setup.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "render/backend/diagnostics/event_log.h"
#include "render/backend/diagnostics/recording_event_log.h"
#include "render/backend/stages/tests/fake_halftone_library.h"

namespace chromel {
namespace {

class HalftoneSetupTest : public ::testing::Test {
 protected:
  // events is declared before eventOverride_, so the log exists before the override refers to it
  // and outlives it. The records hold plain pointers to the fixture's members, so they must not be
  // used beyond the fixture.
  HalftoneSetupTest() : eventOverride_(EventLogSeam(), events) {
    config.colourType = 2;
    config.resX = 720;
    config.resY = 360;
    sep1.mediaCode = 17;
    sep2.mediaCode = 17;
    init.config = &config;
    records = {&init, &sep1, &sep2, &config};
  }

  // Takes the number after "ID:" in the third event string; stoi stops at the line break that
  // follows it, so "ID:12" and a new line give 12.
  std::vector<int32_t> EventNumbers() const {
    std::vector<int32_t> numbers;
    for (const auto& event : events.events) {
      const std::string& text = event.strings.at(2);
      numbers.push_back(std::stoi(text.substr(text.find("ID:") + 3)));
    }
    return numbers;
  }

  fakes::FakeHalftoneLibrary library;
  RecordingEventLog events;
  common::SeamSlot<EventLog>::Override eventOverride_;
  HtConfig config{};
  SepParams sep1{};
  SepParams sep2{};
  InitParams init{};
  HalftoneSetupRecords records;
  uint64_t handle = 0;
};

// -1 has to survive the mapping because it marks an absent separation; the other values outside
// the kept set, -2 included, fall to 0.
TEST(SeparationKind, KeptOrZero) {
  for (int32_t kept : {2, 4, 5, 6, 7, 9, 12}) EXPECT_EQ(SeparationKind(kept), kept);
  for (int32_t other : {0, 1, 3, 8, 10, 11, 13, -2, 1000}) EXPECT_EQ(SeparationKind(other), 0) << other;
  EXPECT_EQ(SeparationKind(-1), -1);
}

// The full round of retries is 5, 0, 6, 2, 12, 4: with everything refused, intent 2 makes a first
// try and six retries, hence six events 12 and the final 13. Refusal code 256 comes back as -3001,
// 512 as -3002, 768 as -3003, another positive code as -3004, and a code that is negative as int32
// comes back unchanged.
TEST_F(HalftoneSetupTest, RetryOrder) {
  struct Row {
    const char* name;
    int32_t intents[2];
    std::set<int32_t> refused;
    uint32_t refusal;
    std::vector<int32_t> kindsTried;
    int32_t result;
    std::vector<int32_t> events;
  } rows[] = {
      {"accepted at once", {2, -1}, {}, 512, {2}, 0, {}},
      {"intent 3 is kind 0; the retries start with 5", {3, -1}, {0}, 512, {0, 5}, 0, {11}},
      {"one separation: kind 0 is tried again", {3, -1}, {0, 5}, 512, {0, 5, 0, 6}, 0, {12, 12, 11}},
      {"two separations that began apart try every kind", {5, 2}, {5}, 512, {5, 5, 0}, 0, {12, 11}},
      {"two separations that began with 5 skip it", {5, 5}, {5, 0}, 512, {5, 0, 6}, 0, {12, 11}},
      {"everything refused", {2, -1}, {0, 2, 4, 5, 6, 12}, 512, {2, 5, 0, 6, 2, 12, 4}, -3002,
       {12, 12, 12, 12, 12, 12, 13}},
      {"code 256", {2, -1}, {0, 2, 4, 5, 6, 12}, 256, {2, 5, 0, 6, 2, 12, 4}, -3001, {12, 12, 12, 12, 12, 12, 13}},
      {"code 768", {2, -1}, {0, 2, 4, 5, 6, 12}, 768, {2, 5, 0, 6, 2, 12, 4}, -3003, {12, 12, 12, 12, 12, 12, 13}},
      {"another positive code", {2, -1}, {0, 2, 4, 5, 6, 12}, 1, {2, 5, 0, 6, 2, 12, 4}, -3004,
       {12, 12, 12, 12, 12, 12, 13}},
      {"a negative code passes", {2, -1}, {0, 2, 4, 5, 6, 12}, static_cast<uint32_t>(-300), {2, 5, 0, 6, 2, 12, 4},
       -300, {12, 12, 12, 12, 12, 12, 13}},
      {"an intent without a separation is refused before the library", {-1, -1}, {}, 512, {}, -207, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one fixture, so the traces of the row before must go; the zeroed handle lets
    // the check below tell whether this run set it.
    library.inits.clear();
    library.refusedKinds = row.refused;
    library.refusalCode = row.refusal;
    events.events.clear();
    handle = 0;
    EXPECT_EQ(RunHalftoneSetup(library, 1, &records, row.intents, &handle, "res.dll"), row.result);
    EXPECT_EQ(library.KindsTried(), row.kindsTried);
    EXPECT_EQ(EventNumbers(), row.events);
    EXPECT_EQ(handle != 0, row.result == 0);
    for (size_t i = 0; i < library.inits.size(); ++i) {
      const auto& seen = library.inits[i];
      EXPECT_EQ(seen.hasSep2, row.intents[1] != -1);
      EXPECT_EQ(seen.record.dualFlag, row.intents[1] != -1 ? 1u : 0u);
      // A retry sets both separations to the kind it tries.
      if (seen.hasSep2) {
        EXPECT_EQ(seen.sep2.record.kind, i == 0 ? SeparationKind(row.intents[1]) : seen.sep1.record.kind);
      }
    }
  }
}

TEST_F(HalftoneSetupTest, ReportsTheSettingsAsAskedAndAsRetried) {
  library.refusedKinds = {5};
  const int32_t intents[2] = {5, 2};
  ASSERT_EQ(RunHalftoneSetup(library, 1, &records, intents, &handle, "res.dll"), 0);
  ASSERT_EQ(events.events.size(), 2u);
  const auto& failed = events.events[0];
  EXPECT_EQ(failed.source, "PRINT");
  EXPECT_EQ(failed.strings.at(0), "Halftone");
  EXPECT_EQ(failed.strings.at(1), "res.dll");
  EXPECT_EQ(failed.strings.at(2),
            "\nID:12\n[Driver Setting] Color:2, Intent1:5, Intent2:2, Media:17, Resolution:720,360"
            "\n[Retry Setting] Color:2, Intent1:5, Intent2:5, Media:17, Resolution:720,360");
  EXPECT_EQ(events.events[1].strings.at(2),
            "\nID:11\n[Driver Setting] Color:2, Intent1:5, Intent2:2, Media:17, Resolution:720,360"
            "\n[Retry Setting] Color:2, Intent1:0, Intent2:0, Media:17, Resolution:720,360");
}

// The driver line shows the kind and not the raw intent: intent 3 is reported as 0. The absent
// second separation stays -1 through the retry.
TEST_F(HalftoneSetupTest, OneSeparationReportsNoSecondIntent) {
  library.refusedKinds = {0};
  const int32_t intents[2] = {3, -1};
  ASSERT_EQ(RunHalftoneSetup(library, 1, &records, intents, &handle, "res.dll"), 0);
  ASSERT_EQ(events.events.size(), 1u);
  EXPECT_EQ(events.events[0].strings.at(2),
            "\nID:11\n[Driver Setting] Color:2, Intent1:0, Intent2:-1, Media:17, Resolution:720,360"
            "\n[Retry Setting] Color:2, Intent1:5, Intent2:-1, Media:17, Resolution:720,360");
}

TEST_F(HalftoneSetupTest, AllFailedReportsTheFinalEvent) {
  library.refusedKinds = {0, 2, 4, 5, 6, 12};
  const int32_t intents[2] = {2, -1};
  EXPECT_EQ(RunHalftoneSetup(library, 1, &records, intents, &handle, "res.dll"), -3002);
  ASSERT_FALSE(events.events.empty());
  EXPECT_EQ(events.events.back().strings.at(2), "\nID:13\nHalftone Initialization Failure");
}

TEST_F(HalftoneSetupTest, BadCallsAreRefused) {
  const int32_t intents[2] = {2, -1};
  EXPECT_EQ(RunHalftoneSetup(library, 2, &records, intents, &handle, "res.dll"), -207);
  EXPECT_EQ(RunHalftoneSetup(library, 1, nullptr, intents, &handle, "res.dll"), -207);
  // A copy, so that the fixture's own records keep their init pointer.
  HalftoneSetupRecords noInit = records;
  noInit.init = nullptr;
  EXPECT_EQ(RunHalftoneSetup(library, 1, &noInit, intents, &handle, "res.dll"), -207);
  EXPECT_TRUE(library.inits.empty());
}

}  // namespace
}  // namespace chromel
