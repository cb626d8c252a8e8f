// The export helpers under wine: the monitoring period from the resource
// library, the model check against the simulated printer, the country code,
// the per-user package-popup flags, printer-name lookups and process start.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/target_records.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/harness/pellark/string_library.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;
using pellark_test::Narrow;

// Makes `module` the context's resource module for the test's scope.
class ResourceModuleScope {
 public:
  // The destructor sets null and does not bring back an earlier module, so two of these scopes
  // must not be nested.
  explicit ResourceModuleScope(HMODULE module) { GetMonitorContext().SetResourceModule(module); }
  ~ResourceModuleScope() { GetMonitorContext().SetResourceModule(nullptr); }
};

TEST(ExportHelpers, TimerFromStringWithinTwoToSixty) {
  struct Row {
    const wchar_t* text;  // null: no string 1340
    int timer;
  };
  // Values outside 2 to 60 and texts that are no number give the default 10. 4294967298 is 2^32 +
  // 2: a parser that wrapped at 32 bits would read it as 2 and pass the range check, so the row
  // demands 10.
  const Row rows[] = {{L"1", 10},  {L"2", 2},   {L"60", 60},         {L"61", 10}, {L"30", 30},
                      {L"abc", 10}, {L"-5", 10}, {L"4294967298", 10}, {nullptr, 10}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text ? Narrow(row.text) : "missing");
    std::map<int, std::wstring> texts;
    // The neighbour 1339 lies in the same block of sixteen strings as 1340 (1328 to 1343), so the
    // library still has that block and just the one string is missing.
    if (row.text) texts[1340] = row.text;
    else texts[1339] = L"other";
    pellark_test::StringLibrary library(texts);
    ASSERT_TRUE(library.ok()) << library.error();
    // Declared after the library, so it is destroyed first and the context lets go of the module
    // before the library object ends.
    ResourceModuleScope scope(library.get());
    EXPECT_EQ(GetTimerNum(), row.timer);
  }
}

