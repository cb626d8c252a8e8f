#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "monitor/core/handover/handover_values.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

// A record for a fresh printer (or port) name, removed afterwards.
struct Record {
  std::wstring name;
  std::wstring path;
  explicit Record(int kind, const wchar_t* stem = L"HandoverPrinter") : name(pellark_test::UniqueName(stem)) {
    EXPECT_EQ(CreateMonitoringTargetKey(name, kind, path), 0);
  }
  ~Record() { ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()); }
};

TEST(HandoverValues, ComStatusReadsTakenWhenNothingStands) {
  const std::wstring unknown = pellark_test::UniqueName(L"NoRecord");
  EXPECT_EQ(GetComStatus(unknown, L""), kComStatusTaken) << "no record: nothing new stands";
  EXPECT_EQ(GetComStatus(L"", L""), kComStatusTaken);
  Record record(kTargetByPrinter);
  EXPECT_EQ(GetComStatus(record.name, L""), kComStatusTaken) << "value missing";
  for (DWORD value : {0u, 1u, 3u, 4u, 5u, 2u}) {
    SetComStatus(record.name, L"", value);
    EXPECT_EQ(GetComStatus(record.name, L""), value);
  }
  SetComStatus(unknown, L"", 1);  // nothing to write to
  EXPECT_EQ(GetComStatus(unknown, L""), kComStatusTaken);
}

TEST(HandoverValues, StatusAndChannelByPrinterAndByPort) {
  const uint8_t reply[] = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '\r', '\n', 'S', 'T', ':', '0', '4', ';'};
  std::vector<uint8_t> read;
  EXPECT_EQ(SetStatusToRegistry(pellark_test::UniqueName(L"NoRecord"), L"", reply, sizeof(reply), 4), 1);

  Record printer(kTargetByPrinter);
  EXPECT_FALSE(GetStatusFromRegistry(printer.name, L"", read)) << "no Status yet";
  EXPECT_EQ(SetStatusToRegistry(printer.name, L"ignored port", reply, sizeof(reply), 0x10000005), 0);
  ASSERT_TRUE(GetStatusFromRegistry(printer.name, L"", read));
  EXPECT_EQ(read, std::vector<uint8_t>(reply, reply + sizeof(reply)));
  CRegistryKey key(HKEY_CURRENT_USER, printer.path.c_str(), false);
  EXPECT_EQ(key.QueryDword(L"Channel", 0), 0x10000005u);

  Record port(kTargetByPort, L"HandoverPort");
  EXPECT_EQ(SetStatusToRegistry(L"", port.name, reply, 3, 4), 0);
  ASSERT_TRUE(GetStatusFromRegistry(L"", port.name, read));
  EXPECT_EQ(read.size(), 3u);
  SetComStatus(L"", port.name, kComStatusOffline);
  EXPECT_EQ(GetComStatus(L"", port.name), kComStatusOffline);

  EXPECT_EQ(SetStatusToRegistry(printer.name, L"", nullptr, 0, 4), 0);
  EXPECT_FALSE(GetStatusFromRegistry(printer.name, L"", read)) << "an empty Status is no reply";
}

}  // namespace
}  // namespace pellark
