// The ink-monitor popup under wine, on the fifth test driver (its status
// data file names the ink monitor) and a printer key of this test's own:
// statuses in a row start each ink's monitor once per state, the machine's
// switches, a shown monitor's mutex, a start that fails, and the launch file
// and command line the monitor gets.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/ui/dialogs/ink_monitor/ink_monitor.h"
#include "monitor/ui/dialogs/ink_monitor/tests/ink_statuses.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/fifth_driver.h"
#include "testing/harness/pellark/recording_starter.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

constexpr wchar_t kMonitorProgram[] = L"C:\\Program Files\\Ink Monitor\\INKMON.EXE";

// Black, cyan, magenta and yellow in slots 0 to 3.
StatusBuff Status(uint8_t error, const std::vector<uint8_t>& remains, const std::vector<uint8_t>& warnings) {
  return InkStatus(error, remains, warnings, {0x01, 0x03, 0x04, 0x05});
}

class InkMonitorPopup : public ::testing::Test {
 protected:
  InkMonitorPopup()
      : dataFile_({"REGENTER=1,\"INKMONITOR_NAME\",\"C:\\Program Files\\Ink Monitor\\INKMON.EXE\""}) {
    target_.names = {fixtures::kTestPrinterG, fixtures::kTestDriver5, L"FILE:", fixtures::kTestModelW};
    target_.printerKey = L"Software\\PellarkTests\\" + pellark_test::UniqueName(L"InkMonitor");
    target_.inkCount = 4;
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, MachineKeyPath().c_str());
  }
  ~InkMonitorPopup() override {
    for (const std::wstring& line : starter_.lines) ::DeleteFileW(LaunchFileOfCommandLine(line).c_str());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, target_.printerKey.c_str());
    CRegistryKey(HKEY_LOCAL_MACHINE, L"software\\NAVIR", false, KEY_ALL_ACCESS)
        .RecurseDeleteKey((std::wstring(fixtures::kTestDriver5) + L" IC_JP").c_str());
  }

  std::wstring MachineKeyPath() const { return InkMonitorMachineKey(fixtures::kTestDriver5); }
  void SetMachine(const wchar_t* name, DWORD value) {
    CRegistryKey(HKEY_LOCAL_MACHINE, MachineKeyPath().c_str(), true).SetDword(name, value);
  }
  DWORD Machine(const wchar_t* name) {
    return CRegistryKey(HKEY_LOCAL_MACHINE, MachineKeyPath().c_str(), false).QueryDword(name, 99);
  }
  DWORD User(const wchar_t* name) {
    return CRegistryKey(HKEY_CURRENT_USER, (target_.printerKey + L"\\IC_JP").c_str(), false).QueryDword(name, 99);
  }
  DWORD Slot(uint32_t slot, const wchar_t* name) {
    return CRegistryKey(HKEY_CURRENT_USER, InkSlotKeyPath(target_.printerKey, slot).c_str(), false)
        .QueryDword(name, 99);
  }
  std::wstring SlotColor(uint32_t slot) {
    return CRegistryKey(HKEY_CURRENT_USER, InkSlotKeyPath(target_.printerKey, slot).c_str(), false)
        .QueryString(L"Color", L"?");
  }
  void Run(const StatusBuff& status) { PopupInkMonitor(target_, &status); }
  // The kind and slot of each monitor started, from its launch file.
  std::vector<std::wstring> Started() {
    std::vector<std::wstring> out;
    for (const std::wstring& line : starter_.lines) {
      std::vector<uint8_t> bytes;
      TempFile::Read(LaunchFileOfCommandLine(line), 4096, bytes);
      const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
      const size_t kind = text.find(L"/PS \"");
      const size_t slot = text.find(L"/X \"");
      out.push_back(kind == std::wstring::npos || slot == std::wstring::npos
                        ? L"?"
                        : text.substr(kind + 5, 1) + text.substr(slot + 4, 2));
    }
    return out;
  }

  pellark_test::FifthDriverDataFile dataFile_;
  InkMonitorTarget target_;
  pellark_test::RecordingStarter starter_;
  common::SeamSlot<ProcessStarter>::Override starterOverride_{ProcessStarterSeam(), starter_};
};

TEST_F(InkMonitorPopup, EachInkOncePerState) {
  ASSERT_TRUE(dataFile_.ok());
  Run(Status(0, {50, 10, 50, 50}, {0x11}));  // cyan low
  Run(Status(0, {50, 9, 50, 50}, {0x11}));   // still low: not again
  EXPECT_EQ(Slot(1, L"Popup"), 1u);
  Run(Status(0x05, {50, 0, 50, 50}, {}));    // cyan ends: once more
  Run(Status(0x05, {50, 0, 50, 50}, {0x11}));  // and never a third time
  EXPECT_EQ(Slot(1, L"Popup"), 2u);
  EXPECT_EQ(Started(), (std::vector<std::wstring>{L"L01", L"E01"}));
  EXPECT_EQ(SlotColor(0), L"BK");
  EXPECT_EQ(SlotColor(3), L"Y");
  EXPECT_EQ(Slot(0, L"InkRemain"), 50u);
  EXPECT_EQ(Slot(1, L"InkRemain"), 0u);

  // A new cyan cartridge, then low again: the monitor starts again.
  Run(Status(0, {50, 100, 50, 50}, {}));
  EXPECT_EQ(Slot(1, L"Popup"), 0u);
  Run(Status(0, {50, 10, 50, 50}, {0x11}));
  EXPECT_EQ(Started().size(), 3u);
  EXPECT_EQ(User(L"Disable"), 0u);
}

