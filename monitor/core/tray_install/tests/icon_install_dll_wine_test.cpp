// The installer's export through the built pellark.dll under wine: the
// fifth test driver's status data file, written here, names the launch
// logger as the tray agent and this test program as the driver's host
// program. Every printer of the driver, or the one the option names, gets
// its record with the model's defaults, its Run value with a command file,
// and a started agent; a printer whose preference cannot be read ends the
// walk. The temporary folder is the test's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/launch/launch_params.h"
#include "monitor/core/launch/temp_file.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/spooler/printer_records.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/core/tray_install/startup_entry.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/fifth_driver.h"
#include "testing/harness/pellark/held_redirected_open.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;
using pellark_test::Narrow;

std::wstring ThisProgram() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

std::wstring Logger() { return fixtures::ProgramFolder() + L"standin_launch_logger.exe"; }

std::vector<uint8_t> Bytes(const std::wstring& path) {
  std::vector<uint8_t> contents;
  TempFile::Read(path, 1 << 16, contents);
  while (contents.size() >= 2 && contents[contents.size() - 1] == 0 && contents[contents.size() - 2] == 0) {
    contents.resize(contents.size() - 2);  // the reader's two zero bytes
  }
  return contents;
}

// The quoted text after "/FU".
std::wstring FileOf(const std::wstring& line) {
  const size_t open = line.find(L'"', line.find(L"/FU"));
  if (open == std::wstring::npos) return std::wstring();
  return line.substr(open + 1, line.find(L'"', open + 1) - open - 1);
}

class IconInstallDll : public ::testing::Test {
 protected:
  void SetUp() override {
    common::UniqueModule dll(::LoadLibraryW((fixtures::ProgramFolder() + L"pellark.dll").c_str()));
    ASSERT_TRUE(dll);
    install_ = reinterpret_cast<PrIconInstallFn>(reinterpret_cast<void*>(::GetProcAddress(dll.get(), "PrIconInstall")));
    ASSERT_NE(install_, nullptr);
    dll_ = std::move(dll);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
    // The test's own temporary folder for every command file.
    wchar_t old[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"TMP", old, MAX_PATH);
    oldTmp_ = old;
    ::SetEnvironmentVariableW(L"TMP", (temp_.path() + L"\\").c_str());
    ::SetEnvironmentVariableW(L"LAUNCH_LOG", temp_.File(L"launch.log").c_str());
    WriteDataFile(pellark_test::FifthDriverProfile::kFirstModels);
    ASSERT_TRUE(dataFile_->ok());
    CRegistryKey(HKEY_LOCAL_MACHINE, kOrderingKey, true, KEY_ALL_ACCESS);  // no wait for the ordering key
  }
  void TearDown() override {
    dataFile_.reset();
    CRegistryKey run(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_ALL_ACCESS);
    run.DeleteValue(kTestPrinterG);
    run.DeleteValue(kTestPrinterH);
    CRegistryKey(HKEY_LOCAL_MACHINE, L"software\\NAVIR", false, KEY_ALL_ACCESS)
        .RecurseDeleteKey(L"RKV Test Driver 5 IO_URL");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
    if (agentStarted_) WaitForLog();  // a started agent is done with the folder before it goes
    ::SetEnvironmentVariableW(L"LAUNCH_LOG", nullptr);
    ::SetEnvironmentVariableW(L"TMP", oldTmp_.empty() ? nullptr : oldTmp_.c_str());
  }

