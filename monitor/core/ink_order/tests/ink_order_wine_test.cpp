// The decision over the real registry: the printer's record and the driver's
// ordering key written by the test, the prompt's mutex held by the test, and
// the stand-in logger started as the ordering program from a folder with a
// blank in its name.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "monitor/core/ink_order/ink_order.h"
#include "monitor/core/ink_order/ink_order_settings.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/targets/target_records.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using pellark_test::Narrow;
using pellark_test::PathExists;
using pellark_test::ProgramFolder;
using pellark_test::ReadFileBytes;
using pellark_test::TempFolder;
using pellark_test::UniqueName;

// Counts the programs started instead of starting them.
class CountingStarter : public ProcessStarter {
 public:
  std::vector<std::wstring> lines;
  // Reports success, so the code under test goes on as if the program were running. No process
  // means no prompt mutex either, and a later offer is not held back by an earlier one.
  bool Start(const std::wstring& commandLine) override {
    lines.push_back(commandLine);
    return true;
  }
};

// A printer with its own record key and its own driver's ordering key.
class InkOrderWineTest : public testing::Test {
 protected:
  // The names are unique per test, so values left by another run cannot be read. Asking for both
  // keys creates them, and the tests rely on their being there, though empty.
  void SetUp() override {
    info.PrinterName = UniqueName(L"Ink Printer");
    info.DriverName = UniqueName(L"Ink Driver");
    info.PortName = L"USB001";
    info.ModelID = L"RKV-T100";
    key = std::wstring(L"Software\\NAVIR\\RKV3\\RKVData\\InkOrderTest\\") + UniqueName(L"P");
    info.CurrentUserKey = key;
    ASSERT_TRUE(Record().IsOpen());
    ASSERT_TRUE(Url().IsOpen());
  }
  // gtest calls this also after a failed SetUp. The first deletion takes the whole InkOrderTest
  // branch, the second only this test's driver key, since its parent may hold other data.
  void TearDown() override {
    CRegistryKey(HKEY_CURRENT_USER, L"Software\\NAVIR\\RKV3\\RKVData", false, KEY_ALL_ACCESS)
        .RecurseDeleteKey(L"InkOrderTest");
    CRegistryKey(HKEY_LOCAL_MACHINE, L"Software\\NAVIR", false, KEY_ALL_ACCESS)
        .RecurseDeleteKey((info.DriverName + L" IO_URL").c_str());
  }
  // Reopens the same member on every call and creates the key if it is gone. The reference
  // therefore always points to this one object and should be used at once, not kept across another
  // call.
  CRegistryKey& Record() {
    record_.Open(HKEY_CURRENT_USER, key.c_str(), true, KEY_ALL_ACCESS);
    return record_;
  }
  CRegistryKey& Url() {
    url_.Open(HKEY_LOCAL_MACHINE, InkOrderUrlKeyPath(info.DriverName).c_str(), true, KEY_ALL_ACCESS);
    return url_;
  }
  // Ink codes simply count up from 1. There is no bound on the list here, so it must not hold more
  // levels than the status record has slots.
  StatusBuff Status(std::vector<uint8_t> remain) const {
    StatusBuff s;
    std::memset(&s, 0, sizeof s);
    s.byInkCount = static_cast<uint8_t>(remain.size());
    for (size_t i = 0; i < remain.size(); ++i) {
      s.byInkRemain[i] = remain[i];
      s.wInkCode[i] = static_cast<uint16_t>(i + 1);
    }
    return s;
  }

  CBaseInfo info;
  std::wstring key;

 private:
  CRegistryKey record_;
  CRegistryKey url_;
};

