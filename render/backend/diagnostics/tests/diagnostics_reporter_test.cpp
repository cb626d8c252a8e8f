/*
 * Drives whole reports through a recording event log, a fake account database and a counting heap,
 * then checks the stored event field by field. One table covers the texts that must be written,
 * another the conditions under which nothing may be. Both also check that sources are closed and
 * blocks freed. The last test calls the formatter directly to probe the edge of its buffer.
 */
#include "render/backend/diagnostics/diagnostics_reporter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/backend/diagnostics/recording_event_log.h"
#include "render/backend/diagnostics/tests/fake_user_accounts.h"

namespace chromel {
namespace {

class DiagnosticsReporterTest : public ::testing::Test {
 protected:
  // The log cannot tell how long an identifier is, so it is given the fake's length. Reading the
  // accounts here is fine although they are declared after the log: members are built before the
  // constructor's body runs.
  DiagnosticsReporterTest() { log.sidBytes = accounts.sid.size(); }

  RecordingEventLog log;
  FakeUserAccounts accounts;
  common::FailPointMemory memory;
  // As the overrides come after the doubles, they go first when the fixture is destroyed, and no
  // slot is left with a dead double.
  common::SeamSlot<EventLog>::Override logOverride{EventLogSeam(), log};
  common::SeamSlot<UserAccounts>::Override accountsOverride{UserAccountsSeam(), accounts};
  common::SeamSlot<common::GlobalMemory>::Override memoryOverride{common::MemorySeam(), memory};
};

// A page with one separation, driver intent 3, retried with 5.
constexpr HalftoneSettingsRecord kDriver = {2, 3, -1, 10000, 1440, 720};
// Differs from the driver's record only in the first intent, so a swap of the two records would
// show in the text.
constexpr HalftoneSettingsRecord kRetry = {2, 5, -1, 10000, 1440, 720};

// The record count passed to the report is the vector's size, so an empty vector gives the event
// without settings.
struct Case {
  const char* name;
  int32_t eventNumber;
  std::vector<HalftoneSettingsRecord> records;
  std::string text;
};

TEST_F(DiagnosticsReporterTest, EventTexts) {
  const Case rows[] = {
      {"retry succeeded, one separation",
       kEventRetrySucceeded,
       {kDriver, kRetry},
       "\nID:11\n"
       "[Driver Setting] Color:2, Intent1:3, Intent2:-1, Media:10000, Resolution:1440,720\n"
       "[Retry Setting] Color:2, Intent1:5, Intent2:-1, Media:10000, Resolution:1440,720"},
      {"retry failed, two separations",
       kEventRetryFailed,
       {{1, 5, 2, 7, 720, 720}, {1, 0, 0, 7, 720, 720}},
       "\nID:12\n"
       "[Driver Setting] Color:1, Intent1:5, Intent2:2, Media:7, Resolution:720,720\n"
       "[Retry Setting] Color:1, Intent1:0, Intent2:0, Media:7, Resolution:720,720"},
      {"widest numbers still fit",
       kEventRetryFailed,
       {{INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
       "\nID:12\n"
       "[Driver Setting] Color:-2147483648, Intent1:-2147483648, Intent2:-2147483648, Media:-2147483648, "
       "Resolution:-2147483648,-2147483648\n"
       "[Retry Setting] Color:2147483647, Intent1:2147483647, Intent2:2147483647, Media:2147483647, "
       "Resolution:2147483647,2147483647"},
      {"every fallback failed", kEventAllRetriesFailed, {}, "\nID:13\nHalftone Initialization Failure"},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.name);
    // Only the events are cleared for each row; the registration counts run on and are checked as
    // totals after the loop.
    log.events.clear();
    DiagnosticsReporter reporter("C:\\Drivers\\resources.dll");
    EXPECT_EQ(reporter.Report(row.eventNumber, static_cast<int32_t>(row.records.size()), row.records.data()), 1);
    ASSERT_EQ(log.events.size(), 1u);
    const RecordingEventLog::Event& event = log.events[0];
    EXPECT_EQ(event.source, "PRINT");
    EXPECT_EQ(event.type, kEventTypeWarning);
    EXPECT_EQ(event.category, 0);
    EXPECT_EQ(event.eventId, 0xC000003Au);
    EXPECT_EQ(event.strings,
              (std::vector<std::string>{"Halftone", "C:\\Drivers\\resources.dll", row.text}));
    EXPECT_TRUE(event.withSid);
    // Compares the bytes themselves, since a non-null pointer alone would not show whose
    // identifier it is.
    EXPECT_EQ(event.sid, accounts.sid);
  }
  // Each report registers, writes and deregisters on its own.
  EXPECT_EQ(log.registered.size(), 4u);
  EXPECT_EQ(log.deregistered, 4);
  EXPECT_EQ(log.open, 0);
  EXPECT_EQ(memory.live, 0);
}

// The count is kept apart from the presence of the array, so that a row can claim two records and
// still pass null.
struct Refusal {
  const char* name;
  int32_t eventNumber;
  int32_t recordCount;
  bool withRecords;
  bool refuseRegister;
  bool refuseWrite;
};

// Whatever goes wrong, the result is 0, no event is kept and nothing stays
// registered or allocated.
TEST_F(DiagnosticsReporterTest, NoEventWritten) {
  // The rows stop at different points. A refused registration ends the report before any text is
  // built, and a refused write comes after a complete text. The other four fail in the formatter
  // while the source is already open, so they depend on the destructor to close it.
  const Refusal rows[] = {
      {"source not registrable", kEventAllRetriesFailed, 0, false, true, false},
      {"write refused", kEventRetrySucceeded, 2, true, false, true},
      {"retry event without records", kEventRetryFailed, 0, false, false, false},
      {"retry event with one record", kEventRetrySucceeded, 1, true, false, false},
      {"retry event with a null array", kEventRetrySucceeded, 2, false, false, false},
      {"event number without a text", 14, 0, false, false, false},
  };
  const HalftoneSettingsRecord records[] = {kDriver, kRetry};
  for (const Refusal& row : rows) {
    SCOPED_TRACE(row.name);
    log.refuseRegister = row.refuseRegister;
    log.refuseWrite = row.refuseWrite;
    DiagnosticsReporter reporter("resources.dll");
    EXPECT_EQ(reporter.Report(row.eventNumber, row.recordCount, row.withRecords ? records : nullptr), 0);
    // The list is not cleared between rows, so an event from an earlier row would show up here as
    // well.
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(log.open, 0);
    EXPECT_EQ(memory.live, 0);
  }
}

// A failed user look-up only leaves the identifier out.
TEST_F(DiagnosticsReporterTest, WithoutUserTheEventHasNoIdentifier) {
  // The refused look-up leaves both sizes at 0, so the identifier comes back empty and the log
  // receives null for it.
  accounts.refuseLookup = true;
  DiagnosticsReporter reporter("resources.dll");
  EXPECT_EQ(reporter.Report(kEventAllRetriesFailed, 0, nullptr), 1);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_FALSE(log.events[0].withSid);
  EXPECT_EQ(log.events[0].strings.size(), 3u);
}

// A null name must not reach the log: the double would record it as "(null)" rather than as an
// empty string.
TEST_F(DiagnosticsReporterTest, WithoutNameTheSecondStringIsEmpty) {
  DiagnosticsReporter reporter(nullptr);
  EXPECT_EQ(reporter.Report(kEventAllRetriesFailed, 0, nullptr), 1);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].strings[1], "");
}

// The text never overruns its buffer: a capacity too small is a refusal.
TEST(HalftoneEventText, TextThatDoesNotFitIsRefused) {
  const HalftoneSettingsRecord records[] = {kDriver, kRetry};
  // The first line takes 7 characters and the bracketed heading after it 16, so the text passes 20
  // bytes before any setting is printed.
  char small[20];
  EXPECT_FALSE(FormatHalftoneEventText(kEventRetrySucceeded, 2, records, small, sizeof(small)));
  const std::string failure = "\nID:13\nHalftone Initialization Failure";
  // Room for the 38 characters and their zero, the smallest capacity accepted.
  std::vector<char> exact(failure.size() + 1);
  EXPECT_TRUE(FormatHalftoneEventText(kEventAllRetriesFailed, 0, nullptr, exact.data(), exact.size()));
  EXPECT_EQ(std::string(exact.data()), failure);
  // With 38 bytes the last character would be lost to the zero, so the formatter refuses.
  EXPECT_FALSE(FormatHalftoneEventText(kEventAllRetriesFailed, 0, nullptr, exact.data(), exact.size() - 1));
}

}  // namespace
}  // namespace chromel
