/*
 * Holds the decisions behind the agent switch as plain functions, with no window or registry call.
 * The setup path built from a folder feeds the command line, and either failure shows as an empty
 * string. The timer step keeps its state in the caller's flag: the first matching tick runs the
 * switch, the next one closes.
 */
#include "monitor/ui/dialogs/agent_wait/agent_wait_model.h"

#include <cwchar>

namespace pellark {

bool BuildSetupProgramPath(const std::wstring& installDir, std::wstring& path) {
  path.clear();
  if (installDir.empty()) return false;
  std::wstring full = installDir;
  if (full.back() != L'\\') full += L'\\';
  full += L"duoapiset.exe";
  if (full.size() >= kSetupPathLimit) return false;
  path = full;
  return true;
}

std::wstring BuildSetupCommandLine(const std::wstring& path, uint64_t window, bool on) {
  if (path.empty() || path.find(L'"') != std::wstring::npos) return std::wstring();
  // Sixteen hexadecimal digits for the window make 58 characters, so 96 is enough; the path is
  // joined outside this buffer.
  wchar_t options[96];
  std::swprintf(options, 96, L" /Act=Ch /DUOP=A:NC /Ret=WM:%llx;%x %ls", static_cast<unsigned long long>(window),
                kSetupReplyMessage, on ? L" /Agt=On" : L" /Agt=Off");
  return L"\"" + path + L"\"" + options;
}

int32_t AgentOperationForMode(int mode) {
  if (mode == 0) return 3;
  if (mode == 1) return 2;
  return 1;
}

WaitTimerStep StepWaitTimer(uintptr_t timerId, uintptr_t current, bool& notStarted) {
  WaitTimerStep step;
  if (timerId != current) return step;
  if (notStarted) {
    notStarted = false;
    step.runSwitch = true;
    return step;
  }
  step.close = true;
  return step;
}

}  // namespace pellark
