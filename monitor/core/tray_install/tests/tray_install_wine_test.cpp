// The tray agent's start-up entry and the installer's pieces under wine:
// the Run value and its command file, the removal of a former command file,
// the records the installer makes, the agent's command lines (through the
// process-start seam) and the wait for the ordering key, plain or
// redirected (clock seam).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/launch/launch_param_file.h"
#include "monitor/core/launch/launch_params.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/core/tray_install/startup_entry.h"
#include "monitor/core/tray_install/tray_install.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/recording_starter.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;

using pellark_test::RecordingStarter;

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Pairs the bytes low byte first, so 2F 00 becomes "/", and stops at the first zero character so
// that the zero bytes TempFile::Read appends stay out of the text. An odd last byte is dropped.
std::wstring FileText(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  TempFile::Read(path, 1 << 16, bytes);
  std::wstring text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const wchar_t c = static_cast<wchar_t>(bytes[i] | bytes[i + 1] << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

// The quoted text after "/FU" of a command line.
std::wstring FileOf(const std::wstring& line) {
  // Starting the search at /FU skips the quotes around the agent's path: in "agent.exe" /FU "kept"
  // the result is kept, not agent.exe. The line has to contain /FU, which TearDown checks before
  // it calls this.
  const size_t open = line.find(L'"', line.find(L"/FU"));
  return line.substr(open + 1, line.find(L'"', open + 1) - open - 1);
}

// Each test works on one Run value under a name of its own and on the user's printer records,
// which are wiped before and after it. The Run key itself is shared with the rest of the session,
// so only that one value is ever removed from it.
class TrayInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
    valueName_ = pellark_test::UniqueName(L"Tray Test Printer");
  }
  void TearDown() override {
    CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS);
    // The Run value is the only place that names the command file, so it is read and the file
    // deleted before the value goes. The other order would leave the file in the temporary folder.
    const std::wstring value = run.QueryString(valueName_.c_str(), L"", 0);
    if (value.find(L"/FU") != std::wstring::npos) ::DeleteFileW(FileOf(value).c_str());
    run.DeleteValue(valueName_.c_str());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
  }
  std::wstring RunValue() const {
    return CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_READ).QueryString(valueName_.c_str(), L"", 0);
  }
  void SetRunValue(const std::wstring& text) {
    CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, true, KEY_ALL_ACCESS).SetString(valueName_.c_str(), text.c_str());
  }
  std::wstring valueName_;
};

TEST_F(TrayInstall, StartupEntryWithItsCommandFile) {
  // The printer name is empty and the port argument carries valueName_, so the entry has to fall
  // back to the port for its name.
  ASSERT_EQ(RegStartupEntry(1, L"", kTestDriver, valueName_, kTestModelW), 1);
  const std::wstring first = RunValue();
  std::wstring agent;
  ASSERT_TRUE(GetIconExePath(agent, kTestDriver, kTestModelW, L""));
  const std::wstring file = FileOf(first);
  EXPECT_EQ(first, L"\"" + agent + L"\" /FU \"" + file + L"\" /EF \"HKCU\"");
  // rfind with position 0 can match only at the very start, which makes this a "begins with" test:
  // the file has to lie directly under the temporary folder with the agent's prefix.
  EXPECT_EQ(file.rfind(TemporaryFolder() + kTempFilePrefix, 0), 0u);
  // A printer known only by its port: the value and the file name the port.
  const std::wstring text = FileText(file);
  EXPECT_NE(text.find(L"\"" + valueName_ + L"\"\n"), std::wstring::npos)
      << pellark_test::Narrow(text);
  EXPECT_NE(text.find(L"\"RKV-T100\"\n"), std::wstring::npos) << pellark_test::Narrow(text);
  // Registering again replaces the file; unregistering removes value and file.
  ASSERT_EQ(RegStartupEntry(1, L"", kTestDriver, valueName_, kTestModelW), 1);
  // The name of the first file was taken from the old Run value before the second call, so this
  // shows that the old file is gone rather than merely no longer named.
  EXPECT_FALSE(Exists(file));
  const std::wstring second = FileOf(RunValue());
  // The replacement must exist while the Run value names it, since the agent reads its parameters
  // from there at the next logon.
  EXPECT_TRUE(Exists(second));
  ASSERT_EQ(RegStartupEntry(0, L"", kTestDriver, valueName_, kTestModelW), 1);
  EXPECT_EQ(RunValue(), L"");
  EXPECT_FALSE(Exists(second));
  // Without a Run value nothing changes.
  EXPECT_EQ(RegStartupEntry(0, L"", kTestDriver, valueName_, kTestModelW), 1);
}

TEST_F(TrayInstall, StartupEntryKeptWhenNoCommandFileCanBeMade) {
  // A hand-written entry with a recognisable file name: if the failing call rewrote or cleared the
  // value, the comparison below would show it.
  SetRunValue(L"\"agent.exe\" /FU \"kept\" /EF \"HKCU\"");
  // A driver without an agent: no new entry, and the present one stays.
  EXPECT_EQ(RegStartupEntry(1, L"", L"No Such Driver", valueName_, kTestModelW), 0);
  EXPECT_EQ(RunValue(), L"\"agent.exe\" /FU \"kept\" /EF \"HKCU\"");
}

