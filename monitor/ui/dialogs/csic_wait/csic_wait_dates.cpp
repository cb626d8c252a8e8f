/*
 * Connects the date rules to the registry and the system clock. An empty record name, a key that
 * does not open and a malformed text all read as no date, so callers handle one case. Storing
 * writes the text form that reading parses. The wait dialog reads today's date once before it
 * opens and stores that same date when the user confirms.
 */
#include "monitor/ui/dialogs/csic_wait/csic_wait_dates.h"

#include <windows.h>

#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

constexpr wchar_t kDebugKey[] = L"Software\\Navir\\RKV3\\Debug";
constexpr wchar_t kDebugSysTime[] = L"DebugSysTimeStr";
constexpr wchar_t kLastCheck[] = L"CsicLastCheck";

}  // namespace

CsicDate ReadCurrentDate() {
  CTraceScope trace(L"CCsicWaitDialog::GetCurrentDate");
  // GetSystemTime gives UTC, so the day changes at midnight UTC, not at local midnight.
  SYSTEMTIME now{};
  ::GetSystemTime(&now);
  const CsicDate system{now.wYear, now.wMonth, now.wDay};
  // The debug key sits in the 32-bit view, where the status library reads it.
  CRegistryKey debug(HKEY_LOCAL_MACHINE, kDebugKey, false, KEY_READ | KEY_WOW64_32KEY);
  // A key that does not open counts as an empty text, which GetCurrentDate answers with the system
  // date.
  const std::wstring text = debug.IsOpen() ? debug.QueryString(kDebugSysTime, L"") : std::wstring();
  const CsicDate today = GetCurrentDate(text, system);
  trace.Printf(L"Year = %d, Month = %d, Day = %d\n", today.year, today.month, today.day);
  return today;
}

std::optional<CsicDate> ReadLastCheck(const std::wstring& userKey) {
  if (userKey.empty()) return std::nullopt;
  CRegistryKey record(HKEY_CURRENT_USER, userKey.c_str(), false, KEY_READ);
  if (!record.IsOpen()) return std::nullopt;
  return ParseCsicDate(record.QueryString(kLastCheck, L""));
}

bool StoreLastCheck(const std::wstring& userKey, const CsicDate& date) {
  if (userKey.empty()) return false;
  CRegistryKey record(HKEY_CURRENT_USER, userKey.c_str(), false, KEY_ALL_ACCESS);
  if (!record.IsOpen()) return false;
  return record.SetString(kLastCheck, FormatCsicDate(date).c_str()) != 0;
}

}  // namespace pellark
