// The trace switch comes from the user's registry, read once per process.
#include <gtest/gtest.h>

#include <windows.h>

#include "monitor/core/export/trace_switch.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

TEST(TraceSwitchTest, ReadOnceFromTheUsersKey) {
  CRegistryKey key(HKEY_CURRENT_USER, L"Software\\Navir\\RKV3", true);
  ASSERT_TRUE(key.IsOpen());
  const bool hadValue = key.QueryValueSize(L"log") != 0;
  const DWORD before = key.QueryDword(L"log", 0);
  ASSERT_EQ(key.SetDword(L"log", 1), 1);
  SetTraceEnabled(false);
  EnsureTraceSwitchRead();
  EXPECT_TRUE(TraceEnabled());
  // Later changes are not seen by this process.
  key.SetDword(L"log", 0);
  SetTraceEnabled(true);
  EnsureTraceSwitchRead();
  EXPECT_TRUE(TraceEnabled());
  SetTraceEnabled(false);
  if (hadValue) {
    key.SetDword(L"log", before);
  } else {
    key.DeleteValue(L"log");
  }
}

}  // namespace
}  // namespace pellark
