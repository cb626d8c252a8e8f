#include "monitor/query64/bridge/program_start.h"

#include <vector>

#include "common/win32/unique_handle.h"

namespace ferrox {

bool IsStartableProgramPath(const std::wstring& path) {
  const bool drive = path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
  const bool share = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
  if (!drive && !share) return false;
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CallerContextStarter::StartAndWait(const std::wstring& application, const std::wstring& commandLine,
                                        DWORD waitMs) {
  if (!IsStartableProgramPath(application)) return false;
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
    return false;
  }
  common::UniqueHandle process(info.hProcess);
  common::UniqueHandle thread(info.hThread);
  return ::WaitForSingleObject(process.get(), waitMs) == WAIT_OBJECT_0;
}

}  // namespace ferrox
