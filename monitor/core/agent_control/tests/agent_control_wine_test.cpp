// The status-agent control against the stand-in control library, with the
// driver's values as each test says.
#include "monitor/core/agent_control/agent_control.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "monitor/core/bidi/check_bid.h"
#include "testing/harness/pellark/call_log.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

std::wstring BesideTests(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring full(path, n);
  return full.substr(0, full.rfind(L'\\') + 1) + name;
}

// A driver not in the map answers type -1 and an empty path. The second argument is ignored, so
// the "P" the tests pass has no effect on these values.
class FakeAgentValues : public AgentDriverValues {
 public:
  struct Values {
    int32_t type = 1;
    std::wstring dll;
  };
  std::map<std::wstring, Values> drivers;
  int32_t AgentType(const std::wstring& driver, const std::wstring&) override {
    auto found = drivers.find(driver);
    return found == drivers.end() ? -1 : found->second.type;
  }
  std::wstring ControlDll(const std::wstring& driver, const std::wstring&) override {
    auto found = drivers.find(driver);
    return found == drivers.end() ? std::wstring() : found->second.dll;
  }
};

class AgentControlTest : public testing::Test {
 protected:
  AgentControlTest() {
    ::SetEnvironmentVariableW(L"STANDIN_LOG", log_.path().c_str());
    values_.drivers[L"RKV Agent Driver"] = {1, BesideTests(L"standin_agent_control.dll")};
  }
  // Environment variables belong to the whole process, so one left set would change the answers in
  // later tests. A null value deletes the variable.
  ~AgentControlTest() override {
    for (const wchar_t* name : {L"STANDIN_LOG", L"STANDIN_AGENT_INSTALL", L"STANDIN_AGENT_START",
                                L"STANDIN_AGENT_CHECK", L"STANDIN_AGENT_UNINSTALL", L"STANDIN_AGENT_STATE",
                                L"STANDIN_AGENT_DELAY"}) {
      ::SetEnvironmentVariableW(name, nullptr);
    }
  }
  static void SetEnv(const wchar_t* name, int value) {
    ::SetEnvironmentVariableW(name, std::to_wstring(value).c_str());
  }
  std::vector<std::string> Lines() const { return log_.Lines(); }
  size_t Count(const std::string& fragment) const { return log_.Count(fragment); }

  // Declaration order matters: log_ is built from folder_, and the override refers to values_.
  // Destruction runs in reverse, so the override goes before the table it points to.
  pellark_test::TempFolder folder_;
  pellark_test::CallLog log_{folder_.File(L"agent.log")};
  FakeAgentValues values_;
  common::SeamSlot<AgentDriverValues>::Override valuesOverride_{AgentDriverValuesSeam(), values_};
};