TEST_F(TrayInstall, FormerCommandFileRemovedOnlyFromTheTemporaryFolder) {
  pellark_test::TempFolder elsewhere;
  struct Row {
    const char* name;
    bool quotedAgent;
    bool inTemp;
    bool deleted;
  };
  // The agent's quoting matters to the parsing: with an unquoted agent the file is the first
  // quoted text of the line, with a quoted one it is the second. The last row shows that a file
  // elsewhere survives even when the line is well formed.
  const Row rows[] = {
      {"agent unquoted, file in the temporary folder", false, true, true},
      {"agent quoted, file in the temporary folder", true, true, true},
      {"file outside the temporary folder", true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::wstring file;
    if (row.inTemp) {
      // The object ends with this block while its file has to stay, as the check below the block
      // confirms: a TempFile does not delete its file when it is destroyed.
      TempFile temp;
      ASSERT_EQ(temp.CreateName(), 1);
      file = temp.FileName();
    } else {
      // The name looks like one of the agent's own command files, so only the folder can be the
      // reason that it is kept.
      file = elsewhere.File(L"K_S1.tmp");
      ::CloseHandle(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    ASSERT_TRUE(Exists(file));
    const std::wstring agent = elsewhere.File(L"agent.exe");
    SetRunValue((row.quotedAgent ? L"\"" + agent + L"\"" : agent) + L" /FU \"" + file + L"\" /EF \"HKCU\"");
    DelOldIconRegFile(HKEY_CURRENT_USER, kRunKeyPath, valueName_);
    EXPECT_EQ(Exists(file), !row.deleted);
    ::DeleteFileW(file.c_str());
  }
}

TEST_F(TrayInstall, AgentCommandLines) {
  RecordingStarter starter;
  // Installed before the first start, so no agent process is created and each command line lands
  // in starter.lines. The override lasts until the end of the test.
  common::SeamSlot<ProcessStarter>::Override use(ProcessStarterSeam(), starter);
  std::wstring agent;
  ASSERT_TRUE(GetIconExePath(agent, kTestDriver, kTestModelW, kTestPrinterA));
  ASSERT_EQ(StartTrayIconExe(0, kTestPrinterA, kTestDriver, L"USB001", kTestModelW), 1);
  ASSERT_EQ(starter.lines.size(), 1u);
  const std::wstring name = FileOf(starter.lines[0]);
  // Unlike the Run value, a direct start carries no /EF "HKCU" after the file name.
  EXPECT_EQ(starter.lines[0], L"\"" + agent + L"\" /FU \"" + name + L"\"");
  EXPECT_EQ(name.find(L'\\'), std::wstring::npos);  // the agent looks in the temporary folder
  // The first argument, 0, is what puts the /R line into the command file.
  EXPECT_NE(FileText(TemporaryFolder() + name).find(L"/R\n"), std::wstring::npos);
  ::DeleteFileW((TemporaryFolder() + name).c_str());
  // A start that fails leaves no command file behind.
  starter.answer = false;
  EXPECT_EQ(StartTrayIconExe(1, kTestPrinterA, kTestDriver, L"USB001", kTestModelW), 0);
  // The failed start is recorded too, as the second line, which is how the test learns the name of
  // the file that should be gone.
  EXPECT_FALSE(Exists(TemporaryFolder() + FileOf(starter.lines[1])));
}

TEST_F(TrayInstall, MonitoringRecordFoundBehindAGap) {
  std::wstring p0, p1, p2;
  ASSERT_EQ(CreateMonitoringTargetKey(L"First", kTargetByPrinter, p0), 0);
  ASSERT_EQ(CreateMonitoringTargetKey(L"Second", kTargetByPrinter, p1), 0);
  ASSERT_EQ(CreateMonitoringTargetKey(L"Third", kTargetByPrinter, p2), 0);
  // Removing the middle record leaves first, gap, third. A search that stopped at the gap would
  // miss "Third" and create a second record for the same printer.
  ASSERT_EQ(DeleteRegistryTree(p1), 0);  // a free number before the third record
  std::wstring path;
  // The name is given in lower case to show that records match without regard to case. The result
  // is the length of the path, not a status of 0 or 1.
  EXPECT_EQ(CreateMonitoringReg(L"third", path, 260), static_cast<int>(p2.size()));
  EXPECT_EQ(path, p2);
  EXPECT_EQ(CreateMonitoringReg(L"New Printer", path, 260), static_cast<int>(p1.size()));
  EXPECT_EQ(path, p1);  // the lowest free number
  // A limit of 10 leaves room for nine characters and the closing zero, far less than any record
  // path needs.
  EXPECT_EQ(CreateMonitoringReg(L"Another", path, 10), -1);  // does not fit the buffer
  EXPECT_EQ(InvalidateMonitoringRecord(p0), 0);
  EXPECT_FALSE(CRegistryKey(HKEY_CURRENT_USER, p0.c_str(), false, KEY_READ).IsOpen());
  // The record went with the first call, so there is no key left to open and the second call
  // reports -1. Deleting the absent tree fails in the same way.
  EXPECT_EQ(InvalidateMonitoringRecord(p0), -1);
  EXPECT_EQ(DeleteRegistryTree(p0), -1);
}

TEST_F(TrayInstall, TrayIconPreferenceOfTheRecord) {
  std::wstring path;
  ASSERT_GE(CreateMonitoringReg(kTestPrinterA, path, 260), 0);
  DWORD enable = 7;
  // A new record has Name, Setting and Timer but no TrayIconEnable, so the printer is found and
  // the preference still counts as missing.
  EXPECT_EQ(GetTrayIconInfo(kTestPrinterA, &enable), 0);
  CRegistryKey(HKEY_CURRENT_USER, path.c_str(), false, KEY_ALL_ACCESS).SetDword(L"TrayIconEnable", 1);
  EXPECT_EQ(GetTrayIconInfo(L"test printer a", &enable), 1);
  EXPECT_EQ(enable, 1u);
}

TEST_F(TrayInstall, OrderingKeyWaitedForThreeSeconds) {
  // The fixed clock adds up the requested sleeps in slept instead of waiting, so three rounds of
  // 1000 ms show as 3000 and the test takes no real time.
  common::FixedClock clock;
  common::SeamSlot<common::Clock>::Override use(common::ClockSeam(), clock);
  CheckInkOrderReg(L"No Such Driver");
  EXPECT_EQ(clock.slept, 3000u);
  clock.slept = 0;
  const std::wstring driver = pellark_test::UniqueName(L"Ordering Driver");
  const std::wstring key = L"software\\NAVIR\\" + driver + L" IO_URL";
  // The temporary object creates the key and closes it at the end of the statement. The key stays
  // in the registry until it is deleted below.
  CRegistryKey(HKEY_LOCAL_MACHINE, key.c_str(), true, KEY_ALL_ACCESS);
  CheckInkOrderReg(driver);
  // A key that is already there is seen by the check before the loop, so not one sleep is asked
  // for.
  EXPECT_EQ(clock.slept, 0u);
  CRegistryKey(HKEY_LOCAL_MACHINE, L"software\\NAVIR", false, KEY_ALL_ACCESS)
      .RecurseDeleteKey((driver + L" IO_URL").c_str());
}

TEST_F(TrayInstall, OrderingKeyFoundThroughTheRedirection) {
  common::FixedClock clock;
  common::SeamSlot<common::Clock>::Override use(common::ClockSeam(), clock);
  // Bound as the installer's export binds it; the stand-in finds keys below
  // "TrovaskStandIn\" first, where the plain registry does not look.
  ScopedRedirection redirection(kRedirByDriver, kTestDriver);
  ASSERT_EQ(redirection.result(), 1);
  const std::wstring driver = pellark_test::UniqueName(L"Ordering Driver");
  const std::wstring key = L"TrovaskStandIn\\software\\NAVIR\\" + driver + L" IO_URL";
  ASSERT_TRUE(CRegistryKey(HKEY_LOCAL_MACHINE, key.c_str(), true, KEY_ALL_ACCESS).IsOpen());
  CheckInkOrderReg(driver);
  EXPECT_EQ(clock.slept, 0u);
  CRegistryKey(HKEY_LOCAL_MACHINE, L"TrovaskStandIn\\software\\NAVIR", false, KEY_ALL_ACCESS)
      .RecurseDeleteKey((driver + L" IO_URL").c_str());
}

TEST_F(TrayInstall, IconInstallOfADriverWithoutHostProgram) {
  // No printer of the driver runs under this program's name: nothing is
  // made, and the mutex is free again afterwards.
  common::FixedClock clock;
  // Should a printer get through after all, the wait for the ordering key would then cost no real
  // time.
  common::SeamSlot<common::Clock>::Override use(common::ClockSeam(), clock);
  EXPECT_EQ(InstallTrayIcons(L"", kTestDriver, L""), 1);
  EXPECT_EQ(InstallTrayIcons(L"Test Printer A ,USB001", kTestDriver, kTestModelW), 1);
  CRegistryKey base(HKEY_CURRENT_USER, kPrinterTargetsKey, false, KEY_READ);
  // Record names are enumerated from index 0, so an empty first name means that there is no record
  // at all.
  EXPECT_TRUE(base.EnumKey(0).empty());
  HANDLE mutex = ::OpenMutexW(SYNCHRONIZE, FALSE, kIconInstallMutex);
  // A named mutex disappears with its last handle. A null result therefore shows that the
  // installer closed its handle, not just that it released ownership.
  EXPECT_EQ(mutex, nullptr);
  if (mutex) ::CloseHandle(mutex);
}

}  // namespace
}  // namespace pellark
