// The start of the query program under wine: wine has one session and one
// account, so the caller is the console user; the token route is forced onto
// the test's own process to run it for real.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "monitor/query64/bridge/session_start.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/test_support.h"

namespace ferrox {
namespace {

// Fits the Chooser type but ignores the facts, with which ChooseStart would pick the plain start
// here.
StartChoice OwnProcess(const SessionFacts&) {
  StartChoice choice;
  choice.asConsoleUser = true;
  choice.pid = ::GetCurrentProcessId();
  return choice;
}

class SessionStartTest : public ::testing::Test {
 protected:
  // The starts pass no environment block, so the program inherits the variables set here. The
  // scenario is set again before each test, so "late" does not carry over from one to the next.
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    log_ = std::wstring(temp) + pellark_test::UniqueName(L"ferrox-start") + L".txt";
    ::SetEnvironmentVariableW(L"FERROX_QP_LOG", log_.c_str());
    ::SetEnvironmentVariableW(L"FERROX_QP_SCENARIO", L"none");
    program_ = fixtures::ProgramFolder() + L"standin_query_program.exe";
  }
  void TearDown() override { ::DeleteFileW(log_.c_str()); }

  // Counts the non-empty lines. A log that does not exist reads as 0 runs, which the tests without
  // a start rely on.
  size_t Runs() const {
    std::ifstream in(pellark_test::Narrow(log_));
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) n += line.empty() ? 0 : 1;
    return n;
  }

  std::wstring log_;
  std::wstring program_;
};

TEST_F(SessionStartTest, WineSessionFacts) {
  std::wstring user, domain;
  DWORD session = 0;
  ASSERT_TRUE(GetInteractiveUser(CurrentOsVersion(), user, domain, session));
  SessionFacts facts = GatherSessionFacts(CurrentOsVersion());
  EXPECT_TRUE(facts.consoleUserKnown);
  EXPECT_FALSE(facts.callerSid.empty());
  EXPECT_TRUE(IsInteractiveUser(facts));
  EXPECT_FALSE(ChooseStart(facts).asConsoleUser);
  EXPECT_FALSE(IsCallerLocalSystem());
}

// The real lookups of each kind of system, run on wine's one session.
TEST_F(SessionStartTest, InteractiveUserByVersion) {
  DWORD own = 0;
  ASSERT_TRUE(::ProcessIdToSessionId(::GetCurrentProcessId(), &own));
  struct Row {
    const char* name;
    // Platform flag, major, minor: {true, 5, 1} is version 5.1 of the NT line.
    OsVersion version;
    bool found;
  } rows[] = {
      {"console session", {true, 10, 0}, true},
      {"own session", {true, 5, 1}, true},
      {"version 5.0 after its suite check", {true, 5, 0}, true},
      {"9x platform", {false, 4, 10}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::wstring user, domain;
    // A value that is no expected session, so a row that finds the user also has to write the
    // session to pass.
    DWORD session = 0xFFFF;
    EXPECT_EQ(GetInteractiveUser(row.version, user, domain, session), row.found);
    EXPECT_EQ(!user.empty(), row.found);
    if (row.found) {
      EXPECT_EQ(session, own);
    }
  }
}

// A key of the test's own below HKEY_CURRENT_USER, deleted at the end.
class FixtureKey {
 public:
  FixtureKey() : path_(L"Software\\RKV3 ferrox test\\" + pellark_test::UniqueName(L"key")) {
    ::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
  }
  // The handle is closed first. Then the shared parent goes with everything below it, including
  // the key of any other FixtureKey, so the tests hold one at a time.
  ~FixtureKey() {
    ::RegCloseKey(key_);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\RKV3 ferrox test");
  }
  void Set(const wchar_t* name, DWORD type, const void* data, size_t bytes) {
    ::RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes));
  }
  void Text(const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and includes the terminator: "alice" is stored as 12 bytes.
    Set(name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  }
  std::wstring path() const { return path_; }
  std::string pathAnsi() const { return pellark_test::Narrow(path_); }

 private:
  std::wstring path_;
  HKEY key_ = nullptr;
};