TEST_F(AgentControlTest, UsesTheLibraryOnlyWhenTheDriverNamesAWholeOne) {
  struct Row {
    const char* name;
    int32_t type;
    const wchar_t* dll;
    int ready;
  } const rows[] = {
      {"complete library", 1, L"standin_agent_control.dll", 1},
      {"SAgentType 0", 0, L"standin_agent_control.dll", 0},
      {"SAgentType missing", -1, L"standin_agent_control.dll", 0},
      {"SAgentType 2", 2, L"standin_agent_control.dll", 0},
      {"no library named", 1, nullptr, 0},
      {"missing file", 1, L"no_such_agent_control.dll", 0},
      {"without InstallSAgent", 1, L"standin_agent_control_noinstall.dll", 0},
      {"without StartSAgent", 1, L"standin_agent_control_nostart.dll", 0},
      {"without CheckSAgent", 1, L"standin_agent_control_nocheck.dll", 0},
      {"without UninstallSAgent", 1, L"standin_agent_control_nouninstall.dll", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The entry for D is replaced in each row and the control is new, so nothing loaded for one
    // row can make the next one ready.
    values_.drivers[L"D"] = {row.type, row.dll ? BesideTests(row.dll) : std::wstring()};
    CSAgentControl control;
    EXPECT_EQ(row.ready, control.Initialize(L"D", L"P"));
    uint32_t state = 7;
    // A ready control passes on the library's 0, as no answer variable is set here. One that is
    // not ready gives -1 for all four calls.
    const int32_t notReady = row.ready ? 0 : -1;
    EXPECT_EQ(notReady, control.Install());
    EXPECT_EQ(notReady, control.Start(1));
    EXPECT_EQ(notReady, control.Check(&state));
    EXPECT_EQ(notReady, control.Uninstall());
    EXPECT_EQ(row.ready ? 1 : -1, control.RunOperationAsync(kAgentInstall, nullptr, 0));
  }
  // Only the complete library was ever called: Install, then the operation.
  EXPECT_EQ(2u, Count("InstallSAgent"));
  // This count equals the one above, so no incomplete library was called. The complete row's
  // UninstallSAgent line adds nothing, because its "install" has a small i.
  EXPECT_EQ(2u, Count("InstallSAgent library=standin_agent_control.dll "));
}

TEST_F(AgentControlTest, ABareNameIsNotSearchedBesideTheProgram) {
  // The test above loads this same file by its full path, so the 0 comes from the missing folder
  // and not from a missing file.
  values_.drivers[L"D"] = {1, L"standin_agent_control.dll"};
  CSAgentControl control;
  EXPECT_EQ(0, control.Initialize(L"D", L"P"));
}

TEST_F(AgentControlTest, PassesTheDriverNameAsExactEightBitText) {
  // The entry is a copy with a valid type and library, which leaves the driver name as the only
  // reason for a refusal.
  values_.drivers[L"Driver \u4E2D"] = values_.drivers[L"RKV Agent Driver"];
  CSAgentControl control;
  ASSERT_EQ(1, control.Initialize(L"RKV Agent Driver", L"P"));
  SetEnv(L"STANDIN_AGENT_INSTALL", 42);
  EXPECT_EQ(42, control.Install());
  EXPECT_EQ(1u, Count("InstallSAgent library=standin_agent_control.dll driver=RKV Agent Driver -> 42"));
  // A name the code page cannot hold exactly: not ready, nothing called.
  EXPECT_EQ(0, control.Initialize(L"Driver \u4E2D", L"P"));
  // The failed Initialize also ends the readiness gained from the first driver; the count below
  // stays at 1.
  EXPECT_EQ(-1, control.Install());
  EXPECT_EQ(1u, Count("InstallSAgent"));
}

TEST_F(AgentControlTest, RunsEachOperationType) {
  struct Row {
    const char* name;
    int32_t type;
    // What CheckSAgent returns, while `state` is what it reports. The failed-check row has state
    // 0, which would otherwise allow a start, so its 3 alone prevents StartSAgent.
    int check;
    int state;
    int32_t result;
    std::vector<std::string> calls;
  } const rows[] = {
      {"install answers 0 whatever the library says", 1, 0, 0, 0, {"InstallSAgent"}},
      {"install and start on state 0", 2, 0, 0, 5, {"InstallSAgent", "CheckSAgent", "StartSAgent"}},
      {"state 1: installed, not started", 2, 0, 1, 0, {"InstallSAgent", "CheckSAgent"}},
      {"state 2: installed, not started", 2, 0, 2, 0, {"InstallSAgent", "CheckSAgent"}},
      {"failed check: not started", 2, 3, 0, 0, {"InstallSAgent", "CheckSAgent"}},
      {"uninstall answers the library", 3, 0, 0, 7, {"UninstallSAgent"}},
      {"unknown type", 4, 0, 0, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ::DeleteFileW(folder_.File(L"agent.log").c_str());
    // The answers 9, 5 and 7 differ so that a result shows which call it came from. No row expects
    // 9, since the install answer is not passed on.
    SetEnv(L"STANDIN_AGENT_INSTALL", 9);
    SetEnv(L"STANDIN_AGENT_START", 5);
    SetEnv(L"STANDIN_AGENT_UNINSTALL", 7);
    SetEnv(L"STANDIN_AGENT_CHECK", row.check);
    SetEnv(L"STANDIN_AGENT_STATE", row.state);
    CSAgentControl control;
    ASSERT_EQ(1, control.Initialize(L"RKV Agent Driver", L"P"));
    EXPECT_EQ(row.result, control.RunOperation(row.type, nullptr, 0));
    std::vector<std::string> calls;
    // Keeps the procedure name, the text before the first space, so the comparison covers both
    // which calls were made and their order.
    for (const std::string& line : Lines()) calls.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(row.calls, calls);
    if (row.result == 5) {
      EXPECT_EQ(1u, Count("StartSAgent library=standin_agent_control.dll driver=RKV Agent Driver flag=1"));
    }
  }
}

TEST_F(AgentControlTest, PostsTheResultOfAnOperationOnItsWorker) {
  // A message-only window is never shown, but messages posted to it wait in this thread's queue
  // until they are read below.
  HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  SetEnv(L"STANDIN_AGENT_UNINSTALL", 6);
  constexpr UINT kReply = WM_USER + 0x40B;
  {
    // The inner scope must end before the queue is read. Otherwise the loop could find it empty
    // while the worker still has a reply to post.
    CSAgentControl control;
    ASSERT_EQ(1, control.Initialize(L"RKV Agent Driver", L"P"));
    EXPECT_EQ(0, control.RunOperationAsync(kAgentUninstall, window, kReply));
    // Requested without waiting for the first operation; both are accepted with 0, and their
    // replies must arrive in the order of the requests.
    EXPECT_EQ(0, control.RunOperationAsync(kAgentInstall, window, kReply));
  }  // the destructor waits for the worker
  MSG msg;
  std::vector<std::pair<WPARAM, LPARAM>> posted;
  while (::PeekMessageW(&msg, window, kReply, kReply, PM_REMOVE)) posted.emplace_back(msg.wParam, msg.lParam);
  // wParam carries the operation type and lParam its result: uninstall is 3 with the library's 6,
  // install is 1 with 0.
  const std::vector<std::pair<WPARAM, LPARAM>> expected = {{3, 6}, {1, 0}};
  EXPECT_EQ(expected, posted);
  ::DestroyWindow(window);
}

TEST_F(AgentControlTest, WithoutAWindowAnswersOneEvenWhenTheOperationFailed) {
  SetEnv(L"STANDIN_AGENT_UNINSTALL", 12);
  CSAgentControl control;
  ASSERT_EQ(1, control.Initialize(L"RKV Agent Driver", L"P"));
  EXPECT_EQ(1, control.RunOperationAsync(kAgentUninstall, nullptr, 0));
  // The log is read straight after the call, so without a window the operation has to be finished
  // when RunOperationAsync returns. The library's 12 shows only here.
  EXPECT_EQ(1u, Count("UninstallSAgent library=standin_agent_control.dll driver=RKV Agent Driver -> 12"));
  CSAgentControl notReady;
  EXPECT_EQ(-1, notReady.RunOperationAsync(kAgentUninstall, nullptr, 0));
}

// Another driver's library is loaded when that driver names another file,
// and a driver without an agent is refused even after one with an agent.
TEST_F(AgentControlTest, FollowsTheDriverItIsInitialisedFor) {
  values_.drivers[L"Second"] = {1, BesideTests(L"standin_agent_control2.dll")};
  // The library named here is a complete one, so type 0 alone causes the refusal.
  values_.drivers[L"NoAgent"] = {0, BesideTests(L"standin_agent_control.dll")};
  CSAgentControl control;
  ASSERT_EQ(1, control.Initialize(L"RKV Agent Driver", L"P"));
  EXPECT_EQ(0, control.Install());
  ASSERT_EQ(1, control.Initialize(L"Second", L"P"));
  EXPECT_EQ(0, control.Install());
  EXPECT_EQ(0, control.Initialize(L"NoAgent", L"P"));
  EXPECT_EQ(-1, control.Install());
  EXPECT_EQ(1u, Count("InstallSAgent library=standin_agent_control.dll driver=RKV Agent Driver"));
  EXPECT_EQ(1u, Count("InstallSAgent library=standin_agent_control2.dll driver=Second"));
  EXPECT_EQ(2u, Count("InstallSAgent"));
}

// Callers on several threads: the library never sees two calls at once.
TEST_F(AgentControlTest, NeverOverlapsTheLibrarysCalls) {
  SetEnv(L"STANDIN_AGENT_DELAY", 15);
  CSAgentControl control;
  ASSERT_EQ(1, control.Initialize(L"RKV Agent Driver", L"P"));
  std::vector<std::thread> callers;
  for (int t = 0; t < 3; ++t) {
    // `t` is captured by value because the loop changes it while threads run. `control` is shared
    // by reference and outlives them through the joins below.
    callers.emplace_back([&control, t] {
      for (int i = 0; i < 4; ++i) {
        uint32_t state = 0;
        if (t == 0) control.Install();
        if (t == 1) control.Check(&state);
        if (t == 2) control.RunOperation(kAgentUninstall, nullptr, 0);
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  // Three threads make four calls each, and each call reaches the library once: 3 * 4 = 12 lines.
  EXPECT_EQ(12u, Lines().size());
  EXPECT_EQ(0u, Count("overlap"));
}

// The permission check of the bidirectional-library judgement asks the
// driver's control library for its state.
TEST_F(AgentControlTest, AnswersTheAgentStateForThePermissionCheck) {
  struct Row {
    const char* name;
    const wchar_t* driver;
    int check;
    int state;
    int32_t answer;
  } const rows[] = {
      {"state 1", L"RKV Agent Driver", 0, 1, 1},
      {"state 2", L"RKV Agent Driver", 0, 2, 2},
      {"state 0", L"RKV Agent Driver", 0, 0, 0},
      {"check failed", L"RKV Agent Driver", 4, 1, -1},
      {"driver without agent", L"Unknown", 0, 1, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetEnv(L"STANDIN_AGENT_CHECK", row.check);
    SetEnv(L"STANDIN_AGENT_STATE", row.state);
    // No control is created here; the seam's platform implementation reads the fixture's table
    // itself. A failed check gives -1, not the library's 4 or the state 1, and an unlisted driver
    // gives -1 too.
    EXPECT_EQ(row.answer, StatusAgentCheckSeam().Platform().AgentState(row.driver, L"P"));
  }
}

}  // namespace
}  // namespace pellark