// Follows one offer to its end: the level chosen from the driver's borders, the quoted command
// line, the parameter file's bytes, and the last levels kept in the record.
TEST_F(InkOrderWineTest, OfferStartsTheOrderingProgramWithItsFile) {
  TempFolder folder;
  // The blank in the folder name matters: without quotes round the program's path the command line
  // would be split at it.
  const std::wstring programFolder = folder.File(L"order program");
  ASSERT_TRUE(::CreateDirectoryW(programFolder.c_str(), nullptr));
  const std::wstring program = programFolder + L"\\order.exe";
  ASSERT_TRUE(::CopyFileW((ProgramFolder() + L"standin_launch_logger.exe").c_str(), program.c_str(), FALSE));
  // A new process inherits the environment of the one that starts it, so the variable has to be
  // set before the offer and can be cleared once the log has appeared.
  const std::wstring log = folder.File(L"launch.log");
  ::SetEnvironmentVariableW(L"LAUNCH_LOG", log.c_str());

  Record().SetDword(L"IoEnablePopup", 1);
  // This line must be written before InitInkOrderLevel, which stores its first border as the
  // starting level: 30 here instead of the default 20.
  Url().SetString(L"BorderLine", L"30,15,5,0");
  CInkOrder order(info, program, L"T1");
  ASSERT_EQ(order.InitInkOrderLevel(key), 1);
  EXPECT_EQ(order.GetInkOrderLevel(key), 30u);
  const StatusBuff status = Status({90, 18, 70});
  // The minimum of 18 lies below the stored 30, and the next border above 18 is 30, so that is the
  // level offered.
  const InkOrderDecision d = PopupInkOrder(order, key, status);
  EXPECT_TRUE(d.offered);
  EXPECT_EQ(d.level, 30u);
  // The start is not waited for elsewhere, so the log is polled up to 1200 times at 50 ms, a limit
  // of about a minute.
  for (int i = 0; i < 1200 && !PathExists(log); ++i) ::Sleep(50);  // a wine process's start
  ::SetEnvironmentVariableW(L"LAUNCH_LOG", nullptr);
  ASSERT_TRUE(PathExists(log));

  const std::vector<uint8_t> seen = ReadFileBytes(log);
  // The log is UTF-16 and wchar_t has two bytes on Windows, so the byte count is halved to get the
  // characters.
  const std::wstring line(reinterpret_cast<const wchar_t*>(seen.data()), seen.size() / sizeof(wchar_t));
  const std::wstring prefix = L"\"" + program + L"\" /FU \"";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << Narrow(line);
  // What follows the prefix is the file's path and the closing quote; the final 1 takes that quote
  // off.
  const std::wstring file = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  EXPECT_NE(file.find(L"K_S"), std::wstring::npos);
  // The type is AUTO20 although the border is 30, because the name follows the border's place. The
  // levels 90, 18 and 70 become 5A, 12 and 46, and the ink codes 1, 2 and 3 give the colour codes
  // 01, 00 and 02.
  const std::wstring text = L" /A\n /T \"AUTO20\"\n /P \"" + info.PrinterName + L"\"\n /D \"" + info.DriverName +
                            L"\"\n /M \"RKV-T100\"\n /O \"USB001\"\n/L \"5A1246\"\n/N \"010002\"\n/IC \"010203\"\n";
  std::vector<uint8_t> expected;
  for (wchar_t c : text) {
    expected.push_back(static_cast<uint8_t>(c & 0xFF));
    expected.push_back(static_cast<uint8_t>(c >> 8));
  }
  expected.push_back(0);
  expected.push_back(0);
  EXPECT_EQ(ReadFileBytes(log + L".param"), expected);
  EXPECT_TRUE(PathExists(file));  // left for the program
  ::DeleteFileW(file.c_str());

  // The lasts were stored: no refill next time, and the same level offered.
  EXPECT_EQ(order.GetInkOrderLast(key, L"InkOrderLast_2"), 18u);
  // Three inks were reported, so no fourth last level may be written; -1 is the answer given for
  // an absent value.
  EXPECT_EQ(Record().QueryDwordOr(L"InkOrderLast_4"), -1);
}

// Two things hold an offer back, a mutex that says a prompt is open and the disable flag. Both
// inks' levels stay the same throughout, so a change in the outcome can only come from these two.
TEST_F(InkOrderWineTest, HeldPromptMutexOrDisableStopsTheOffer) {
  Record().SetDword(L"IoEnablePopup", 1);
  CountingStarter starter;
  common::SeamSlot<ProcessStarter>::Override use(ProcessStarterSeam(), starter);
  CInkOrder order(info, L"C:\\Program Files\\Order\\order.exe", L"T1");
  ASSERT_EQ(order.InitInkOrderLevel(key), 1);
  const std::wstring name = order.PopupMutexName(key);
  // The name joins the last part of the record's key and the program's file name without its
  // folder. There is no blank before "/M", and a program creating the mutex must spell it the same
  // way.
  EXPECT_EQ(name, L"/P " + key.substr(key.rfind(L'\\') + 1) + L"/M order.exe");

  HANDLE held = ::CreateMutexW(nullptr, TRUE, name.c_str());
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(order.CheckPopupState(key), 1);
  EXPECT_FALSE(PopupInkOrder(order, key, Status({0, 50})).offered);
  ::CloseHandle(held);
  // Windows drops a named mutex with its last handle. The check must therefore close any handle it
  // opened itself, or the name would live on and block the next offer.
  EXPECT_EQ(order.CheckPopupState(key), 0);
  EXPECT_TRUE(PopupInkOrder(order, key, Status({0, 50})).offered);
  ASSERT_EQ(starter.lines.size(), 1u);
  EXPECT_EQ(starter.lines[0].rfind(L"\"C:\\Program Files\\Order\\order.exe\" /FU \"", 0), 0u);

  order.SetDisableState(key, 1);
  EXPECT_FALSE(PopupInkOrder(order, key, Status({0, 50})).offered);
  order.SetDisableState(key, 0);
  // Clearing the flag is enough to get the offer again, because at level 0 it is repeated at each
  // decision.
  EXPECT_TRUE(PopupInkOrder(order, key, Status({0, 50})).offered);
  EXPECT_EQ(starter.lines.size(), 2u);
  for (const std::wstring& line : starter.lines) {
    // The search text is five characters long, so the path starts at `at + 5`; one more character,
    // the closing quote, is taken off the length. No program ran to use these files, so the test
    // deletes them.
    const size_t at = line.find(L"/FU \"");
    ::DeleteFileW(line.substr(at + 5, line.size() - at - 6).c_str());
  }
}