TEST_F(SessionStartTest, LogonDefaults) {
  // The two long names sit on either side of the 260-byte limit: 129 characters and the terminator
  // take 260 bytes and fit, 130 characters take 262 and do not.
  struct Row {
    const char* name;
    std::wstring user;
    std::wstring domain;
    bool found;
  } rows[] = {
      {"both names", L"alice", L"OFFICE", true},
      {"no domain", L"alice", L"", false},
      {"no user", L"", L"OFFICE", false},
      {"a name of 129 characters", std::wstring(129, L'u'), L"OFFICE", true},
      {"a name of 130 characters is too long", std::wstring(130, L'u'), L"OFFICE", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FixtureKey key;
    // An empty text in the row means that the value is not created at all, so these rows test a
    // missing name.
    if (!row.user.empty()) key.Text(L"DefaultUserName", row.user);
    if (!row.domain.empty()) key.Text(L"DefaultDomainName", row.domain);
    std::wstring user, domain;
    EXPECT_EQ(ReadLogonDefaults(HKEY_CURRENT_USER, key.path().c_str(), user, domain), row.found);
    if (row.found) {
      EXPECT_EQ(user, row.user);
      EXPECT_EQ(domain, row.domain);
    }
  }
}

TEST_F(SessionStartTest, ProductSuites) {
  using namespace std::string_literals;
  struct Row {
    const char* name;
    DWORD type;
    // Needs the s suffix of the literals: built from a plain pointer, the text would end at the
    // first zero, after "Enterprise". The two written zeros end the last entry and the list.
    std::string bytes;  // empty: no value
    bool expected;
  } rows[] = {
      {"listed", REG_MULTI_SZ, "Enterprise\0Terminal Server\0\0"s, true},
      {"not listed", REG_MULTI_SZ, "Enterprise\0\0"s, false},
      {"a plain text is no list", REG_SZ, "Terminal Server\0"s, false},
      {"no value", REG_MULTI_SZ, ""s, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FixtureKey key;
    if (!row.bytes.empty()) {
      HKEY opened = nullptr;
      // Opened for the 8-bit functions, to match the 8-bit query under test; FixtureKey::Set would
      // take the same bytes for UTF-16 text.
      ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, key.pathAnsi().c_str(), 0, KEY_SET_VALUE, &opened), 0);
      ::RegSetValueExA(opened, "ProductSuite", 0, row.type, reinterpret_cast<const BYTE*>(row.bytes.data()),
                       static_cast<DWORD>(row.bytes.size()));
      ::RegCloseKey(opened);
    }
    EXPECT_EQ(ProductSuiteListsTerminalServer(HKEY_CURRENT_USER, key.pathAnsi().c_str()), row.expected);
  }
}

// A version source for which GetInteractiveUser finds nobody, as the "9x platform" row shows.
OsVersion NineX() { return OsVersion{false, 4, 10}; }

TEST_F(SessionStartTest, BothRoutesStartTheProgram) {
  struct Row {
    const char* name;
    SessionStarter::Chooser choose;
    bool asUser;
  } rows[] = {
      {"plainly", &ChooseStart, false},
      {"with the token of a process", &OwnProcess, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ::DeleteFileW(log_.c_str());
    SessionStarter starter(row.choose);
    // The command line repeats the quoted path because a program expects its own name as the first
    // argument, even when the application name is given separately.
    EXPECT_TRUE(starter.StartTovelHelper(program_, L"\"" + program_ + L"\" /P \"x\" /WM:00000000 /LV \"1\"", 10000));
    EXPECT_EQ(starter.startedAsConsoleUser(), row.asUser);
    // The log is deleted at the top of the loop, so the count covers this row's start alone and
    // would also reveal a program started by both routes.
    EXPECT_EQ(Runs(), 1u);
  }
}

TEST_F(SessionStartTest, NoUserLookedForStartsPlainly) {
  // The real chooser with an unknown console user: the facts list no processes and the choice
  // stays at its default.
  SessionStarter starter(&ChooseStart, &NineX);
  EXPECT_TRUE(starter.StartTovelHelper(program_, L"\"" + program_ + L"\" /P \"x\" /WM:00000000 /LV \"1\"", 10000));
  EXPECT_FALSE(starter.startedAsConsoleUser());
  EXPECT_EQ(Runs(), 1u);
}

TEST_F(SessionStartTest, NoAnswerWithoutAStartOrAnEnd) {
  SessionStarter starter;
  // Both of these paths are refused by IsStartableProgramPath before any process is created, which
  // is why the log stays empty.
  EXPECT_FALSE(starter.StartTovelHelper(program_ + L".missing", L"x", 1000));
  EXPECT_FALSE(starter.StartTovelHelper(L"standin_query_program.exe", L"x", 1000));  // not an absolute path
  EXPECT_EQ(Runs(), 0u);
  ::SetEnvironmentVariableW(L"FERROX_QP_SCENARIO", L"late");
  ::SetEnvironmentVariableW(L"FERROX_QP_LATE_MS", L"1500");
  // The program is set to be late by 1500 ms and the wait lasts 100 ms, so the result is false
  // although the start itself succeeds.
  EXPECT_FALSE(starter.StartTovelHelper(program_, L"\"" + program_ + L"\" /P \"x\"", 100));
  ::Sleep(2500);  // let the late program end before the log is deleted
  ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\NAVIR\\RKV3\\PRNSTATUS\\x", KEY_WOW64_32KEY, 0);
}

}  // namespace
}  // namespace ferrox