TEST(ExportHelpers, ModelCheckAgainstThePrinter) {
  struct Row {
    const char* name;
    const wchar_t* printer;
    const wchar_t* model;
    std::string deviceId;  // empty: the healthy printer's
    int deviceIdResult;     // 0: none set
    int expected;
  };
  // An empty device ID or a result of 0 leaves the healthy printer's answer in place. A wrong
  // model, a missing model field and an empty printer name all give -1, while an error of the
  // library comes through with its own number. GetInkStatusEx1 relies on that difference when it
  // translates -1 alone.
  const Row rows[] = {
      {"same model, other case", kTestPrinterA, L"rkv-t100", "", 0, 1},
      {"other model", kTestPrinterA, L"RKV-T999", "", 0, -1},
      {"no model field", kTestPrinterA, L"RKV-T100", "MFG:X;CMD:Y;", 0, -1},
      {"empty printer name", L"", L"RKV-T100", "", 0, -1},
      {"library error", kTestPrinterA, L"RKV-T100", "", -7, -7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::Scenario scenario = sim::HealthyPrinter(kTestModel);
    if (!row.deviceId.empty()) scenario.deviceId = row.deviceId;
    if (row.deviceIdResult) scenario.Set("result.DUOGetDeviceID", row.deviceIdResult);
    pellark_test::SimSession session(scenario);
    EXPECT_EQ(CheckModelID(row.printer, row.model), row.expected);
  }
}

class NationCode : public ::testing::Test {
 protected:
  // The value lives in the user's registry and outlasts the process, so it is removed after every
  // test of the fixture; left behind, it would override the system's country in later runs.
  void TearDown() override {
    CRegistryKey debug(HKEY_CURRENT_USER, kDebugKey, false, KEY_ALL_ACCESS);
    debug.DeleteValue(L"Debug_Nation");
  }
  static void SetDebugNation(const wchar_t* text) {
    CRegistryKey debug(HKEY_CURRENT_USER, kDebugKey, true, KEY_ALL_ACCESS);
    // A failed assertion in this helper returns from the helper and not from the calling test,
    // which then goes on and reports its own failures too.
    ASSERT_EQ(debug.SetString(L"Debug_Nation", text), 1);
  }
  static constexpr wchar_t kDebugKey[] = L"Software\\Navir\\RKV3\\Debug";
};

TEST_F(NationCode, DebugValueWinsOverTheSystem) {
  SetDebugNation(L"81");
  EXPECT_EQ(GetNationCode(), 81);
  SetDebugNation(L"8x1");
  // A debug value that is present but unreadable gives -1. It is neither cut to its leading 8 nor
  // replaced by the system's country.
  EXPECT_EQ(GetNationCode(), -1);
  SetDebugNation(L"99999999999");
  // Eleven digits do not fit 32 bits, so the number is refused rather than wrapped.
  EXPECT_EQ(GetNationCode(), -1);
}

TEST_F(NationCode, EmptyDebugValueFallsBackToTheSystem) {
  SetDebugNation(L"");
  CRegistryKey geo(HKEY_CURRENT_USER, L"Control Panel\\International\\Geo", false, KEY_READ);
  const std::wstring nation = geo.QueryString(L"Nation", L"", 0);
  // The expectation is taken from the session's own registry, so the test holds in any region; a
  // missing or empty value must come back as -1.
  const int expected = nation.empty() ? -1 : std::stoi(nation);
  EXPECT_EQ(GetNationCode(), expected);
}

TEST(ExportHelpers, RealFriendlyName) {
  struct Row {
    const char* name;
    const wchar_t* printer;
    std::wstring expected;
  };
  const Row rows[] = {
      {"known printer", kTestPrinterA, kTestPrinterA},
      {"connection that opens only by its queue", L"\\\\NOSERVER\\Test Printer B", kTestPrinterB},
      {"unknown printer", L"No Such Printer", L"fallback"},
      {"null name", nullptr, L"fallback"},
      {"empty name", L"", L"fallback"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GetRealFriendlyName(row.printer, L"fallback"), row.expected);
  }
}

TEST(ExportHelpers, DriverNameIntoABufferOfItsSize) {
  wchar_t buffer[64] = {L'x'};
  EXPECT_EQ(GetDriverNameOfPrinter(kTestPrinterA, buffer, 64), 1);
  EXPECT_EQ(std::wstring(buffer), kTestDriver);
  // The length without the terminator, so a buffer of this size is one character short.
  const size_t exact = std::wstring(kTestDriver).size();
  EXPECT_EQ(GetDriverNameOfPrinter(kTestPrinterA, buffer, exact), 0);  // no room for the terminator
  // The buffer still held the driver name from the call above, so an empty text here proves that
  // the failing call cleared it.
  EXPECT_EQ(buffer[0], L'\0');
  EXPECT_EQ(GetDriverNameOfPrinter(L"No Such Printer", buffer, 64), 0);
  EXPECT_EQ(GetDriverNameOfPrinter(kTestPrinterA, nullptr, 64), 0);
}

TEST(ExportHelpers, HostProgramTestWithoutDepExe) {
  // The test drivers name no host program: the library works for nobody.
  EXPECT_EQ(IsMyTargetPrinter(kTestPrinterA, kTargetNameIsPrinter), 0);
  EXPECT_EQ(IsMyTargetPrinter(kTestDriver, kTargetNameIsDriver), 0);
  EXPECT_EQ(IsMyTargetPrinter(L"No Such Printer", kTargetNameIsPrinter), 0);
}

TEST(ExportHelpers, SixtyFourBitProcessIsNotWow64) { EXPECT_EQ(IsWow64(), 0); }

TEST(ExportHelpers, ExecuteStartsTheCommandLine) {
  pellark_test::TempFolder folder;
  // The path reaches the started program through LAUNCH_LOG, since a child process inherits this
  // one's environment.
  const std::wstring log = folder.File(L"launch.log");
  ::SetEnvironmentVariableW(L"LAUNCH_LOG", log.c_str());
  // The program path is quoted because its folder may contain blanks, which would otherwise end
  // the program name early.
  const std::wstring line = L"\"" + fixtures::ProgramFolder() + L"standin_launch_logger.exe\" /X";
  EXPECT_EQ(Execute(line), 1);
  // The program writes its log in its own time, so the file is polled: 1200 rounds of 50 ms, at
  // most about a minute, ending as soon as it exists.
  for (int i = 0; i < 1200 && ::GetFileAttributesW(log.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) ::Sleep(50);
  ::SetEnvironmentVariableW(L"LAUNCH_LOG", nullptr);
  EXPECT_NE(::GetFileAttributesW(log.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Execute(L"\"C:\\no such folder\\nothing.exe\""), 0);
  EXPECT_EQ(Execute(L""), 0);
}

// Tests on the records: the session's records are shared (resource lock).
class RecordsTest : public ::testing::Test {
 protected:
  // Records left by an interrupted run would shift the numbers of new keys, and the test of the
  // key's name counts on starting from an empty tree.
  void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey); }
  void TearDown() override {
    ProcessRedirection().ReleaseKept();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kPrinterTargetsKey);
  }
};

