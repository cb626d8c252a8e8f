// The launch-wait command line: every name quoted, the option as it stands,
// the window as a number; names that would break out of their quotes refused.
#include <gtest/gtest.h>

#include "monitor/ui/dialogs/launch_wait/launch_wait_model.h"

namespace pellark {
namespace {

// The names hold spaces and leading backslashes but no double quote, so this set is accepted as it
// is. Only the option carries quotes, which the builder leaves alone.
LaunchWaitParameters Parameters() {
  return {L"C:\\Program Files\\Util\\UTIL.EXE", L"\\\\server\\Wide printer", L"RKV Driver", L"USB001:", L"RKV-T100",
          L"/U \"4\""};
}

TEST(LaunchWaitCommandLine, EveryNameQuotedTheOptionAsItStands) {
  std::wstring line;
  ASSERT_TRUE(BuildLaunchWaitCommandLine(Parameters(), 0x1234, line));
  // The window goes in as a decimal number: 0x1234 is 4096 + 512 + 48 + 4 = 4660.
  EXPECT_EQ(line,
            L"\"C:\\Program Files\\Util\\UTIL.EXE\" /P \"\\\\server\\Wide printer\" /D \"RKV Driver\" /O "
            L"\"USB001:\" /M \"RKV-T100\" /U \"4\" /H \"4660\"");
}

// An empty port still gives /O "", so the switch keeps a value and does not take /M for it. The
// window stays signed: -2 is written as "-2", not as 4294967294.
TEST(LaunchWaitCommandLine, EmptyNamesStayQuotedAndTheWindowIsSigned) {
  LaunchWaitParameters p = Parameters();
  p.port.clear();
  p.option = L"16";
  std::wstring line;
  ASSERT_TRUE(BuildLaunchWaitCommandLine(p, -2, line));
  EXPECT_EQ(line,
            L"\"C:\\Program Files\\Util\\UTIL.EXE\" /P \"\\\\server\\Wide printer\" /D \"RKV Driver\" /O \"\" "
            L"/M \"RKV-T100\" 16 /H \"-2\"");
}

TEST(LaunchWaitCommandLine, RefusesWhatWouldAddArguments) {
  struct Row {
    const char* name;
    // The rows' lambdas capture nothing, so each converts to this plain function pointer.
    void (*spoil)(LaunchWaitParameters&);
  };
  const Row rows[] = {
      {"no program", [](LaunchWaitParameters& p) { p.program.clear(); }},
      {"quote in the program", [](LaunchWaitParameters& p) { p.program = L"C:\\a\" /X \"b.exe"; }},
      {"quote in the printer", [](LaunchWaitParameters& p) { p.printer = L"P\" /D \"other"; }},
      {"quote in the driver", [](LaunchWaitParameters& p) { p.driver = L"D\""; }},
      {"quote in the port", [](LaunchWaitParameters& p) { p.port = L"\"USB"; }},
      {"quote in the model", [](LaunchWaitParameters& p) { p.model = L"M\"M"; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row spoils a fresh copy, so just one field is wrong at a time.
    LaunchWaitParameters p = Parameters();
    row.spoil(p);
    // Starting from text shows that a refusal empties the output instead of leaving an old command
    // line in it.
    std::wstring line = L"left over";
    EXPECT_FALSE(BuildLaunchWaitCommandLine(p, 1, line));
    EXPECT_TRUE(line.empty());
  }
}

}  // namespace
}  // namespace pellark
