// The agent switch's rules: the setup program's path from its folder, the
// quoted command line, the operation of each mode and the timer steps.
#include <gtest/gtest.h>

#include <string>

#include "monitor/ui/dialogs/agent_wait/agent_wait_model.h"

namespace pellark {
namespace {

TEST(AgentSwitch, SetupProgramPath) {
  // The long rows sit on both sides of the limit: 3 + 242 characters of folder, one backslash and
  // the 13 of the program name make 259, and one more letter makes 260.
  struct Row {
    const char* name;
    std::wstring folder;
    bool ok;
    std::wstring path;
  } rows[] = {
      {"without a final backslash", L"C:\\Bidi", true, L"C:\\Bidi\\duoapiset.exe"},
      {"with a final backslash", L"C:\\Bidi\\", true, L"C:\\Bidi\\duoapiset.exe"},
      {"empty", L"", false, L""},
      {"path of 259 characters fits", L"C:\\" + std::wstring(242, L'a'), true, L""},
      {"path of 260 characters does not", L"C:\\" + std::wstring(243, L'a'), false, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The old text proves that a failed call empties the path rather than leaving it.
    std::wstring path = L"stale";
    EXPECT_EQ(BuildSetupProgramPath(row.folder, path), row.ok);
    // An accepted row with no expected path checks the return value alone.
    if (!row.ok || !row.path.empty()) {
      EXPECT_EQ(path, row.path);
    }
  }
}

TEST(AgentSwitch, CommandLineQuotesTheProgram) {
  // The window 0x1a2b appears without a prefix, and 40a is kSetupReplyMessage. Two blanks precede
  // /Agt because the format and the option each bring one.
  EXPECT_EQ(BuildSetupCommandLine(L"C:\\Program Files\\Bidi\\duoapiset.exe", 0x1a2b, true),
            L"\"C:\\Program Files\\Bidi\\duoapiset.exe\" /Act=Ch /DUOP=A:NC /Ret=WM:1a2b;40a  /Agt=On");
  EXPECT_EQ(BuildSetupCommandLine(L"C:\\Bidi\\duoapiset.exe", 0, false),
            L"\"C:\\Bidi\\duoapiset.exe\" /Act=Ch /DUOP=A:NC /Ret=WM:0;40a  /Agt=Off");
  // A quotation mark inside the path would end the quoted program name early, so no command line
  // is built.
  EXPECT_EQ(BuildSetupCommandLine(L"C:\\a\" b\\duoapiset.exe", 1, true), L"");
  EXPECT_EQ(BuildSetupCommandLine(L"", 1, true), L"");
}

TEST(AgentSwitch, OperationOfEachMode) {
  EXPECT_EQ(AgentOperationForMode(0), 3);
  EXPECT_EQ(AgentOperationForMode(1), 2);
  EXPECT_EQ(AgentOperationForMode(2), 1);
  EXPECT_EQ(AgentOperationForMode(-1), 1);
}

TEST(AgentSwitch, TimerSteps) {
  bool notStarted = true;
  // A foreign timer must leave the flag set, or the switch would never be started.
  WaitTimerStep step = StepWaitTimer(kLimitTimerId, kStartTimerId, notStarted);  // not the current timer
  EXPECT_FALSE(step.runSwitch || step.close);
  EXPECT_TRUE(notStarted);
  step = StepWaitTimer(kStartTimerId, kStartTimerId, notStarted);
  EXPECT_TRUE(step.runSwitch);
  EXPECT_FALSE(step.close);
  EXPECT_FALSE(notStarted);
  // The cleared flag, not the limit timer's id, selects closing; the id only has to match the
  // current one.
  step = StepWaitTimer(kLimitTimerId, kLimitTimerId, notStarted);  // the time limit
  EXPECT_TRUE(step.close);
  EXPECT_FALSE(step.runSwitch);
}

}  // namespace
}  // namespace pellark
