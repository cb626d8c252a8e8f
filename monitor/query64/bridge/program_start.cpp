/*
 * Decides from a path's first characters and its file attributes whether it can name a program to
 * start; nothing is opened or run.
 */
#include "monitor/query64/bridge/program_start.h"


namespace ferrox {

bool IsStartableProgramPath(const std::wstring& path) {
  const bool drive = path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
  const bool share = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
  if (!drive && !share) return false;
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace ferrox
