// When the cartridge wait dialog warns again: the date the user last
// confirmed a warning ("CsicLastCheck" of the printer's record), today's
// date (or the debug date "DebugSysTimeStr"), and the re-warning rule of the
// user's nation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pellark {

struct CsicDate {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
};

// The stored form: "%04d,%04d,%04d" (year, month, day).
std::wstring FormatCsicDate(const CsicDate& date);

// Three comma-separated decimal numbers, a month of 1..12 and a day of
// 1..31; nothing for any other text (a malformed value counts as missing).
std::optional<CsicDate> ParseCsicDate(const std::wstring& text);

// Today: the debug date when it is set and well formed, else the system's.
CsicDate GetCurrentDate(const std::wstring& debugSysTimeStr, const CsicDate& systemDate);

// Days before the month in a 365-day year, plus the day; a month outside
// 1..12 adds nothing.
int DayOfYear(int month, int day);

// Re-warning types of the nation table.
enum RewarningType : int {
  kRewarnAfterSevenDays = 1,
  kRewarnUntilStoredDate = 2,
  kRewarnAlways = 3,
};

// 1 when the warning is due, 0 when not yet:
// - type 1: due without a stored date, or when at least 7 days passed since
//   it, counted as (years x 365) + day-of-year difference; a stored date in
//   the future counts as due;
// - type 2: not due while the stored date's year, month and day are each at
//   least today's;
// - type 3: always due;
// - any other type: by the check mask (-1 not due, 0 due, no slot bit not
//   due, else due).
int IsWarningDue(int type, uint32_t checkMask, const std::optional<CsicDate>& stored, const CsicDate& today);

}  // namespace pellark
