// The progress view's rules: the bar, the remaining time, the sheets and the
// property text.
#include <gtest/gtest.h>

#include "monitor/ui/views/progress/progress_model.h"

namespace pellark {
namespace {

// The edge rows rest on the signed reading: 0x80000000 as total is negative and empties the bar,
// while 0xFFFFFFFF as done is -1 and leaves it alone.
TEST(ProgressModelTest, BarForDoneAndTotal) {
  struct Row {
    const char* name;
    uint32_t done, total;
    bool change;
    int32_t maximum, position;
  } rows[] = {
      {"total 0: empty bar of 100", 5, 0, true, 100, 0},
      {"negative total: empty bar of 100", 5, 0x80000000u, true, 100, 0},
      {"nothing done yet replaces the old bar", 0, 100, true, 100, 0},
      {"half", 50, 100, true, 100, 50},
      {"a total beyond 16 bits", 3000000, 4000000, true, 4000000, 3000000},
      {"negative done: unchanged", 0xFFFFFFFFu, 100, false, 100, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BarUpdate bar = ProgressBar(row.done, row.total);
    EXPECT_EQ(bar.change, row.change);
    // Without a change the remaining fields are just defaults that a caller must not apply, so
    // they are not compared.
    if (bar.change) {
      EXPECT_EQ(bar.minimum, 0);
      EXPECT_EQ(bar.maximum, row.maximum);
      EXPECT_EQ(bar.position, row.position);
    }
  }
}

TEST(ProgressModelTest, RemainingTimeSheetsAndProperties) {
  const std::wstring minutes = L"About %d min left";
  const std::wstring seconds = L"About %d s left";
  EXPECT_EQ(RemainingTimeText(true, 59, minutes, seconds), L"About 59 s left");
  // 60 is the first value whose whole minutes are not 0, hence the switch of template between 59
  // and 60.
  EXPECT_EQ(RemainingTimeText(true, 60, minutes, seconds), L"About 1 min left");
  EXPECT_EQ(RemainingTimeText(true, 0, minutes, seconds), L"About 0 s left");
  // The missing job time wins over the 600 seconds, which would otherwise read as 10 minutes.
  EXPECT_EQ(RemainingTimeText(false, 600, minutes, seconds), L"");
  EXPECT_EQ(RemainingTimeText(true, 120, L"%s minutes", seconds), L"%s minutes");  // a wrong template stays text
  EXPECT_EQ(SheetsText(L"Sheet %d of %d", 2, 9), L"Sheet 2 of 9");
  // Three placeholders for two values do not fit, so nothing is filled in, not even the first two.
  EXPECT_EQ(SheetsText(L"Sheet %d of %d of %d", 2, 9), L"Sheet %d of %d of %d");
  EXPECT_EQ(SheetsText(L"%u/%u", 0xFFFFFFFFu, 1), L"4294967295/1");
  EXPECT_EQ(PropertyText(L"Media type", L"Glossy", L"Paper size", L"A3"),
            L"Media type : Glossy\r\nPaper size : A3\r\n");
}

}  // namespace
}  // namespace pellark
