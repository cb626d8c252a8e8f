/*
 * Checks the holder of the meter's job record: when it hands the record out, and what completing a
 * job changes in it.
 */
#include "monitor/core/progress/progress_info.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pellark {
namespace {

// Progress 3 of 10 and time 70 differ from the completed values 100, 100 and 0, so a completion
// that changed nothing would be noticed.
ProgressJobInfo Record(uint32_t param) {
  ProgressJobInfo info{};
  info.dwJobId = 9;
  info.dwParam = param;
  info.progress[0] = 3;
  info.progress[1] = 10;
  info.jobTime = 70;
  return info;
}

TEST(ProgressInfoTest, HandsOutTheRecordWhenEnabledOrForced) {
  struct Row {
    const char* name;
    bool set;
    uint32_t param;
    int force;
    int answer;
  } const rows[] = {
      {"enabled", true, 1, 0, 1},
      {"disabled", true, 0, 0, 0},
      {"disabled, forced", true, 0, 1, 1},
      {"force other than 1 is no force", true, 0, 2, 0},
      {"never set", false, 1, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CProgressInfo info;
    if (row.set) info.SetProgressData(Record(row.param));
    ProgressJobInfo out;
    // The filler makes a refused call visible: the zeros expected below must have been written by
    // GetProgressData itself.
    std::memset(&out, 0x5A, sizeof(out));
    EXPECT_EQ(row.answer, info.GetProgressData(&out, row.force));
    EXPECT_EQ(row.answer ? 9u : 0u, out.dwJobId);
    EXPECT_EQ(row.answer ? 3u : 0u, out.progress[0]);
  }
}

TEST(ProgressInfoTest, CompletesOnlyAValidRecord) {
  CProgressInfo info;
  // With no record set yet, completing has no effect, so the flag stays false.
  info.SetComplete();
  EXPECT_FALSE(info.IsComplete());
  info.SetProgressData(Record(1));
  EXPECT_TRUE(info.IsValid());
  info.SetComplete();
  EXPECT_TRUE(info.IsComplete());
  ProgressJobInfo out{};
  ASSERT_EQ(1, info.GetProgressData(&out, 0));
  EXPECT_EQ(100u, out.progress[0]);
  EXPECT_EQ(100u, out.progress[1]);
  EXPECT_EQ(1u, out.jobTimePresent);
  EXPECT_EQ(0u, out.jobTime);
  // A new record starts incomplete.
  info.SetProgressData(Record(1));
  EXPECT_FALSE(info.IsComplete());
  info.SetUpdateFlag(true);
  EXPECT_TRUE(info.GetUpdateFlag());
}

}  // namespace
}  // namespace pellark
