// The job-time alert's rules: its poll periods and its steps per poll
// result and per status.
#include <gtest/gtest.h>

#include "monitor/ui/dialogs/pw_alert/pw_alert_model.h"

namespace pellark {
namespace {

// The library's period is 5 in every row and the network default is 30, so the expected numbers
// show which default was taken. In "one good, one bad", 1 is the smallest period accepted, while
// "x" falls back to 30 on its own. "10s" fails as a whole rather than reading as 10, and
// 2147483647 is the largest value that still fits.
TEST(JobAlertPeriods, DriverTextsOrDefaults) {
  struct Row {
    const char* name;
    bool keyOpened;
    const wchar_t* local;
    const wchar_t* network;
    int32_t wantLocal, wantNetwork;
  } const rows[] = {
      {"no driver key: the library's period and 30", false, L"7", L"9", 5, 30},
      {"both texts", true, L"7", L"9", 7, 9},
      {"blanks around the numbers", true, L" 12 ", L"\t45", 12, 45},
      {"zero is no period", true, L"0", L"0", 5, 30},
      {"a negative period", true, L"-3", L"-1", 5, 30},
      {"not numbers", true, L"fast", L"10s", 5, 30},
      {"empty texts", true, L"", L"", 5, 30},
      {"one good, one bad", true, L"1", L"x", 1, 30},
      {"too large for 32 bits", true, L"99999999999", L"2147483647", 5, 2147483647},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const AlertPollPeriods periods = ChooseAlertPollPeriods(5, row.keyOpened, row.local, row.network);
    EXPECT_EQ(periods.local, row.wantLocal);
    EXPECT_EQ(periods.network, row.wantNetwork);
  }
}

// The value 2 shows that a positive result other than 1 just waits, and -2 that the failure rule
// covers more than -1. The same -1 ends a hidden alert and leaves a shown one.
TEST(JobAlertSteps, PollResults) {
  struct Row {
    int32_t result;
    bool shown;
    AlertStep step;
  } const rows[] = {
      {1, false, AlertStep::kReadStatus}, {1, true, AlertStep::kReadStatus},
      {0, false, AlertStep::kNothing},    {0, true, AlertStep::kNothing},
      {2, false, AlertStep::kNothing},    {-1, false, AlertStep::kEndGoOn},
      {-2, false, AlertStep::kEndGoOn},   {-1, true, AlertStep::kNothing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.result << (row.shown ? " shown" : " hidden"));
    EXPECT_EQ(AlertStepForPoll(row.result, row.shown), row.step);
  }
}

// 0xFF and 0xF7 differ only in bit 0x08, so the pair proves that the other bits play no part.
TEST(JobAlertSteps, GoAheadBit) {
  struct Row {
    uint8_t value;
    bool shown;
    AlertStep step;
  } const rows[] = {
      {0x08, false, AlertStep::kEndGoOn},  // also the value without a type-0x28 field
      {0x08, true, AlertStep::kEndGoOn},   {0xFF, false, AlertStep::kEndGoOn},
      {0x00, false, AlertStep::kShow},     {0xF7, false, AlertStep::kShow},
      {0x00, true, AlertStep::kNothing},   {0x07, true, AlertStep::kNothing},
  };
  for (const Row& row : rows) {
    // Without the int cast the byte would print as a character instead of a number.
    SCOPED_TRACE(testing::Message() << int(row.value) << (row.shown ? " shown" : " hidden"));
    EXPECT_EQ(AlertStepForStatus(row.value, row.shown), row.step);
  }
}

}  // namespace
}  // namespace pellark
