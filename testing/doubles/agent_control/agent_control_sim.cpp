// Stand-in for the status-agent control library. Each procedure answers
// from the environment: STANDIN_AGENT_INSTALL, _START, _CHECK, _UNINSTALL
// (results, default 0) and STANDIN_AGENT_STATE (the state CheckSAgent
// reports, default 0); STANDIN_AGENT_DELAY (ms) makes every call take that
// long. Every call is appended to STANDIN_LOG with the 8-bit driver name
// and this library's file name; a call that starts while another is inside
// logs "overlap".
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

namespace {

std::atomic<int> inside{0};

std::string OwnFileName() {
  HMODULE self = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const char*>(&OwnFileName), &self);
  char path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameA(self, path, MAX_PATH);
  const std::string full(path, n);
  const size_t slash = full.find_last_of("\\/");
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

// Logs the call, sleeps as told and answers from the environment.
int32_t Serve(const char* function, const char* driver, const char* resultVariable, const std::string& extra) {
  if (inside.fetch_add(1) != 0) doubles::StandinLog("overlap %s", function);
  const int32_t delay = doubles::EnvNumber("STANDIN_AGENT_DELAY", 0);
  if (delay > 0) ::Sleep(static_cast<DWORD>(delay));
  const int32_t result = doubles::EnvNumber(resultVariable, 0);
  doubles::StandinLog("%s library=%s driver=%s%s -> %d", function, OwnFileName().c_str(), driver ? driver : "(null)",
                      extra.c_str(), result);
  inside.fetch_sub(1);
  return result;
}

}  // namespace

extern "C" {

int32_t WINAPI InstallSAgent(const char* driver) { return Serve("InstallSAgent", driver, "STANDIN_AGENT_INSTALL", ""); }

int32_t WINAPI StartSAgent(const char* driver, int32_t flag) {
  return Serve("StartSAgent", driver, "STANDIN_AGENT_START", " flag=" + std::to_string(flag));
}

int32_t WINAPI CheckSAgent(const char* driver, uint32_t* state) {
  const int32_t reported = doubles::EnvNumber("STANDIN_AGENT_STATE", 0);
  if (state) *state = static_cast<uint32_t>(reported);
  return Serve("CheckSAgent", driver, "STANDIN_AGENT_CHECK", " state=" + std::to_string(reported));
}

int32_t WINAPI UninstallSAgent(const char* driver) {
  return Serve("UninstallSAgent", driver, "STANDIN_AGENT_UNINSTALL", "");
}

}  // extern "C"
