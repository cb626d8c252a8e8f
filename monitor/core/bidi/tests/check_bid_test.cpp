// CCheckBid against the real registry of the wine session (32-bit view),
// under a maker key of this process's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/check_bid.h"

namespace pellark {
namespace {

// Gives the same answers for every driver and printer; a test changes the fields between checks.
class FakeDriverValues : public BidDriverValues {
 public:
  uint32_t version = 0;
  std::wstring file;
  uint32_t DuoapiVersion(const std::wstring&, const std::wstring&) override { return version; }
  std::wstring Duoapi32(const std::wstring&, const std::wstring&) override { return file; }
};

// Starts at -1, and the generation 4 test expects no monitoring from that state while the
// machine's setting is absent.
class FakeAgentCheck : public StatusAgentCheck {
 public:
  int32_t state = -1;
  int32_t AgentState(const std::wstring&, const std::wstring&) override { return state; }
};

// Each test gets its own fakes, installed for the life of the fixture, and registry keys that
// TearDown removes.
class CheckBidTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, root_.c_str());
    // Create writes to the 32-bit view, which the plain path above does not reach from a 64-bit
    // process, so the tree is deleted there as well. Dropping the 9 characters of "Software\"
    // makes root_ relative to the opened key.
    common::UniqueKey wow;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, wow.put()) ==
        ERROR_SUCCESS) {
      ::RegDeleteTreeW(wow.get(), root_.substr(9).c_str());
    }
  }

  // Missing parent keys are created too, and an existing key is just opened, so tests can call
  // this repeatedly for one path.
  common::UniqueKey Create(const std::wstring& sub) {
    common::UniqueKey key;
    EXPECT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, (root_ + sub).c_str(), 0, nullptr, 0,
                                KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    return key;
  }
  // The stored size includes the closing zero: "share" takes (5 + 1) * 2 = 12 bytes.
  void SetText(const std::wstring& sub, const std::wstring& name, const std::wstring& text) {
    common::UniqueKey key = Create(sub);
    ::RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  void SetDword(const std::wstring& sub, const wchar_t* name, DWORD value) {
    common::UniqueKey key = Create(sub);
    ::RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  }
  int Generation(uint32_t version) {
    values_.version = version;
    return CCheckBid(L"Driver", L"Printer", root_).Generation();
  }
  // The version goes into the fake shared by all checks, so use the returned object before asking
  // for another version.
  CCheckBid Check(uint32_t version) {
    values_.version = version;
    return CCheckBid(L"Driver", L"Printer", root_);
  }

  // The process id keeps test processes running at the same time out of each other's keys.
  std::wstring root_ = L"Software\\NAVIR-test-" + std::to_wstring(::GetCurrentProcessId());
  FakeDriverValues values_;
  FakeAgentCheck agent_;
  // The overrides are declared after the fakes and so are destroyed first; the seams never point
  // at a dead fake.
  common::SeamSlot<BidDriverValues>::Override valuesOverride_{BidDriverValuesSeam(), values_};
  common::SeamSlot<StatusAgentCheck>::Override agentOverride_{StatusAgentCheckSeam(), agent_};
};

TEST_F(CheckBidTest, GenerationFromTheDriverValues) {
  EXPECT_EQ(Generation(7), 4);
  values_.file = L"DUOAPI3.DLL";
  EXPECT_EQ(Generation(0), 3);
  // The file still names DUOAPI3.DLL here, but the empty driver name wins.
  EXPECT_EQ(CCheckBid(L"", L"Printer", root_).Generation(), 1);
}

TEST_F(CheckBidTest, ShareThroughGeneration4Key) {
  EXPECT_EQ(Check(4).IsShareEnabled(), 0);
  // The key alone switches sharing on, as no value is written into it.
  Create(L"\\DUOPrinter4\\SHARE4");
  EXPECT_EQ(Check(4).IsShareEnabled(), 1);
  EXPECT_EQ(Check(3).IsShareEnabled(), 0);
}

// A value counts when its name is DUOP plus two digits and its text is SHARE in any letter case;
// one such value among several is enough.
TEST_F(CheckBidTest, ShareThroughTheRouterValues) {
  const std::wstring router = L"\\DUOPrinter\\DUORequestRouter";
  struct Row {
    const char* name;
    std::vector<std::pair<std::wstring, std::wstring>> values;
    int expected;
  } rows[] = {
      {"no router key", {}, 0},
      {"DUOP01 = share", {{L"DUOP01", L"share"}}, 1},
      {"DUOP01 = LOCAL", {{L"DUOP01", L"LOCAL"}}, 0},
      {"letters in the number", {{L"DUOPAB", L"SHARE"}}, 0},
      {"five characters", {{L"DUOP1", L"SHARE"}}, 0},
      {"DUOP in the middle", {{L"XDUOP12", L"SHARE"}}, 0},
      {"second of two", {{L"DUOP01", L"LOCAL"}, {L"DUOP02", L"Share"}}, 1},
      {"SHARED is not SHARE", {{L"DUOP03", L"SHARED"}}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (root_ + router).c_str());
    common::UniqueKey wow;
    ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (root_ + L"\\DUOPrinter").c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                    wow.put());
    // Clears the previous row's values from the 32-bit view, where SetText put them. In the first
    // row the parent key does not exist yet, so there is nothing to open or delete.
    if (wow) ::RegDeleteTreeW(wow.get(), L"DUORequestRouter");
    for (const auto& v : r.values) SetText(router, v.first, v.second);
    EXPECT_EQ(Check(1).IsShareEnabled(), r.expected);
    EXPECT_EQ(Check(2).IsShareEnabled(), r.expected);
  }
}

TEST_F(CheckBidTest, AgentMonitoringPerGeneration) {
  EXPECT_EQ(Check(1).IsAgentMonitoringAllowed(), 0);
  Create(L"\\DUOPrinter\\SAgent");
  EXPECT_EQ(Check(1).IsAgentMonitoringAllowed(), 1);

  // The SAgent key made for generation 1 has no effect on generation 2, which needs
  // AllowMonitoring in SAgent2.
  EXPECT_EQ(Check(2).IsAgentMonitoringAllowed(), 0);
  SetDword(L"\\DUOPrinter\\SAgent2", L"AllowMonitoring", 1);
  EXPECT_EQ(Check(2).IsAgentMonitoringAllowed(), 1);
  SetDword(L"\\DUOPrinter\\SAgent2", L"AllowMonitoring", 0);
  EXPECT_EQ(Check(2).IsAgentMonitoringAllowed(), 0);

  SetDword(L"\\DUOPrinter\\SAgent2", L"AllowMonitoring", 1);
  // Generation 3 gives 0 even with the generation 2 setting on.
  EXPECT_EQ(Check(3).IsAgentMonitoringAllowed(), 0);

  // Generation 4: the agent control's state, else the machine's setting.
  EXPECT_EQ(Check(4).IsAgentMonitoringAllowed(), 0);
  agent_.state = 2;
  EXPECT_EQ(Check(4).IsAgentMonitoringAllowed(), 1);
  agent_.state = 0;
  EXPECT_EQ(Check(4).IsAgentMonitoringAllowed(), 0);
  // The agent state is still 0, so the 1 expected next comes from this setting, where 5 counts as
  // on.
  SetDword(L"\\DUOPrinter4\\SAgent4", L"AllowMonitoring", 5);
  EXPECT_EQ(Check(4).IsAgentMonitoringAllowed(), 1);
}

}  // namespace
}  // namespace pellark
