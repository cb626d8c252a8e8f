/*
 * Runs the hand-over functions against the current user's real registry and reads back what they
 * wrote. Each Record creates a monitoring-target key under a unique name and deletes it when it
 * goes out of scope, so a test starts with a record that holds no hand-over values. The tests then
 * write through the setters and read through the getters by printer name, by port name and by key
 * path. Names without a record and records without values cover the failing side.
 */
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
  // Deletes the key together with its values and subkeys, also when an assertion leaves the test
  // early.
  ~Record() { ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()); }
};

TEST(HandoverValues, ComStatusReadsTakenWhenNothingStands) {
  const std::wstring unknown = pellark_test::UniqueName(L"NoRecord");
  EXPECT_EQ(GetComStatus(unknown, L""), kComStatusTaken) << "no record: nothing new stands";
  EXPECT_EQ(GetComStatus(L"", L""), kComStatusTaken);
  Record record(kTargetByPrinter);
  EXPECT_EQ(GetComStatus(record.name, L""), kComStatusTaken) << "value missing";
  // 2 stands last because it is also the answer for a missing value: read after 5, it proves that
  // the 2 was really written.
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
  // The port name has no record, so success shows that the printer name takes precedence. The
  // channel number uses high bits, so one cut to 16 bits would fail below.
  EXPECT_EQ(SetStatusToRegistry(printer.name, L"ignored port", reply, sizeof(reply), 0x10000005), 0);
  ASSERT_TRUE(GetStatusFromRegistry(printer.name, L"", read));
  EXPECT_EQ(read, std::vector<uint8_t>(reply, reply + sizeof(reply)));
  // Read straight from the key, since the reader used above does not hand out the channel.
  CRegistryKey key(HKEY_CURRENT_USER, printer.path.c_str(), false);
  EXPECT_EQ(key.QueryDword(L"Channel", 0), 0x10000005u);

  Record port(kTargetByPort, L"HandoverPort");
  // Only the given length counts: 3 of the 15 bytes are stored.
  EXPECT_EQ(SetStatusToRegistry(L"", port.name, reply, 3, 4), 0);
  ASSERT_TRUE(GetStatusFromRegistry(L"", port.name, read));
  EXPECT_EQ(read.size(), 3u);
  SetComStatus(L"", port.name, kComStatusOffline);
  EXPECT_EQ(GetComStatus(L"", port.name), kComStatusOffline);

  // This overwrites the reply stored earlier, so the false below also shows that the old bytes are
  // gone.
  EXPECT_EQ(SetStatusToRegistry(printer.name, L"", nullptr, 0, 4), 0);
  EXPECT_FALSE(GetStatusFromRegistry(printer.name, L"", read)) << "an empty Status is no reply";
}

TEST(HandoverValues, StatusAndChannelByRecordPath) {
  const uint8_t reply[] = {'S', 'T', ':', '0', '4', ';'};
  Record printer(kTargetByPrinter);
  // This record never gets a reply; it serves the row where the key opens but "Status" is missing.
  Record empty(kTargetByPrinter, L"HandoverEmpty");
  ASSERT_EQ(SetStatusToRegistry(printer.name, L"", reply, sizeof(reply), 7), 0);
  struct Row {
    const char* name;
    std::wstring path;
    bool stored;
    std::vector<uint8_t> reply;
    uint32_t channel;
  };
  const Row rows[] = {
      {"the record's reply and channel", printer.path, true, std::vector<uint8_t>(reply, reply + sizeof(reply)), 7},
      {"no path reads nothing (not the user's root)", L"", false, {}, 0},
      {"a record without a reply", empty.path, false, {}, 0},
      {"a path without a key", printer.path + L"\\Missing", false, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Leftovers from an earlier read: the failing rows pass only if the reader clears both outputs
    // itself.
    std::vector<uint8_t> read{1, 2};
    uint32_t channel = 99;
    EXPECT_EQ(GetStatusFromRegistry(row.path, read, channel), row.stored);
    EXPECT_EQ(read, row.reply);
    EXPECT_EQ(channel, row.channel);
  }
  std::vector<uint8_t> byName;
  uint32_t channel = 0;
  std::wstring path;
  ASSERT_TRUE(GetStatusFromRegistry(printer.name, L"", byName, channel, path));
  EXPECT_EQ(path, printer.path) << "the name's reader reads the same record";
  EXPECT_EQ(channel, 7u);
}

}  // namespace
}  // namespace pellark
