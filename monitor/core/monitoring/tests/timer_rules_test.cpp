// The monitoring period from the driver's text and from the resource string.
#include <gtest/gtest.h>

#include <string>

#include "monitor/core/monitoring/timer_rules.h"

namespace pellark {
namespace {

// Two kinds of text end in -1: those that do not parse, and those that parse to zero or below.
// "0,30" shows that the part after the comma is no fallback, and "2147483648" is one past the
// int32 maximum.
TEST(TimerRules, DriverValue) {
  struct Row {
    const char* name;
    const wchar_t* text;
    int value;
  };
  const Row rows[] = {
      {"plain", L"5", 5},
      {"part before the comma", L"10,5", 10},
      {"zero", L"0", -1},
      {"zero before a comma", L"0,30", -1},
      {"negative", L"-3", -1},
      {"not a number", L"ten", -1},
      {"nothing before the comma", L",5", -1},
      {"too large", L"2147483648", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(RegistryTimerValue(row.text), row.value);
  }
}

// Unlike the driver value, a missing text gives 0 here, and tripling leaves it 0. 715827882 * 3 is
// 2147483646, which still fits; one more would give 2147483649, so that row expects -1.
TEST(TimerRules, ResourceValue) {
  struct Row {
    const char* name;
    const wchar_t* text;
    bool tripled;
    int value;
  };
  const Row rows[] = {
      {"plain", L"20", false, 20},
      {"tripled for a network channel", L"20", true, 60},
      {"missing", L"", false, 0},
      {"missing, tripled", L"", true, 0},
      {"not a number", L"x", false, 0},
      {"tripled past the range", L"715827883", true, -1},
      {"largest that triples", L"715827882", true, 2147483646},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ResourceTimerValue(row.text, row.tripled), row.value);
  }
}

}  // namespace
}  // namespace pellark
