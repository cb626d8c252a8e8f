// The status-agent switch's rules without a window: the setup program's
// path and command line, the agent-control operation of a mode, and the
// wait dialog's timer steps.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

constexpr unsigned kSetupReplyMessage = 0x40A;         // WM_USER + 10, from the setup program
constexpr unsigned kAgentControlReplyMessage = 0x40B;  // WM_USER + 11, from the agent control
constexpr uintptr_t kStartTimerId = 1;
constexpr unsigned kStartTimerMs = 100;
constexpr uintptr_t kLimitTimerId = 10;
constexpr unsigned kLimitTimerMs = 10000;
constexpr size_t kSetupPathLimit = 260;

// The folder, one backslash and "duoapiset.exe"; false for an empty folder
// or a path of `kSetupPathLimit` characters or more.
bool BuildSetupProgramPath(const std::wstring& installDir, std::wstring& path);

// The program path in quotation marks (so that a folder with blanks cannot
// start another program), the switch and reply options with the window in
// hexadecimal, and " /Agt=On" or " /Agt=Off". Empty for a path holding a
// quotation mark.
std::wstring BuildSetupCommandLine(const std::wstring& path, uint64_t window, bool on);

// The agent-control operation of a mode: 3 uninstall for 0, 2 install and
// start for 1, 1 install for any other.
int32_t AgentOperationForMode(int mode);

// One step of the dialog's timers.
struct WaitTimerStep {
  bool runSwitch = false;   // start the switch now
  bool close = false;       // end the dialog
};

// The step for timer `timerId` while `current` is the timer the dialog runs
// (others are ignored); `notStarted` is cleared when the switch runs.
WaitTimerStep StepWaitTimer(uintptr_t timerId, uintptr_t current, bool& notStarted);

}  // namespace pellark