  // The driver's data file names the launch logger as the agent and this
  // program as the host.
  void WriteDataFile(pellark_test::FifthDriverProfile profile) {
    dataFile_.reset();
    dataFile_ = std::make_unique<pellark_test::FifthDriverDataFile>(
        std::vector<std::string>{"REGENTER=1,\"K_SICN\",\"" + Narrow(Logger()) + "\"",
                                 "REGENTER=1,\"DepExe\",\"" + Narrow(ThisProgram()) + "\""},
        profile);
  }
  bool WaitForLog() {
    const std::wstring log = temp_.File(L"launch.log");
    for (int i = 0; i < 1200; ++i) {  // a wine process's start: up to a minute on a busy machine
      if (::GetFileAttributesW(log.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
      ::Sleep(50);
    }
    return false;
  }
  std::wstring LogLine() {
    const std::vector<uint8_t> bytes = Bytes(temp_.File(L"launch.log"));
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  }
  static std::wstring RunValue(const wchar_t* name) {
    return CRegistryKey(HKEY_CURRENT_USER, kRunKeyPath, false, KEY_READ).QueryString(name, L"", 0);
  }
  static DWORD RecordValue(const wchar_t* printer, const wchar_t* name) {
    std::wstring path;
    if (GetTargetPrnKey(printer, kTargetByPrinter, path) != 0) return 0xDEAD;
    return CRegistryKey(HKEY_CURRENT_USER, path.c_str(), false, KEY_READ).QueryDword(name, 0xBEEF);
  }

  static constexpr wchar_t kOrderingKey[] = L"software\\NAVIR\\RKV Test Driver 5 IO_URL";
  pellark_test::TempFolder temp_;
  std::wstring oldTmp_;
  std::unique_ptr<pellark_test::FifthDriverDataFile> dataFile_;
  bool agentStarted_ = true;  // false: the test started none
  common::UniqueModule dll_;
  PrIconInstallFn install_ = nullptr;
};

// The Run value's command: the quoted agent, its command file, the flag that
// tells the agent the file is its own.
void ExpectRunValue(const std::wstring& value, const std::wstring& printer, const std::wstring& folder) {
  const std::wstring file = FileOf(value);
  EXPECT_EQ(value, L"\"" + Logger() + L"\" /FU \"" + file + L"\" /EF \"HKCU\"");
  EXPECT_EQ(file.rfind(folder + L"\\K_S", 0), 0u) << Narrow(file);
  EXPECT_EQ(Bytes(file), LaunchFileBytes(L"/P" + std::to_wstring(printer.size()) + L" \"" + printer +
                                         L"\"\n/O5 \"FILE:\"\n/M \"RKV-T100\""));
}

TEST_F(IconInstallDll, EveryPrinterOfTheDriver) {
  EXPECT_EQ(install_(L"", kTestDriver5, L""), 1);
  for (const wchar_t* printer : {kTestPrinterG, kTestPrinterH}) {
    SCOPED_TRACE(Narrow(printer));
    ExpectRunValue(RunValue(printer), printer, temp_.path());
    EXPECT_EQ(RecordValue(printer, L"TrayIconEnable"), 1u);  // the model's default
    EXPECT_EQ(RecordValue(printer, L"Setting"), 0u);
  }
  EXPECT_TRUE(WaitForLog());
  // Printers of other drivers are left alone.
  EXPECT_EQ(RunValue(kTestPrinterA), L"");
  EXPECT_EQ(RecordValue(kTestPrinterA, L"Setting"), 0xDEADu);
}

TEST_F(IconInstallDll, OnlyThePrinterTheOptionNames) {
  EXPECT_EQ(install_(L"Test Printer G ,USB001", kTestDriver5, L"RKV-T100"), 1);
  ExpectRunValue(RunValue(kTestPrinterG), kTestPrinterG, temp_.path());
  EXPECT_EQ(RunValue(kTestPrinterH), L"");
  EXPECT_EQ(RecordValue(kTestPrinterH, L"Setting"), 0xDEADu);
  // The agent was started with its own command file.
  ASSERT_TRUE(WaitForLog());
  const std::wstring line = LogLine();
  EXPECT_EQ(line, L"\"" + Logger() + L"\" /FU \"" + FileOf(line) + L"\"");
  EXPECT_EQ(Bytes(temp_.File(L"launch.log.param")),
            LaunchFileBytes(L"/P14 \"Test Printer G\"\n/M8 \"RKV-T100\"\n/I\n"));
}

TEST_F(IconInstallDll, WalkEndsAtAPrinterWhosePreferenceCannotBeRead) {
  // Without a profile no printer's defaults are written, so the first
  // printer of the driver has no tray preference: the printers after it are
  // not handled at all.
  WriteDataFile(pellark_test::FifthDriverProfile::kNone);
  ASSERT_TRUE(dataFile_->ok());
  agentStarted_ = false;
  std::vector<std::wstring> ofTheDriver;
  for (const PrinterEntry& p : EnumLocalPrinters().printers) {
    if (::lstrcmpiW(p.driver.c_str(), kTestDriver5) == 0) ofTheDriver.push_back(p.name);
  }
  ASSERT_EQ(ofTheDriver.size(), 2u);
  EXPECT_EQ(install_(L"", kTestDriver5, L""), 1);
  for (const std::wstring& printer : ofTheDriver) {
    SCOPED_TRACE(Narrow(printer));
    EXPECT_EQ(RunValue(printer.c_str()), L"");
  }
  EXPECT_EQ(RecordValue(ofTheDriver[1].c_str(), L"Setting"), 0xDEADu) << "the second printer was handled";
}

TEST_F(IconInstallDll, SecondInstallerWaitsForTheFirst) {
  HANDLE held = ::CreateMutexW(nullptr, TRUE, L"RKV3 StartCallingIcon /I");
  ASSERT_NE(held, nullptr);
  struct Call {
    PrIconInstallFn install;
    int result = 0;
  } call{install_};
  HANDLE thread = ::CreateThread(
      nullptr, 0,
      [](void* p) -> DWORD {
        auto* c = static_cast<Call*>(p);
        c->result = c->install(L"Test Printer G", kTestDriver5, L"RKV-T100");
        return 0;
      },
      &call, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(::WaitForSingleObject(thread, 300), static_cast<DWORD>(WAIT_TIMEOUT));  // waits while the mutex is held
  EXPECT_EQ(RunValue(kTestPrinterG), L"");
  ::ReleaseMutex(held);
  EXPECT_EQ(::WaitForSingleObject(thread, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  ::CloseHandle(thread);
  ::CloseHandle(held);
  EXPECT_EQ(call.result, 1);
  EXPECT_NE(RunValue(kTestPrinterG), L"");
}

// The driver's redirection library cannot be bound, while the first
// driver's library is the process's (an earlier call described a printer of
// the first driver and its binding stays): the installer does nothing, and
// nothing of the driver is read through the first driver's library.
TEST_F(IconInstallDll, NothingWithoutItsOwnDriversLibrary) {
  const auto describe = reinterpret_cast<PrSetRegDefaultValueFn>(
      reinterpret_cast<void*>(::GetProcAddress(dll_.get(), "PrSetRegDefaultValue")));
  ASSERT_NE(describe, nullptr);
  describe(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, nullptr);
  pellark_test::FifthDriverWithoutRedirection unbound;
  ASSERT_TRUE(unbound.ok());
  // Where the installer looks for the ordering key through the redirection.
  CRegistryKey(HKEY_LOCAL_MACHINE, L"software\\NAVIR", false, KEY_ALL_ACCESS)
      .RecurseDeleteKey(L"RKV Test Driver 5 IO_URL");
  agentStarted_ = false;
  pellark_test::RedirectedOpenLog opens;
  EXPECT_EQ(install_(L"", kTestDriver5, L""), 1);
  for (const wchar_t* printer : {kTestPrinterG, kTestPrinterH}) {
    SCOPED_TRACE(Narrow(printer));
    EXPECT_EQ(RunValue(printer), L"");
    EXPECT_EQ(RecordValue(printer, L"Setting"), 0xDEADu);
  }
  for (const auto& open : opens.Opens("RKV Test Driver 5")) {
    ADD_FAILURE() << open.first << " opened " << open.second;
  }
}

}  // namespace
}  // namespace pellark