TEST_F(RecordsTest, TargetKeyFoundWhateverTheCase) {
  std::wstring first;
  std::wstring second;
  ASSERT_EQ(CreateMonitoringTargetKey(L"Other Printer", kTargetByPrinter, first), 0);
  ASSERT_EQ(CreateMonitoringTargetKey(L"Case Printer", kTargetByPrinter, second), 0);
  wchar_t buffer[64] = {};
  ASSERT_EQ(GetTargetPrinterKey(L"case PRINTER", buffer, 64), 1);
  // The second key made carries number 1, so this also shows that the search went past the first
  // record instead of taking it.
  EXPECT_EQ(std::wstring(buffer), L"P0000000000000001");
  EXPECT_EQ(GetTargetPrinterKey(L"Case Printer", buffer, 17), 0);  // 17 characters need 18
  EXPECT_EQ(GetTargetPrinterKey(L"Missing Printer", buffer, 64), 0);
}

// Follows one user's flags through their life: copied from the machine's key on the first call,
// then read from the user's key alone, then gone with nothing to copy from. The return value tells
// the cases apart: 0 for the call that copies, 1 once the user has flags, -1 when there are none.
TEST_F(RecordsTest, PackagePopupFlagsCopiedOncePerUser) {
  const std::wstring machinePath = std::wstring(L"software\\NAVIR\\") + kTestModelW + L" IC_JP";
  {
    CRegistryKey machine(HKEY_LOCAL_MACHINE, machinePath.c_str(), true, KEY_ALL_ACCESS);
    ASSERT_TRUE(machine.IsOpen());
    machine.SetDword(L"Initialize", 1);
    machine.SetDword(L"Disable", 1);
  }
  // The context must know the printer first, because the user's key path below is built from the
  // description this call fills in.
  ASSERT_GE(GetMonitorContext().SetPrinterInformation(kTestPrinterA, kTestDriver, L"LPT1:", kTestModelW, L"", L"",
                                                      nullptr),
            0);
  const std::wstring userPath = GetMonitorContext().BaseInfo().CurrentUserKey + L"\\IC_JP";
  // 7 is a value the function does not give here, so a later 7 means the variable was left alone.
  int env = 7;
  EXPECT_EQ(CheckIniFlagIC_JP(kTestModelW, &env), 0);
  EXPECT_EQ(env, 1);
  {
    CRegistryKey user(HKEY_CURRENT_USER, userPath.c_str(), false, KEY_ALL_ACCESS);
    ASSERT_TRUE(user.IsOpen());
    // The default 9 differs from both stored values, so a missing value cannot pass for 0 or 1.
    EXPECT_EQ(user.QueryDword(L"Disable", 9), 1u);
    EXPECT_EQ(user.QueryDword(L"Initialize", 9), 0u);  // the initialisation ran once
    user.SetDword(L"EnvCheck", 0);
  }
  {
    // Later machine changes are not seen.
    CRegistryKey machine(HKEY_LOCAL_MACHINE, machinePath.c_str(), false, KEY_ALL_ACCESS);
    machine.SetDword(L"Disable", 0);
  }
  // The user's key exists now, so the result is 1, and the 0 written to EnvCheck above comes back
  // in `env`.
  EXPECT_EQ(CheckIniFlagIC_JP(kTestModelW, &env), 1);
  EXPECT_EQ(env, 0);
  // The environment flag is optional; a null pointer does not change the result.
  EXPECT_EQ(CheckIniFlagIC_JP(kTestModelW, nullptr), 1);
  // A user's key without the value reads as checking.
  {
    CRegistryKey user(HKEY_CURRENT_USER, userPath.c_str(), false, KEY_ALL_ACCESS);
    ASSERT_EQ(user.DeleteValue(L"EnvCheck"), 1);
  }
  env = 7;
  EXPECT_EQ(CheckIniFlagIC_JP(kTestModelW, &env), 1);
  EXPECT_EQ(env, 1);
  {
    CRegistryKey user(HKEY_CURRENT_USER, userPath.c_str(), false, KEY_READ);
    // Still the 1 copied at the start although the machine's value is 0 by now.
    EXPECT_EQ(user.QueryDword(L"Disable", 9), 1u);
  }
  // Without the machine's flags nothing is copied.
  ::RegDeleteTreeW(HKEY_CURRENT_USER, userPath.c_str());
  // The temporary key object closes its handle at the end of this statement, before the next check
  // runs.
  CRegistryKey(HKEY_LOCAL_MACHINE, L"software\\NAVIR", false, KEY_ALL_ACCESS)
      .RecurseDeleteKey((std::wstring(kTestModelW) + L" IC_JP").c_str());
  env = 7;
  EXPECT_EQ(CheckIniFlagIC_JP(kTestModelW, &env), -1);
  // With no flags to read the caller's variable keeps its old value.
  EXPECT_EQ(env, 7);
  // The context is shared by the whole process, so the printer is taken out of it again for the
  // tests that follow.
  GetMonitorContext().SetPrinterInformation(L"", L"", L"", L"", L"", L"", nullptr);
}

}  // namespace
}  // namespace pellark
