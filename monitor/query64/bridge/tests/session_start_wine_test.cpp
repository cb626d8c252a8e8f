// The start of the query program under wine: wine has one session and one
// account, so the caller is the console user; the token route is forced onto
// the test's own process to run it for real.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "monitor/query64/bridge/session_start.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/test_support.h"

namespace ferrox {
namespace {

StartChoice OwnProcess(const SessionFacts&) {
  StartChoice choice;
  choice.asConsoleUser = true;
  choice.pid = ::GetCurrentProcessId();
  return choice;
}

class SessionStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    log_ = std::wstring(temp) + pellark_test::UniqueName(L"ferrox-start") + L".txt";
    ::SetEnvironmentVariableW(L"FERROX_QP_LOG", log_.c_str());
    ::SetEnvironmentVariableW(L"FERROX_QP_SCENARIO", L"none");
    program_ = fixtures::ProgramFolder() + L"standin_query_program.exe";
  }
  void TearDown() override { ::DeleteFileW(log_.c_str()); }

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
  ASSERT_TRUE(GetInteractiveUser(user, domain, session));
  SessionFacts facts = GatherSessionFacts();
  EXPECT_TRUE(facts.consoleUserKnown);
  EXPECT_FALSE(facts.callerSid.empty());
  EXPECT_TRUE(IsConsoleUserCaller(facts));
  EXPECT_FALSE(ChooseStart(facts).asConsoleUser);
  EXPECT_FALSE(IsCallerLocalSystem());
}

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
    EXPECT_TRUE(starter.StartAndWait(program_, L"\"" + program_ + L"\" /P \"x\" /WM:00000000 /LV \"1\"", 10000));
    EXPECT_EQ(starter.startedAsConsoleUser(), row.asUser);
    EXPECT_EQ(Runs(), 1u);
  }
}

TEST_F(SessionStartTest, NoAnswerWithoutAStartOrAnEnd) {
  SessionStarter starter;
  EXPECT_FALSE(starter.StartAndWait(program_ + L".missing", L"x", 1000));
  EXPECT_FALSE(starter.StartAndWait(L"standin_query_program.exe", L"x", 1000));  // not an absolute path
  EXPECT_EQ(Runs(), 0u);
  ::SetEnvironmentVariableW(L"FERROX_QP_SCENARIO", L"late");
  ::SetEnvironmentVariableW(L"FERROX_QP_LATE_MS", L"1500");
  EXPECT_FALSE(starter.StartAndWait(program_, L"\"" + program_ + L"\" /P \"x\"", 100));
  ::Sleep(2500);  // let the late program end before the log is deleted
  ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\NAVIR\\RKV3\\PRNSTATUS\\x", KEY_WOW64_32KEY, 0);
}

}  // namespace
}  // namespace ferrox
