// The re-warning rule's dates in the registry under wine: the debug date of
// the machine's debug key (32-bit view) and "CsicLastCheck" of a printer's
// record.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "monitor/core/registry/registry_key.h"
#include "monitor/ui/dialogs/csic_wait/csic_wait_dates.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

constexpr wchar_t kDebugKey[] = L"Software\\Navir\\RKV3\\Debug";

bool SameDay(const CsicDate& a, const CsicDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

CsicDate SystemToday() {
  SYSTEMTIME now{};
  ::GetSystemTime(&now);
  return CsicDate{now.wYear, now.wMonth, now.wDay};
}

TEST(CsicWaitDates, DebugDateWhenSetAndWellFormed) {
  const struct {
    const char* name;
    const wchar_t* value;  // null: no value
    bool debugDate;
  } rows[] = {
      {"a debug date", L"2026,0002,0002", true},
      {"no value", nullptr, false},
      {"empty", L"", false},
      {"month 13", L"2026,13,01", false},
      {"two parts", L"2026,02", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CRegistryKey debug(HKEY_LOCAL_MACHINE, kDebugKey, true, KEY_ALL_ACCESS | KEY_WOW64_32KEY);
    ASSERT_TRUE(debug.IsOpen());
    if (row.value) {
      debug.SetString(L"DebugSysTimeStr", row.value);
    } else {
      debug.DeleteValue(L"DebugSysTimeStr");
    }
    const CsicDate today = ReadCurrentDate();
    if (row.debugDate) {
      EXPECT_TRUE(SameDay(CsicDate{2026, 2, 2}, today));
    } else {
      EXPECT_TRUE(SameDay(SystemToday(), today));
    }
    debug.DeleteValue(L"DebugSysTimeStr");
  }
}

TEST(CsicWaitDates, LastCheckIsStoredAndReadBack) {
  const std::wstring record = L"Software\\PellarkTests\\" + pellark_test::UniqueName(L"CsicRecord");
  EXPECT_FALSE(ReadLastCheck(record).has_value()) << "no record";
  EXPECT_FALSE(StoreLastCheck(record, CsicDate{2026, 1, 28})) << "a record is never made here";
  CRegistryKey key(HKEY_CURRENT_USER, record.c_str(), true, KEY_ALL_ACCESS);
  ASSERT_TRUE(key.IsOpen());
  EXPECT_FALSE(ReadLastCheck(record).has_value()) << "no value";
  ASSERT_TRUE(StoreLastCheck(record, CsicDate{2026, 1, 28}));
  EXPECT_EQ(L"2026,0001,0028", key.QueryString(L"CsicLastCheck", L""));
  const auto stored = ReadLastCheck(record);
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(SameDay(CsicDate{2026, 1, 28}, *stored));
  key.SetString(L"CsicLastCheck", L"2026,00x1,0028");
  EXPECT_FALSE(ReadLastCheck(record).has_value()) << "a malformed value counts as missing";
  key.DeleteValue(L"CsicLastCheck");
  ::RegDeleteKeyW(HKEY_CURRENT_USER, record.c_str());
}

}  // namespace
}  // namespace pellark
