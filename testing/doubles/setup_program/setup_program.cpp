// Stand-in for the bidirectional library's setup program. It appends its
// own path and its command line to STANDIN_LOG ("setup <path> :: <command
// line>"), so a test sees which program a line started, and, unless
// STANDIN_SETUP_SILENT is 1, posts the reply message that "/Ret=WM:<window>;
// <message>" names (both hexadecimal) to that window, as the real program
// does when it has switched the agent.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

int wmain() {
  const std::wstring commandLine = ::GetCommandLineW();
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  doubles::StandinLog("setup %s :: %s", doubles::LogText(self).c_str(), doubles::LogText(commandLine.c_str()).c_str());
  if (doubles::EnvNumber("STANDIN_SETUP_SILENT", 0) == 1) return 0;
  const size_t at = commandLine.find(L"/Ret=WM:");
  if (at == std::wstring::npos) return 1;
  unsigned long long window = 0;
  unsigned message = 0;
  if (std::swscanf(commandLine.c_str() + at, L"/Ret=WM:%llx;%x", &window, &message) != 2) return 1;
  ::PostMessageW(reinterpret_cast<HWND>(static_cast<uintptr_t>(window)), message, 0, 0);
  return 0;
}
