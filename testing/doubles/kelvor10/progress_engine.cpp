/*
 * Plays a printer queue from a scenario: the constructor turns the "jobs" list into jobs, and the
 * first one not done is the current job. GetCurrentJob takes a job up and loads its status and
 * wait bits, TestJob moves it one step per call until it is done, and SetJobInfo can pause,
 * release or end it. Status and wait bits are held once for the whole queue, not per job. The
 * calls that use this state take lock_, while Enter and Leave read only the scenario and run
 * without it.
 */
#include "testing/doubles/kelvor10/progress_engine.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "testing/doubles/support/standin_env.h"
#include "testing/doubles/support/standin_log.h"

namespace doubles {
namespace {

constexpr DWORD kRaisedByStandIn = 0xE0000051;
// Wait bits the interface clears by itself when the job moves on; they
// never hold the job.
constexpr uint32_t kSelfClearedWaitBits = 0x20 | 0x20000;

// Each input byte becomes one code unit with a zero high byte: "AB" gives 41 00 42 00. No
// terminator is added.
std::vector<uint8_t> Utf16(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (unsigned char c : text) {
    bytes.push_back(c);
    bytes.push_back(0);
  }
  return bytes;
}

// Low byte first: 0x12345678 gives 78 56 34 12. ReadWordAt is the reverse.
std::vector<uint8_t> Word(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

std::vector<uint8_t> Pair(uint32_t a, uint32_t b) {
  std::vector<uint8_t> bytes = Word(a);
  const std::vector<uint8_t> second = Word(b);
  bytes.insert(bytes.end(), second.begin(), second.end());
  return bytes;
}

// Null or fewer than four bytes read as 0, and bytes after the fourth are ignored. Reading
// bytewise puts no alignment demand on the caller's pointer.
uint32_t ReadWordAt(const uint8_t* data, uint32_t size) {
  if (!data || size < 4) return 0;
  return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 | static_cast<uint32_t>(data[2]) << 16 |
         static_cast<uint32_t>(data[3]) << 24;
}

}  // namespace

sim::Scenario ScenarioFromEnvironment() {
  const std::string path = EnvText("KELVOR10_SCENARIO");
  if (path.empty()) return sim::Scenario();
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return sim::Scenario::Parse(text.str());
}

ProgressEngine::ProgressEngine(sim::Scenario scenario) : scenario_(std::move(scenario)) {
  std::istringstream list(scenario_.Text("jobs"));
  std::string item;
  while (std::getline(list, item, ',')) {
    const size_t colon = item.find(':');
    // An entry without a colon is skipped. "5:12,6:13" gives job 5 with winJob 12, then job 6 with
    // winJob 13.
    if (colon == std::string::npos) continue;
    Job job;
    job.id = static_cast<uint32_t>(std::strtoul(item.substr(0, colon).c_str(), nullptr, 10));
    job.winJob = static_cast<uint32_t>(std::strtoul(item.substr(colon + 1).c_str(), nullptr, 10));
    // The job's own key wins over the general "steps", and 3 applies when neither is there.
    job.steps = static_cast<uint32_t>(
        scenario_.Number("steps." + std::to_string(job.id), scenario_.Number("steps", 3)));
    jobs_.push_back(job);
  }
}

void ProgressEngine::Enter(const char* function) const {
  const std::string name(function);
  const std::string hold = scenario_.Text("hold." + name);
  if (!hold.empty()) {
    // CreateEventA opens the event if the name already exists, so either the test or this call may
    // come first. Manual reset keeps "_go" set, so a test may set it before the wait begins.
    HANDLE entered = ::CreateEventA(nullptr, TRUE, FALSE, (hold + "_entered").c_str());
    HANDLE go = ::CreateEventA(nullptr, TRUE, FALSE, (hold + "_go").c_str());
    if (entered) ::SetEvent(entered);
    if (go) ::WaitForSingleObject(go, 60000);
    if (entered) ::CloseHandle(entered);
    if (go) ::CloseHandle(go);
  }
  // Checked after the hold, so one call can be scripted to wait first and then raise.
  if (scenario_.Number("raise." + name, 0) != 0) {
    StandinLog("%s raises", function);
    ::RaiseException(kRaisedByStandIn, 0, 0, nullptr);
  }
}

void ProgressEngine::Leave(const char* function) const {
  const std::string signal = scenario_.Text(std::string("signal.") + function);
  if (signal.empty()) return;
  // A named event disappears with its last handle, so the test must hold its own handle before the
  // call to see the signal.
  HANDLE event = ::CreateEventA(nullptr, TRUE, FALSE, signal.c_str());
  if (event) {
    ::SetEvent(event);
    ::CloseHandle(event);
  }
}

// Call with lock_ held. The pointer stays valid because jobs_ does not grow after the constructor;
// null means all jobs are done.
ProgressEngine::Job* ProgressEngine::Current() {
  for (Job& job : jobs_) {
    if (!job.done) return &job;
  }
  return nullptr;
}

// Adds bits to those still set. Job 5 at step 2 reads the key "wait.5.2", and a missing key adds
// nothing.
void ProgressEngine::ApplyWait(const Job& job) {
  const std::string key = "wait." + std::to_string(job.id) + "." + std::to_string(job.step);
  wait_ |= static_cast<uint32_t>(scenario_.Number(key, 0));
}

uint32_t ProgressEngine::Open(const std::string& printer, const std::string& port, uint32_t level,
                              const uint8_t* data, uint32_t size) {
  std::lock_guard<std::mutex> guard(lock_);
  const uint32_t handle = static_cast<uint32_t>(scenario_.Number("open", 256));
  openHandle_ = handle;
  StandinLog("Open printer=%s port=%s level=%u job=%u size=%u -> %u", printer.c_str(), port.c_str(), level,
             ReadWordAt(data, size), size, handle);
  return handle;
}

uint32_t ProgressEngine::Close(uint32_t handle) {
  std::lock_guard<std::mutex> guard(lock_);
  StandinLog("Close handle=%u", handle);
  openHandle_ = 0;
  return 1;
}

uint32_t ProgressEngine::Test(uint32_t handle) {
  std::lock_guard<std::mutex> guard(lock_);
  const uint32_t result = Current() ? 1 : 0;
  StandinLog("Test -> %u", result);
  return result;
}

uint32_t ProgressEngine::GetCurrentJob(uint32_t handle) {
  std::lock_guard<std::mutex> guard(lock_);
  Job* job = Current();
  if (!job) {
    StandinLog("GetCurrentJob -> 0");
    return 0;
  }
  // Done once per job, so asking again does not bring back wait bits that were already cleared.
  // wait_ starts from 0 so that nothing carries over from the job before.
  if (!job->started) {
    job->started = true;
    status_ = static_cast<uint32_t>(scenario_.Number("jobstatus", 0));
    wait_ = 0;
    ApplyWait(*job);
  }
  StandinLog("GetCurrentJob -> %u", job->id);
  return job->id;
}

uint32_t ProgressEngine::TestJob(uint32_t handle, uint32_t jobId) {
  std::lock_guard<std::mutex> guard(lock_);
  Job* job = Current();
  uint32_t result = 0;
  if (job && job->id == jobId) {
    result = 1;
    // A wait word of 0x20 does not hold the job, but 0x21 does until bit 0x01 is cleared through
    // id 203. Status bit 0x10 holds it as well. A held job still answers 1 and keeps its step.
    if ((wait_ & ~kSelfClearedWaitBits) == 0 && (status_ & 0x10) == 0) {
      wait_ &= ~kSelfClearedWaitBits;
      // With 3 steps the first three calls answer 1 and bring step to 3; the fourth marks the job
      // done and answers 0. With 0 steps the first call already answers 0.
      if (job->step >= job->steps) {
        job->done = true;
        result = 0;
      } else {
        ++job->step;
        ApplyWait(*job);
      }
    }
  }
  StandinLog("TestJob job=%u -> %u", jobId, result);
  return result;
}

uint32_t ProgressEngine::SetJobInfo(uint32_t handle, uint32_t jobId, uint32_t id, const uint8_t* data,
                                    uint32_t size) {
  std::lock_guard<std::mutex> guard(lock_);
  const uint32_t value = ReadWordAt(data, size);
  Job* job = Current();
  // Only the current job can be steered. Values 1 and 2 set and clear the bit that stops TestJob,
  // and 3 ends the job at once, whatever steps remain.
  if (id == 201 && job && job->id == jobId) {
    if (value == 1) status_ |= 0x10;
    if (value == 2) status_ &= ~0x10u;
    if (value == 3) job->done = true;
  }
  // Clears just the bits written: 0x21 with 0x01 written leaves 0x20. The job number plays no
  // part, as the word belongs to the queue.
  if (id == 203) wait_ &= ~value;
  StandinLog("SetJobInfo job=%u id=%u size=%u value=%u -> 1", jobId, id, size, value);
  return 1;
}

// Call with lock_ held. Ids 101 and 203 answer from the queue's shared words, whichever job is
// asked about; known tells GetJobInfo whether the id can be read at all.
std::vector<uint8_t> ProgressEngine::Answer(const Job& job, uint32_t id, bool& known) const {
  known = true;
  const std::string own = std::to_string(job.id);
  switch (id) {
    case 3:
      return Word(job.winJob);
    case 4:
      return sim::FromHex(scenario_.Text("host." + own));
    case 21:
      return sim::FromHex(scenario_.Has("paper") ? scenario_.Text("paper") : "010002000300");
    case 22:
      return sim::FromHex(scenario_.Text("inkset"));
    case 23:
      return Utf16(scenario_.Text("doc." + own));
    case 24:
      return Utf16(scenario_.Text("source"));
    case 25:
      return Utf16(scenario_.Text("media"));
    case 26:
      return Utf16(scenario_.Text("papersize"));
    case 101:
      return Word(status_);
    case 102:
      // Eight bytes: after one advancing TestJob of a three-step job they hold 1 and 3.
      return Pair(job.step, job.steps);
    case 103:
      return Pair(job.step, job.steps);
    case 104:
      known = scenario_.Has("jobtime");
      return Word(static_cast<uint32_t>(scenario_.Number("jobtime", 0)));
    case 203:
      return Word(wait_);
    default:
      known = false;
      return {};
  }
}

uint32_t ProgressEngine::GetJobInfo(uint32_t handle, uint32_t jobId, uint32_t id, uint8_t* buffer, uint32_t size,
                                    uint32_t* sizeOut) {
  std::lock_guard<std::mutex> guard(lock_);
  const Job* job = nullptr;
  // Searches finished jobs too, unlike Current, so a job can still be read once it is done.
  for (const Job& candidate : jobs_) {
    if (candidate.id == jobId) job = &candidate;
  }
  bool known = false;
  std::vector<uint8_t> bytes;
  if (job) bytes = Answer(*job, id, known);
  // An unknown job never reaches Answer, so known stays false and the call fails like an unknown
  // id.
  uint32_t result = known && scenario_.Number("fail." + std::to_string(id), 0) == 0 ? 1 : 0;
  uint32_t reported = 0;
  if (result) {
    // A short buffer gets a cut answer, not a failure: an 8-byte pair read with size 4 copies 4
    // bytes and by default reports 4.
    const uint32_t copied = std::min<uint32_t>(static_cast<uint32_t>(bytes.size()), size);
    if (buffer && copied) std::memcpy(buffer, bytes.data(), copied);
    // "size.<id>" changes only the reported number, not the bytes copied. When the call fails,
    // sizeOut is left untouched.
    reported = static_cast<uint32_t>(scenario_.Number("size." + std::to_string(id), copied));
    if (sizeOut) *sizeOut = reported;
  }
  StandinLog("GetJobInfo job=%u id=%u size=%u -> %u reported=%u", jobId, id, size, result, reported);
  return result;
}

uint32_t ProgressEngine::StartProgress(uint32_t handle, uint32_t jobId) {
  StandinLog("StartProgress job=%u", jobId);
  return 1;
}

uint32_t ProgressEngine::EndProgress(uint32_t handle, uint32_t jobId) {
  StandinLog("EndProgress job=%u", jobId);
  return 1;
}

}  // namespace doubles