TEST_F(InkMonitorPopup, TheLaunchFileAndTheCommandLine) {
  ASSERT_TRUE(dataFile_.ok());
  Run(Status(0, {50, 50, 10, 50}, {0x12}));
  ASSERT_EQ(starter_.lines.size(), 1u);
  const std::wstring& line = starter_.lines[0];
  const std::wstring file = LaunchFileOfCommandLine(line);
  EXPECT_EQ(line, L"\"" + std::wstring(kMonitorProgram) + L"\" /FU \"" + file + L"\"");
  std::vector<uint8_t> bytes;
  ASSERT_EQ(TempFile::Read(file, 4096, bytes), 1);
  const std::wstring expected = L"/PPOP\n /p\"Test Printer G\"\n /d\"RKV Test Driver 5\"\n /o\"FILE:\"\n"
                                L" /m\"RKV-T100\"\n /PS \"L\"\n /X \"02\"\n";
  // The file holds the text and its terminating zero (Read adds two zero bytes).
  ASSERT_EQ(bytes.size(), (expected.size() + 1) * 2 + 2);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), expected.size() + 1),
            expected + std::wstring(1, L'\0'));
}

TEST_F(InkMonitorPopup, TheMachineSwitches) {
  ASSERT_TRUE(dataFile_.ok());
  Run(Status(0, {10, 50, 50, 50}, {0x10}));
  ASSERT_EQ(Started().size(), 1u);

  // Initialize forgets every slot, and is cleared where it was set.
  SetMachine(L"Initialize", 1);
  Run(Status(0, {10, 50, 50, 50}, {0x10}));
  EXPECT_EQ(Machine(L"Initialize"), 0u);
  EXPECT_EQ(User(L"Initialize"), 0u);
  EXPECT_EQ(Started().size(), 2u) << "the forgotten slot's monitor starts again";

  // Disable: no monitor, and nothing of the slots is kept.
  SetMachine(L"Disable", 1);
  Run(Status(0x05, {0, 50, 50, 50}, {}));
  EXPECT_EQ(User(L"Disable"), 1u);
  EXPECT_EQ(Started().size(), 2u);
  EXPECT_EQ(Slot(0, L"InkRemain"), 10u);
}

TEST_F(InkMonitorPopup, AnUnknownInkCodeEndsTheCheck) {
  ASSERT_TRUE(dataFile_.ok());
  StatusBuff status = Status(0x05, {0, 0, 0, 0}, {});
  status.wInkCode[2] = 0x02;
  Run(status);
  EXPECT_TRUE(starter_.lines.empty());
  EXPECT_EQ(SlotColor(1), L"C");
  EXPECT_EQ(SlotColor(2), L"?") << "the unknown slot's key is made, but nothing is written";
  EXPECT_EQ(Slot(3, L"Popup"), 99u);
  PopupInkMonitor(target_, nullptr);  // no status: nothing, no crash
  EXPECT_TRUE(starter_.lines.empty());
}

TEST_F(InkMonitorPopup, AShownMonitorOrAFailedStart) {
  ASSERT_TRUE(dataFile_.ok());
  {
    // The monitor of slot 0 is up (its program holds the mutex).
    common::UniqueHandle shown(::CreateMutexW(nullptr, FALSE, InkMonitorMutexName(fixtures::kTestPrinterG, 0).c_str()));
    ASSERT_TRUE(shown);
    Run(Status(0x05, {0, 50, 50, 50}, {}));
    EXPECT_TRUE(starter_.lines.empty());
    EXPECT_EQ(Slot(0, L"Popup"), 0u);
  }
  starter_.answer = false;
  Run(Status(0x05, {0, 50, 50, 50}, {}));
  ASSERT_EQ(starter_.lines.size(), 1u);
  EXPECT_FALSE(pellark_test::PathExists(LaunchFileOfCommandLine(starter_.lines[0])))
      << "the launch file of a failed start is deleted";
  EXPECT_EQ(Slot(0, L"Popup"), 0u);
  starter_.answer = true;
  Run(Status(0x05, {0, 50, 50, 50}, {}));
  EXPECT_EQ(Slot(0, L"Popup"), 2u);
}

TEST_F(InkMonitorPopup, ExecChecksTheSlotsRecord) {
  ASSERT_TRUE(dataFile_.ok());
  CInkMonitor monitor;
  EXPECT_FALSE(monitor.InkMonitorExec(target_.names, target_.printerKey, kInkMonitorLow, 5)) << "no record";
  EXPECT_EQ(monitor.Slot(), 5u);
  CRegistryKey(HKEY_CURRENT_USER, InkSlotKeyPath(target_.printerKey, 5).c_str(), true).SetDword(L"IsPopup", 1);
  EXPECT_FALSE(monitor.InkMonitorExec(target_.names, target_.printerKey, kInkMonitorEnd, 5)) << "switched off";
  CRegistryKey(HKEY_CURRENT_USER, InkSlotKeyPath(target_.printerKey, 5).c_str(), true).SetDword(L"IsPopup", 0);
  InkMonitorNames noPort = target_.names;
  noPort.port.clear();
  EXPECT_FALSE(monitor.InkMonitorExec(noPort, target_.printerKey, kInkMonitorEnd, 5));
  EXPECT_TRUE(starter_.lines.empty());
  EXPECT_TRUE(monitor.InkMonitorExec(target_.names, target_.printerKey, kInkMonitorEnd, 5));
  EXPECT_EQ(Slot(5, L"Popup"), 2u);
}

}  // namespace
}  // namespace pellark