// The user's value wins whenever it is present, even against a machine value of 1; the driver's
// value counts only when the user's is absent. Only 1 means on there, and 2 reads as off.
TEST_F(InkOrderWineTest, EnablePopupAndMachineDefault) {
  struct Row {
    const char* name;
    int32_t user;     // -1 absent
    int32_t machine;  // -1 absent
    bool expected;
  } rows[] = {
      {"machine default on", -1, 1, true}, {"user off overrides", 0, 1, false}, {"user on", 1, 0, true},
      {"neither", -1, -1, false},          {"machine 2", -1, 2, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Both values are removed first, so a row marked absent does not see what the row before it
    // wrote.
    Record().DeleteValue(L"IoEnablePopup");
    Url().DeleteValue(L"EnablePopup");
    if (r.user >= 0) Record().SetDword(L"IoEnablePopup", static_cast<DWORD>(r.user));
    if (r.machine >= 0) Url().SetDword(L"EnablePopup", static_cast<DWORD>(r.machine));
    EXPECT_EQ(CInkOrder(info, L"", L"").IsEnablePopup(key), r.expected);
    // The prompt's settings object must agree with the monitor's own reading, since both look at
    // the same record and driver.
    EXPECT_EQ(Win32InkOrderSettings(info).IsEnablePopup(), r.expected);
  }
  EXPECT_FALSE(CInkOrder(info, L"", L"T1").IsEnablePopup(key + L"_missing"));
}

// An empty tank type turns the whole feature off. Reads then give fixed answers whatever the
// record holds: the stored level 5 reads as 0xFFFFFFFF, the disable flag 1 as 0, and a last level
// as 0 and not as the usual 100.
TEST_F(InkOrderWineTest, WithoutTankTypeEverythingIsOff) {
  CountingStarter starter;
  common::SeamSlot<ProcessStarter>::Override use(ProcessStarterSeam(), starter);
  Record().SetDword(L"InkOrderLevel_1", 5);
  Record().SetDword(L"InkOrderDisable", 1);
  CInkOrder off(info, L"C:\\order.exe", L"");
  EXPECT_FALSE(off.Enabled());
  EXPECT_EQ(off.GetInkOrderLevel(key), 0xFFFFFFFFu);
  EXPECT_EQ(off.GetInkOrderLast(key, L"InkOrderLast_1"), 0u);
  EXPECT_EQ(off.IsInkOrderDisable(key), 0);
  EXPECT_EQ(off.InitInkOrderLevel(key), 0);
  EXPECT_EQ(off.ResetInkOrderLevel(key, 50), 0);
  EXPECT_EQ(off.CallInkOrder(Status({0}), 0), 0);
  EXPECT_TRUE(starter.lines.empty());
  // The refused init and reset must leave the record alone: a reset for 50 would have turned this
  // 5 into 20.
  EXPECT_EQ(Record().QueryDword(L"InkOrderLevel_1", 0), 5u);

  // No ordering program: nothing to start, and that is no failure.
  CInkOrder noProgram(info, L"", L"T1");
  EXPECT_EQ(noProgram.CallInkOrder(Status({0}), 0), 1);
  EXPECT_EQ(noProgram.CheckPopupState(key), 0);
  EXPECT_TRUE(starter.lines.empty());
}

// Init fills only the levels that are absent, so a level already lowered survives it. A reset
// overwrites all eight: for a minimum of 15 it stores 10, also over the 5 kept at the third ink.
TEST_F(InkOrderWineTest, LevelsInitResetAndTheOrderingKey) {
  CInkOrder order(info, L"order.exe", L"T1");
  Record().SetDword(L"InkOrderLevel_3", 5);
  ASSERT_EQ(order.InitInkOrderLevel(key), 1);
  EXPECT_EQ(Record().QueryDword(L"InkOrderLevel_1", 0), 20u);
  EXPECT_EQ(Record().QueryDword(L"InkOrderLevel_3", 0), 5u);  // present ones stay
  // The lowest stored value decides, so the single 5 outweighs the seven levels of 20.
  EXPECT_EQ(order.GetInkOrderLevel(key), 5u);
  EXPECT_EQ(order.ResetInkOrderLevel(key, 15), 1);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(Record().QueryDword((L"InkOrderLevel_" + std::to_wstring(i)).c_str(), 0), 10u);
  EXPECT_EQ(order.GetInkOrderLevel(key + L"_missing"), 0xFFFFFFFFu);
  // A program path without a backslash is the program's name.
  EXPECT_EQ(order.PopupMutexName(L"P1"), L"/P P1/M order.exe");
  // A program name of 300 characters would make too long a mutex name; the result is empty rather
  // than shortened, which could match another program's name.
  EXPECT_EQ(CInkOrder(info, std::wstring(300, L'x'), L"T1").PopupMutexName(key), L"");

  EXPECT_TRUE(CInkOrder::IsInkOrderUrl(info.DriverName));
  EXPECT_FALSE(CInkOrder::IsInkOrderUrl(info.DriverName + L" none"));
  EXPECT_EQ(CInkOrder::GetBtnWhereToBuy(info.DriverName), L"");
  Url().SetString(L"Custom_BtnWhereToBuy", L"Where to buy");
  EXPECT_EQ(CInkOrder::GetBtnWhereToBuy(info.DriverName), L"Where to buy");
  // An over-long text reads as empty, the same as an absent one, and is not cut to size.
  Url().SetString(L"Custom_BtnWhereToBuy", std::wstring(200, L'y').c_str());  // longer than the value may be
  EXPECT_EQ(CInkOrder::GetBtnWhereToBuy(info.DriverName), L"");
}

TEST_F(InkOrderWineTest, PromptAnswersReachThePrintersRecord) {
  std::wstring path;
  // This key is separate from the one behind Record(): the prompt finds it by printer name, and
  // TearDown does not cover it.
  ASSERT_EQ(CreateMonitoringTargetKey(info.PrinterName, kTargetByPrinter, path), 0);
  Win32InkOrderSettings settings(info);
  CInkOrderInfo prompt(settings);
  // The record holds bare pointers into the strings of `info`, so those must stay alive and
  // unchanged while it is in use. Type 5 was offered at the second border, hence the third, 5, is
  // stored by the reminder.
  const InkOrderExpInfo record{info.PrinterName.c_str(), info.DriverName.c_str(), L"USB001", L"RKV-T100", 5,
                               L"0900", L"", L"T1", L"", nullptr};
  // Both lookups fail, yet the record is still built and the answers still work; only texts are
  // lost. The overrides may be private because they are called through the base class.
  class NoResources : public InkOrderResources {
    bool LoadText(int, std::wstring&) const override { return false; }
    bool CartridgeTexts(const std::wstring&, const std::array<uint16_t, kMaxOrderInks>&, int, std::wstring&,
                        std::wstring&) const override {
      return false;
    }
  } resources;
  ASSERT_EQ(prompt.ReBuildOrderInfo(&resources, &record), 1);
  EXPECT_EQ(prompt.SetRemindLevel(), 1);
  prompt.DisableInkOrder();
  CRegistryKey target(HKEY_CURRENT_USER, path.c_str(), false, KEY_READ);
  EXPECT_EQ(target.QueryDword(L"InkOrderLevel_8", 0), 5u);
  EXPECT_EQ(target.QueryDword(L"InkOrderDisable", 0), 1u);
  prompt.SetEnablePopup(1);
  // The switch is written under the monitored printer's CurrentUserKey, not beside the levels in
  // the target's key.
  EXPECT_EQ(Record().QueryDword(L"IoEnablePopup", 0), 1u);
  const std::wstring base = kPrinterTargetsKey;
  // The deletion wants the path relative to the base key; the added 1 skips the backslash between
  // them.
  DeleteTargetTree(base, path.substr(base.size() + 1));
}

// A printer's record that holds none of the values: every ink's last level
// reads 100 and the stored level reads absent (above every border).
TEST_F(InkOrderWineTest, ARecordWithoutValuesReadsTheDefaults) {
  CInkOrder order(info, L"order.exe", L"T1");
  ASSERT_TRUE(Record().IsOpen());
  EXPECT_EQ(order.GetInkOrderLevel(key), 0xFFFFFFFFu);
  // A last level of 100 makes the first real reading a fall or a standstill, so a new record does
  // not begin with a refill unless an ink reports a special state above 100.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(order.GetInkOrderLast(key, L"InkOrderLast_" + std::to_wstring(i)), 100u);
}

}  // namespace
}  // namespace pellark
