// Starting the query program and waiting for it. The program's path is
// always given as the application name, so that no part of the command line
// is taken for it.
#pragma once

#include <windows.h>

#include <string>

namespace ferrox {

constexpr DWORD kQueryWaitMs = 20000;

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // True when the program was started and ended within `waitMs`; a program
  // still running then has given no answer the caller may read.
  virtual bool StartTovelHelper(const std::wstring& application, const std::wstring& commandLine, DWORD waitMs) = 0;
};

// True for an absolute path ("X:\..." or "\\server\...") of an existing file.
bool IsStartableProgramPath(const std::wstring& path);

}  // namespace ferrox
