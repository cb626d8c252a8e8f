/*
 * Turns date texts into range-checked dates and decides from them, or from the check mask, whether
 * a warning is due. Nothing here touches the registry or the clock; callers pass in the texts and
 * today's date. Parsing has to come first, because the day counts take the parts as they are.
 */
#include "monitor/ui/dialogs/csic_wait/csic_wait_model.h"

#include <cwchar>

#include "monitor/core/cartridge/digit_text.h"

namespace pellark {
namespace {

constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr uint32_t kSlotBits = 0x1FF;
constexpr uint32_t kRewarnDays = 7;

// Rejects an empty part before it is parsed: in "2026,,01" the month runs from 5 to 5.
bool DecimalPart(const std::wstring& text, size_t from, size_t to, uint16_t& out) {
  return to > from && ParseDecimal16(text.data() + from, to - from, out);
}

}  // namespace

std::wstring FormatCsicDate(const CsicDate& date) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%04d,%04d,%04d", date.year, date.month, date.day);
  return text;
}

std::optional<CsicDate> ParseCsicDate(const std::wstring& text) {
  const size_t first = text.find(L',');
  if (first == std::wstring::npos) return std::nullopt;
  const size_t second = text.find(L',', first + 1);
  if (second == std::wstring::npos || text.find(L',', second + 1) != std::wstring::npos) return std::nullopt;
  CsicDate date;
  if (!DecimalPart(text, 0, first, date.year) || !DecimalPart(text, first + 1, second, date.month) ||
      !DecimalPart(text, second + 1, text.size(), date.day)) {
    return std::nullopt;
  }
  // The day is not matched to its month: "2026,02,31" is accepted and counts as day 62.
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
  return date;
}

CsicDate GetCurrentDate(const std::wstring& debugSysTimeStr, const CsicDate& systemDate) {
  if (!debugSysTimeStr.empty()) {
    if (const std::optional<CsicDate> debug = ParseCsicDate(debugSysTimeStr)) return *debug;
  }
  return systemDate;
}

int DayOfYear(int month, int day) {
  // The range test also keeps the index inside the table.
  const int before = (month >= 1 && month <= 12) ? kDaysBeforeMonth[month - 1] : 0;
  return day + before;
}

int IsWarningDue(int type, uint32_t checkMask, const std::optional<CsicDate>& stored, const CsicDate& today) {
  switch (type) {
    case kRewarnAfterSevenDays: {
      if (!stored) return 1;
      // Unsigned on purpose: a stored date after today wraps to a large
      // count and warns.
      const uint32_t elapsed = static_cast<uint32_t>((static_cast<int32_t>(today.year) - stored->year) * 365 +
                                                     DayOfYear(today.month, today.day) -
                                                     DayOfYear(stored->month, stored->day));
      // Stored 2025-12-30, today 2026-01-06: 365 + 6 - 364 = 7, so due; on 2026-01-05 it is 6 and
      // not yet due.
      return elapsed < kRewarnDays ? 0 : 1;
    }
    case kRewarnUntilStoredDate:
      if (stored && stored->year >= today.year && stored->month >= today.month && stored->day >= today.day) return 0;
      return 1;
    case kRewarnAlways:
      return 1;
    default:
      // This test has to come before the slot test: all bits set includes the slot bits and would
      // otherwise answer 1.
      if (checkMask == 0xFFFFFFFFu) return 0;
      if (checkMask == 0) return 1;
      return (checkMask & kSlotBits) ? 1 : 0;
  }
}

}  // namespace pellark
