// The re-warning rule over dates, and the stored and debug date texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "monitor/ui/dialogs/csic_wait/csic_wait_model.h"

namespace pellark {
namespace {

// The casts are needed because brace initialization does not allow an int variable to narrow to
// uint16_t; with them the tables below can use plain numbers.
CsicDate D(int y, int m, int d) {
  return CsicDate{static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d)};
}

// Pins the limit from both sides, 6 days not due and 7 days due, within a month and across month
// and year ends.
TEST(CsicWaitRules, SevenDayRuleOverDates) {
  struct Case {
    const char* name;
    std::optional<CsicDate> stored;
    CsicDate today;
    int due;
  };
  // Worked by the rule's formula, "same month, a year later" is 365 + 163 - 161 = 367 days.
  // "Stored a day ahead" is 79 - 80 = -1, which as an unsigned count is 4294967295 and so due.
  const std::vector<Case> cases = {
      {"5 days across a month", D(2026, 1, 28), D(2026, 2, 2), 0},
      {"7 days in one month", D(2026, 1, 2), D(2026, 1, 9), 1},
      {"6 days in one month", D(2026, 1, 2), D(2026, 1, 8), 0},
      {"same day", D(2026, 3, 4), D(2026, 3, 4), 0},
      {"4 days across the year", D(2025, 12, 30), D(2026, 1, 3), 0},
      {"7 days across the year", D(2025, 12, 30), D(2026, 1, 6), 1},
      // Same month a year later: a year has passed, so the warning is due
      // again (the day-of-month difference alone would say 2 days).
      {"same month, a year later", D(2025, 6, 10), D(2026, 6, 12), 1},
      {"same month and day, a year later", D(2025, 6, 10), D(2026, 6, 10), 1},
      {"stored date in the future", D(2026, 5, 1), D(2026, 3, 20), 1},
      {"stored a day ahead", D(2026, 3, 21), D(2026, 3, 20), 1},
      {"stored a year ahead", D(2027, 1, 1), D(2026, 1, 9), 1},
      {"6 days over the end of February", D(2026, 2, 27), D(2026, 3, 5), 0},
      {"nothing stored", std::nullopt, D(2026, 1, 1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mask is the same for every case because the seven-day rule does not look at it.
    EXPECT_EQ(IsWarningDue(kRewarnAfterSevenDays, 0x1FF, c.stored, c.today), c.due);
  }
}

// Several masks are chosen to contradict the expected answer under the mask rule: type 3 gets -1,
// which that rule would answer with 0, and the first type 2 cases get 0, which it would answer
// with 1. They fail if a dated type falls through to the mask.
TEST(CsicWaitRules, OtherTypes) {
  struct Case {
    const char* name;
    int type;
    uint32_t mask;
    std::optional<CsicDate> stored;
    int due;
  };
  // A date in the middle of the month and year leaves room for stored parts on either side of it.
  const CsicDate today = D(2026, 6, 15);
  // Type 2 compares part by part, so 2027-07-14 is due against 2026-06-15: its day, 14, is below
  // 15 although the date is later. For the mask cases, 0x100 is the highest slot bit and 0x200 the
  // first bit beyond the slots.
  const std::vector<Case> cases = {
      {"type 2, stored on today", 2, 0, D(2026, 6, 15), 0},
      {"type 2, stored later in every part", 2, 0, D(2027, 7, 16), 0},
      {"type 2, later year but earlier day", 2, 0, D(2027, 7, 14), 1},
      {"type 2, later year but earlier month", 2, 0, D(2027, 5, 16), 1},
      {"type 2, stored earlier", 2, 0, D(2026, 6, 14), 1},
      {"type 2, nothing stored", 2, 0, std::nullopt, 1},
      {"type 3", 3, 0xFFFFFFFF, D(2026, 6, 15), 1},
      {"type 0, mask -1", 0, 0xFFFFFFFF, std::nullopt, 0},
      {"type 0, mask 0", 0, 0, std::nullopt, 1},
      {"type 0, no slot bits", 0, 0x200, std::nullopt, 0},
      {"type 0, a slot bit", 0, 0x201, std::nullopt, 1},
      {"type -1", -1, 0x1, std::nullopt, 1},
      {"type 0, the ninth slot's bit", 0, 0x100, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsWarningDue(c.type, c.mask, c.stored, today), c.due);
  }
}

// Covers both directions of the text form. Writing pads each part to four digits, while reading
// also takes shorter parts such as "12".
TEST(CsicWaitRules, StoredDateText) {
  EXPECT_EQ(FormatCsicDate(D(2026, 1, 9)), L"2026,0001,0009");
  struct Case {
    const wchar_t* text;
    bool ok;
    CsicDate date;
  };
  // The failing texts each break one rule: the number of commas, the range of month or day, or the
  // form of a single number. 99999 fails because it does not fit in 16 bits.
  const std::vector<Case> cases = {
      {L"2026,0001,0009", true, D(2026, 1, 9)},
      {L"2025,12,31", true, D(2025, 12, 31)},
      {L"", false, {}},
      {L"2026,01", false, {}},
      {L"2026,01,02,03", false, {}},
      {L"2026,13,01", false, {}},   // month beyond 12
      {L"2026,00,01", false, {}},
      {L"2026,01,32", false, {}},
      {L"2026,01,00", false, {}},
      {L"2026,-1,01", false, {}},
      {L"2026, 1,01", false, {}},
      {L"2026,,01", false, {}},
      {L"99999,01,01", false, {}},
      {L"abcd,01,01", false, {}},
  };
  for (const Case& c : cases) {
    // Copying wide characters one by one into a narrow string keeps the text intact here because
    // the cases are plain ASCII.
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + std::wcslen(c.text)));
    const std::optional<CsicDate> date = ParseCsicDate(c.text);
    // ASSERT leaves the test on a mismatch, so the reads below never reach into an empty optional.
    ASSERT_EQ(date.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(date->year, c.date.year);
      EXPECT_EQ(date->month, c.date.month);
      EXPECT_EQ(date->day, c.date.day);
    }
  }
  // A malformed stored date counts as missing: the warning is due.
  EXPECT_EQ(IsWarningDue(kRewarnAfterSevenDays, 0x1FF, ParseCsicDate(L"2026,13,01"), D(2026, 1, 2)), 1);
}

// A well-formed debug text replaces the whole system date; an empty or malformed one leaves it in
// force.
TEST(CsicWaitRules, CurrentDate) {
  const CsicDate system = D(2026, 12, 14);
  // Parts without padding are enough for the debug date.
  const CsicDate debug = GetCurrentDate(L"2030,2,3", system);
  EXPECT_EQ(debug.year, 2030);
  EXPECT_EQ(debug.month, 2);
  EXPECT_EQ(debug.day, 3);
  EXPECT_EQ(GetCurrentDate(L"", system).year, 2026);
  EXPECT_EQ(GetCurrentDate(L"not a date", system).month, 12);
}

TEST(CsicWaitRules, DayOfYearTable) {
  // Each entry is the table's count of days before the month plus 1, for example 59 + 1 = 60 for
  // March.
  const int firsts[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(DayOfYear(m, 1), firsts[m - 1]) << m;
  EXPECT_EQ(DayOfYear(12, 31), 365);
  // Both come to 60 (31 + 29 and 59 + 1), so the seven-day rule counts no day between them.
  EXPECT_EQ(DayOfYear(2, 29), DayOfYear(3, 1));  // February always has 28 days
  // 0 and 13 lie just outside the valid months; these values must skip the table and return the
  // day alone.
  for (int m : {0, 13, -1, 65535, 1 << 30}) EXPECT_EQ(DayOfYear(m, 5), 5) << m;
}

}  // namespace
}  // namespace pellark
