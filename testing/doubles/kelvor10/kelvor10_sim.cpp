// Stand-in for the progress-meter library: the procedures by ordinal, each
// served by the scripted queue of progress_engine.h, read once per load of
// the library.
#include <windows.h>

#include <cwchar>
#include <string>

#include "monitor/core/progress/kelvor_types.h"
#include "monitor/core/progress/nvma_rules.h"
#include "testing/doubles/kelvor10/progress_engine.h"
#include "testing/doubles/support/standin_log.h"

namespace {

// Built on the first call that needs it. Initialisation of a local static is thread-safe, so first
// calls from several threads still share one engine and one queue.
doubles::ProgressEngine& Engine() {
  static doubles::ProgressEngine engine(doubles::ScenarioFromEnvironment());
  return engine;
}

// Each call: raise or hold first, as scripted; signal afterwards.
template <typename F>
uint32_t Serve(const char* name, F&& call) {
  // Runs outside the engine's lock, so a held call does not block calls from other threads. A
  // scripted raise leaves from here: the queue stays unchanged and no signal is set.
  Engine().Enter(name);
  const uint32_t result = call(Engine());
  Engine().Leave(name);
  return result;
}

}  // namespace

extern "C" {

uint32_t WINAPI NvmaOpen(const wchar_t* printer, const wchar_t* port, uint32_t level, const void* data) {
  // The name without its prefix is what the scenario keys use, as in "hold.Open" or "raise.Open".
  return Serve("Open", [&](doubles::ProgressEngine& e) {
    // The engine gets the first four bytes of data as a word to log; null data is passed with size
    // 0 and logs as job 0.
    return e.Open(doubles::LogText(printer), doubles::LogText(port), level, static_cast<const uint8_t*>(data),
                  data ? 4 : 0);
  });
}

uint32_t WINAPI NvmaClose(uint32_t handle) {
  return Serve("Close", [&](doubles::ProgressEngine& e) { return e.Close(handle); });
}

uint32_t WINAPI NvmaTest(uint32_t handle) {
  return Serve("Test", [&](doubles::ProgressEngine& e) { return e.Test(handle); });
}

uint32_t WINAPI NvmaGetCurrentJob(uint32_t handle) {
  return Serve("GetCurrentJob", [&](doubles::ProgressEngine& e) { return e.GetCurrentJob(handle); });
}

uint32_t WINAPI NvmaTestJob(uint32_t handle, uint32_t job) {
  return Serve("TestJob", [&](doubles::ProgressEngine& e) { return e.TestJob(handle, job); });
}

uint32_t WINAPI NvmaSetJobInfo(uint32_t handle, uint32_t job, uint32_t id, const void* data) {
  // The library knows each id's size; the text ids carry their terminator.
  size_t textChars = 0;
  // Only ids 0 and 1 are measured as wide text. For another id wcslen could run past the end of
  // binary data.
  if ((id == 0 || id == 1) && data) textChars = std::wcslen(static_cast<const wchar_t*>(data));
  const uint32_t size = data ? pellark::NvmaSetJobInfoSize(id, textChars) : 0;
  return Serve("SetJobInfo", [&](doubles::ProgressEngine& e) {
    return e.SetJobInfo(handle, job, id, static_cast<const uint8_t*>(data), size);
  });
}

uint32_t WINAPI NvmaGetJobInfo(uint32_t handle, uint32_t job, uint32_t id, void* buffer, uint32_t size,
                                      uint32_t* sizeOut) {
  return Serve("GetJobInfo", [&](doubles::ProgressEngine& e) {
    return e.GetJobInfo(handle, job, id, static_cast<uint8_t*>(buffer), size, sizeOut);
  });
}

uint32_t WINAPI NvmaStartProgress(uint32_t handle, uint32_t job) {
  // The engine only logs this and answers 1, but Serve still applies hold, raise and signal.
  return Serve("StartProgress", [&](doubles::ProgressEngine& e) { return e.StartProgress(handle, job); });
}

uint32_t WINAPI NvmaEndProgress(uint32_t handle, uint32_t job) {
  return Serve("EndProgress", [&](doubles::ProgressEngine& e) { return e.EndProgress(handle, job); });
}

}  // extern "C"
