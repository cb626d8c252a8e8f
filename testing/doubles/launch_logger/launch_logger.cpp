// Stand-in for a program the status library starts: it copies the parameter
// file named after "/FU" to <LAUNCH_LOG>.param and then writes its own
// command line (UTF-16 little-endian) to LAUNCH_LOG, so a test that sees the
// log knows the copy is complete. While the event named by LAUNCH_HOLD exists
// unsignalled it then waits for it (at most a minute), as a program that
// shows its windows keeps whoever waits for its end.
#include <windows.h>

#include <string>

#include "common/win32/unique_handle.h"

namespace {

std::wstring ParamFile(const std::wstring& commandLine) {
  const size_t at = commandLine.find(L"/FU");
  if (at == std::wstring::npos) return std::wstring();
  size_t start = commandLine.find(L'"', at);
  if (start == std::wstring::npos) return std::wstring();
  const size_t end = commandLine.find(L'"', start + 1);
  return end == std::wstring::npos ? std::wstring() : commandLine.substr(start + 1, end - start - 1);
}

}  // namespace

int wmain() {
  wchar_t log[MAX_PATH] = {};
  const DWORD n = ::GetEnvironmentVariableW(L"LAUNCH_LOG", log, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 2;
  const std::wstring commandLine = ::GetCommandLineW();
  const std::wstring param = ParamFile(commandLine);
  if (!param.empty()) ::CopyFileW(param.c_str(), (std::wstring(log) + L".param").c_str(), FALSE);
  const std::wstring partial = std::wstring(log) + L".partial";
  {
    common::UniqueFile file(
        ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 1;
    DWORD written = 0;
    ::WriteFile(file.get(), commandLine.data(), static_cast<DWORD>(commandLine.size() * sizeof(wchar_t)), &written,
                nullptr);
  }
  if (!::MoveFileExW(partial.c_str(), log, MOVEFILE_REPLACE_EXISTING)) return 1;
  wchar_t hold[MAX_PATH] = {};
  const DWORD held = ::GetEnvironmentVariableW(L"LAUNCH_HOLD", hold, MAX_PATH);
  if (held > 0 && held < MAX_PATH) {
    common::UniqueHandle event(::OpenEventW(SYNCHRONIZE, FALSE, hold));
    if (event) ::WaitForSingleObject(event.get(), 60000);
  }
  return 0;
}
