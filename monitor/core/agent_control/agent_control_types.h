// The status-agent control library, bound by name: its four procedures and
// how they are called. Each takes the driver name as 8-bit text in the
// system code page; 0 is success.
#pragma once

#include <windows.h>

#include <cstdint>

namespace pellark {

using InstallSAgentProc = int32_t(WINAPI*)(const char* driver);
using StartSAgentProc = int32_t(WINAPI*)(const char* driver, int32_t flag);
// `state`: 0 the agent may be started; 1 or 2 it monitors (monitoring counts
// as allowed).
using CheckSAgentProc = int32_t(WINAPI*)(const char* driver, uint32_t* state);
using UninstallSAgentProc = int32_t(WINAPI*)(const char* driver);

constexpr char kInstallSAgent[] = "InstallSAgent";
constexpr char kStartSAgent[] = "StartSAgent";
constexpr char kCheckSAgent[] = "CheckSAgent";
constexpr char kUninstallSAgent[] = "UninstallSAgent";

}  // namespace pellark
