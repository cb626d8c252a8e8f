// The launch-wait dialog's command line, without a window: the utility
// program, the printer's names and the dialog's window handle.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

struct LaunchWaitParameters {
  std::wstring program;
  std::wstring printer;
  std::wstring driver;
  std::wstring port;
  std::wstring model;
  std::wstring option;  // passed as it stands (it carries its own quotes)
};

// "\"program\" /P \"printer\" /D \"driver\" /O \"port\" /M \"model\" option
// /H \"window\"". False (and nothing) for an empty program or a name with a
// double quote inside, which would end its quotes early and add arguments of
// its own.
bool BuildLaunchWaitCommandLine(const LaunchWaitParameters& parameters, int32_t window, std::wstring& commandLine);

}  // namespace pellark
